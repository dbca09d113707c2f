#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "dates/datetime.h"
#include "dates/preview_rows.h"

namespace kalvon {

// The six date components, in the order every pass takes them. The order matters: a
// recode sees the date as the earlier components left it.
enum class DateComponent { Years, Months, Days, Hours, Minutes, Seconds };

inline constexpr std::array<DateComponent, 6> DateComponents{
    DateComponent::Years, DateComponent::Months,  DateComponent::Days,
    DateComponent::Hours, DateComponent::Minutes, DateComponent::Seconds};

// The component settings a pass reads: each component's check state and the current
// integer values of its start and increment fields. A pass reads them again for every
// entry, so the window can hand over its live controls.
class ComponentSettings {
public:
    virtual ~ComponentSettings() = default;

    virtual bool IsChecked(DateComponent component) const = 0;
    virtual std::int32_t StartValue(DateComponent component) const = 0;
    virtual std::int32_t IncrementValue(DateComponent component) const = 0;
};

// The entries a pass runs over. BaseDate gives the date an entry's new date is built on:
// the file's last-write time at the moment of the call (a pass asks once per entry and
// pass), or today at midnight when the file cannot be read. It does not fail.
class BaseDates {
public:
    virtual ~BaseDates() = default;

    virtual std::size_t EntryCount() const = 0;
    virtual TDateTime BaseDate(std::size_t entry) const = 0;
};

// Index of no entry: what `failedEntry` holds when a pass fails before its first entry.
inline constexpr std::size_t NoEntry = static_cast<std::size_t>(-1);

// The sequential schedule. Entry i gets its base date with every checked component recoded
// to its start value and then advanced by i increments. Row i (rows and entries run in
// step) receives the new date only while `autoUpdating` is on; with it off the pass still
// computes every date and can still fail. The first error of a step goes on to the caller
// unchanged; rows before the failing entry then hold their new dates and the others keep
// what they had. When `failedEntry` is given it receives the failing entry's index (the
// key report names that entry), or NoEntry when the error came before the first entry.
void RecomputeNewDates(const BaseDates& entries, const ComponentSettings& settings,
                       PreviewRows& rows, bool autoUpdating, std::size_t* failedEntry = nullptr);

// The random schedule of key R: every checked component of every entry is recoded to a
// drawn value, one draw per checked component in entry order. Always writes the rows.
// Errors go on as in RecomputeNewDates; the draws made so far have advanced the generator.
void RandomizeNewDates(const BaseDates& entries, const ComponentSettings& settings,
                       PreviewRows& rows, std::size_t* failedEntry = nullptr);

}  // namespace kalvon
