#include "dates/schedule.h"

#include <optional>

#include "dates/date_text.h"
#include "dates/format_settings.h"
#include "dates/random_generator.h"

namespace kalvon {
namespace {

// Field values, indexes and products are 32-bit and wrap like the machine's registers:
// a typed value far beyond a field's range must give the wrapped count, not undefined
// behaviour. Unsigned arithmetic wraps; the conversion back is modular since C++20.
std::int32_t Multiply32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) *
                                     static_cast<std::uint32_t>(b));
}

std::int32_t Add32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) +
                                     static_cast<std::uint32_t>(b));
}

std::int32_t Subtract32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) -
                                     static_cast<std::uint32_t>(b));
}

// A recode takes its component as an unsigned 16-bit number; the Replace operations
// reduce the wider argument modulo 65536 themselves.
TDateTime Recode(DateComponent component, TDateTime value, std::int32_t part) {
    switch (component) {
        case DateComponent::Years: return ReplaceYear(value, part);
        case DateComponent::Months: return ReplaceMonth(value, part);
        case DateComponent::Days: return ReplaceDay(value, part);
        case DateComponent::Hours: return ReplaceHour(value, part);
        case DateComponent::Minutes: return ReplaceMinute(value, part);
        case DateComponent::Seconds: return ReplaceSecond(value, part);
    }
    return value;
}

// Advances by `steps` (i * Inc, already wrapped to 32 bits) of the component. Years and
// Days scale the count in 32 bits too; the time components widen first and scale in 64.
TDateTime Advance(DateComponent component, TDateTime value, std::int32_t steps) {
    switch (component) {
        case DateComponent::Years: return AddMonths(value, Multiply32(steps, 12));
        case DateComponent::Months: return AddMonths(value, steps);
        case DateComponent::Days: return AddHours(value, std::int64_t{Multiply32(steps, 24)});
        case DateComponent::Hours: return AddMinutes(value, std::int64_t{steps} * 60);
        case DateComponent::Minutes: return AddSeconds(value, std::int64_t{steps} * 60);
        case DateComponent::Seconds: return AddMilliseconds(value, std::int64_t{steps} * 1000);
    }
    return value;
}

// The random value of a component: Start + a draw below a range the two fields give. For
// Years the increment is the width of the range, for the others its upper end.
std::uint16_t DrawComponent(DateComponent component, std::int32_t start, std::int32_t increment) {
    const std::int32_t range = component == DateComponent::Years
                                   ? Add32(increment, 1)
                                   : Add32(Subtract32(increment, start), 1);
    const std::int32_t draw = RandomBelow(range);
    // The sum is formed in 16 bits, the width the recode takes anyway.
    return static_cast<std::uint16_t>(static_cast<std::uint16_t>(start) +
                                      static_cast<std::uint16_t>(draw));
}

std::u16string PreviewText(TDateTime value) {
    return DateToText(PreviewDateFormat, value, LocaleFormats);
}

// Runs `computeEntry` for every entry, noting the entry a failure came from.
template <typename ComputeEntry>
void ForEachEntry(const BaseDates& entries, std::size_t* failedEntry, ComputeEntry computeEntry) {
    std::size_t current = NoEntry;
    try {
        const std::size_t count = entries.EntryCount();
        for (current = 0; current < count; ++current) computeEntry(current);
    } catch (...) {
        if (failedEntry) *failedEntry = current;
        throw;
    }
}

}  // namespace

void RecomputeNewDates(const BaseDates& entries, const ComponentSettings& settings,
                       PreviewRows& rows, bool autoUpdating, std::size_t* failedEntry) {
    // The list repaints once, after the pass; the update is closed on every way out.
    std::optional<PreviewRowsUpdate> update;
    if (autoUpdating) update.emplace(rows);

    ForEachEntry(entries, failedEntry, [&](std::size_t entry) {
        const auto index = static_cast<std::int32_t>(entry);  // i is a 32-bit count
        TDateTime date = entries.BaseDate(entry);
        for (const DateComponent component : DateComponents) {
            if (!settings.IsChecked(component)) continue;
            date = Recode(component, date, settings.StartValue(component));
            date = Advance(component, date,
                           Multiply32(index, settings.IncrementValue(component)));
        }
        if (autoUpdating) rows.SetNewDate(entry, date, PreviewText(date));
    });
}

void RandomizeNewDates(const BaseDates& entries, const ComponentSettings& settings,
                       PreviewRows& rows, std::size_t* failedEntry) {
    PreviewRowsUpdate update(rows);

    ForEachEntry(entries, failedEntry, [&](std::size_t entry) {
        TDateTime date = entries.BaseDate(entry);
        for (const DateComponent component : DateComponents) {
            if (!settings.IsChecked(component)) continue;
            const std::int32_t start = settings.StartValue(component);
            const std::int32_t increment = settings.IncrementValue(component);
            date = Recode(component, date, DrawComponent(component, start, increment));
        }
        rows.SetNewDate(entry, date, PreviewText(date));
    });
}

}  // namespace kalvon
