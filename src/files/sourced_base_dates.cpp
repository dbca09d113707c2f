/*
 * Finds each entry's base date along a chain of sources and then moves it by the shift for the
 * schedule. BaseDateReader reads the reference file's last-write time once, when it is made. Read
 * then tries the chain's sources in order and stops at the first date found, or at a last-write
 * source. EntryBaseSources keeps one such result per entry: ReadAll fills it, and Swap keeps it in
 * step with the list. SourcedBaseDates takes an entry's kept date, or else its last-write base,
 * and applies the shift, holding the result at the calendar's ends.
 */
#include "files/sourced_base_dates.h"

#include <utility>

#include "core/civil_days.h"
#include "files/file_dates.h"

namespace kalvon {
namespace {

using platform::CallResult;
using platform::FileSystem;
using platform::FileTime;

// File times count ten million ticks to a second, so one millisecond is the 10,000 ticks used in
// ReadTaken.
constexpr FileTime TicksPerSecond = 10'000'000;

// A clock time of unknown zone, read as local time as the camera meant it.
std::optional<TDateTime> LocalClockDate(const DateTimeParts& clock) {
    TDateTime value = 0;
    // Parts that make no date give none, so Read passes on to the next source.
    if (!TryMakeDateTime(clock, value)) return std::nullopt;
    return value;
}

}  // namespace

std::u16string_view FileNamePart(std::u16string_view name, const PathRules& rules) {
    std::size_t cut = name.rfind(rules.separator);
    if (rules.driveParts) {
        // Windows takes a slash as a separator too, and C:name has no separator at all.
        const std::size_t slash = name.rfind(u'/');
        // Of the native separator and a slash, the one found later in the name cuts it.
        if (slash != std::u16string_view::npos && (cut == std::u16string_view::npos || slash > cut)) cut = slash;
        const std::size_t drive = DrivePart(name, rules).size();
        // A drive part with no separator after it moves the cut onto its last character: with a
        // two-character drive part and no separator, cut becomes 1 and the part begins right after
        // the drive.
        if (drive > 0 && (cut == std::u16string_view::npos || cut < drive)) cut = drive - 1;
    }
    // With no separator at all, the whole name is the part.
    return cut == std::u16string_view::npos ? name : name.substr(cut + 1);
}

BaseDateReader::BaseDateReader(base::BaseChain chain, FileSystem& files, const PathRules& rules)
    : chain_(std::move(chain)), files_(files), rules_(rules) {
    // Every file source is read here. A later readable one overwrites the date of an earlier one,
    // and an unreadable one leaves what came before.
    for (const base::BaseSource& source : chain_.Sources()) {
        if (source.kind != base::BaseKind::File) continue;
        FileTime lastWrite = 0;
        const FileSystem::TimeRead read = files_.ReadLastWriteTime(source.file, lastWrite);
        if (read.open && read.getTimes) referenceDate_ = FileTimeToLocalDate(lastWrite, files_);
    }
}

std::optional<SourcedDate> BaseDateReader::Read(std::u16string_view name) const {
    // The sources are tried in the chain's order, and the first that gives a date decides the base
    // and its recorded source.
    for (const base::BaseSource& source : chain_.Sources()) {
        std::optional<TDateTime> date;
        switch (source.kind) {
            case base::BaseKind::Write:
                // From here on the last-write time is the base, read at each pass.
                return std::nullopt;
            case base::BaseKind::Creation:
            case base::BaseKind::Access:
                date = ReadTimestamp(name, source.kind);
                break;
            case base::BaseKind::Taken:
                date = ReadTaken(name);
                break;
            case base::BaseKind::Name: {
                const std::u16string_view part = FileNamePart(name, rules_);
                // A source's own pattern is used where it has one; otherwise the built-in name
                // dates are tried on the name part.
                const auto found = source.pattern ? source.pattern->Find(part) : base::FindBuiltInNameDate(part);
                if (found) date = LocalClockDate(*found);
                break;
            }
            case base::BaseKind::File:
                date = referenceDate_;
                break;
        }
        if (date) return SourcedDate{*date, source.kind};
    }
    // No source gave a date, so the caller falls back on the last-write time.
    return std::nullopt;
}

std::optional<TDateTime> BaseDateReader::ReadTimestamp(std::u16string_view name, base::BaseKind kind) const {
    platform::FileHandle handle = platform::NoFileHandle;
    // A file that cannot be opened gives no date, and the next source is tried.
    if (!files_.Open(name, platform::OpenMode::ReadShared, handle)) return std::nullopt;
    FileTime creation = 0;
    FileTime lastAccess = 0;
    const bool wantCreation = kind == base::BaseKind::Creation;
    // Only the wanted timestamp is asked for; the other places are passed as null.
    const CallResult got = files_.GetTimes(handle, wantCreation ? &creation : nullptr,
                                           wantCreation ? nullptr : &lastAccess, nullptr);
    // The handle is closed before the result is judged, so it is closed on failure too.
    files_.Close(handle);
    const FileTime time = wantCreation ? creation : lastAccess;
    // A file system that keeps no creation time gives 0: no date, the next source's turn.
    if (!got || time == 0) return std::nullopt;
    return FileTimeToLocalDate(time, files_);
}

std::optional<TDateTime> BaseDateReader::ReadTaken(std::u16string_view name) const {
    const TakenDateFiles::Read read = taken_.ReadTakenDate(name);
    // There is no date when the file did not open or held none.
    if (!read.date) return std::nullopt;
    const media::TakenDate& taken = *read.date;
    // Nanoseconds are cut down to whole milliseconds: 123,456,789 ns gives 123.
    const auto millisecond = static_cast<std::uint16_t>(taken.nanoseconds.value_or(0) / 1'000'000);
    if (!taken.IsInstant()) {
        return LocalClockDate(
            DateTimeParts{taken.year, taken.month, taken.day, taken.hour, taken.minute, taken.second, millisecond});
    }
    // An instant: its clock time less its offset is UTC, shown and written as local time.
    const std::int64_t days = DaysFromCivil(taken.year, taken.month, taken.day) + DaysFrom1601To1970;
    // The offset is taken off in minutes. At 14:00 with an offset of +120, the minutes come to
    // 14*60 - 120, which is 12:00 UTC.
    const std::int64_t seconds = ((days * 24 + taken.hour) * 60 + taken.minute - *taken.utcOffsetMinutes) * 60 +
                                 taken.second;
    if (seconds < 0) return std::nullopt;  // before 1601, which no file time holds
    return FileTimeToLocalDate(static_cast<FileTime>(seconds) * TicksPerSecond + millisecond * FileTime{10'000},
                               files_);
}

void EntryBaseSources::ReadAll(const FileList& entries, const BaseDateReader& reader) {
    // Clearing first means a last-write-only chain keeps no stale dates, and At gives none for
    // every entry.
    dates_.clear();
    if (reader.Chain().IsWriteOnly()) return;
    dates_.reserve(entries.size());
    // One result is kept per entry in list order, so an index into the list is an index here.
    for (const std::u16string& name : entries) dates_.push_back(reader.Read(name));
}

void EntryBaseSources::Swap(std::size_t a, std::size_t b) {
    // A swap with either index out of range is ignored.
    if (a < dates_.size() && b < dates_.size()) std::swap(dates_[a], dates_[b]);
}

TDateTime SourcedBaseDates::BaseDate(std::size_t entry) const {
    const auto sourced = sources_.At(entry);
    const TDateTime base = sourced ? sourced->value : lastWrite_.BaseDate(entry);
    TDateTime shifted = base;
    // A shift that leaves the calendar gives its first day for a negative shift and its last day
    // otherwise.
    if (!base::TryApplyShift(base, shift_, shifted)) shifted = shift_.seconds < 0 ? MinDateTime : MaxDateTime;
    return shifted;
}

}  // namespace kalvon
