#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "base/base_chain.h"
#include "base/time_shift.h"
#include "dates/schedule.h"
#include "files/file_base_dates.h"
#include "files/file_list.h"
#include "files/path_rules.h"
#include "files/taken_date_file.h"
#include "platform/file_system.h"

namespace kalvon {

// A base date that did not come from the entry's last-write time, and its source.
struct SourcedDate {
    TDateTime value = 0;
    base::BaseKind source = base::BaseKind::Write;
    friend bool operator==(const SourcedDate&, const SourcedDate&) = default;
};

// Reads one entry's base date along a chain of sources. A chain's last-write source is
// not read here: the schedule reads the last-write time again at every pass, so "none"
// means the entry's base is its last-write time.
class BaseDateReader {
public:
    explicit BaseDateReader(base::BaseChain chain, platform::FileSystem& files = platform::SystemFileSystem(),
                            const PathRules& rules = NativePathRules());

    std::optional<SourcedDate> Read(std::u16string_view name) const;
    const base::BaseChain& Chain() const { return chain_; }

private:
    std::optional<TDateTime> ReadTimestamp(std::u16string_view name, base::BaseKind kind) const;
    std::optional<TDateTime> ReadTaken(std::u16string_view name) const;

    base::BaseChain chain_;
    platform::FileSystem& files_;
    const PathRules& rules_;
    TakenDateFiles taken_;
    std::optional<TDateTime> referenceDate_;  // the file= source's date, read once
};

// The last part of a name: what follows its last separator (either slash on Windows).
std::u16string_view FileNamePart(std::u16string_view name, const PathRules& rules);

// Each entry's base from its source, kept per entry so a file's contents are read once
// when the chain changes or the list is loaded, not at every pass; the entries move with
// their files. Entries without one take their last-write time at each pass, as always.
class EntryBaseSources {
public:
    // Reads every entry anew with `reader`'s chain; a chain of the last-write time alone
    // reads nothing.
    void ReadAll(const FileList& entries, const BaseDateReader& reader);
    void Swap(std::size_t a, std::size_t b);
    void Clear() { dates_.clear(); }

    // The entry's date and source; none: its last-write time.
    std::optional<SourcedDate> At(std::size_t entry) const {
        return entry < dates_.size() ? dates_[entry] : std::nullopt;
    }

private:
    std::vector<std::optional<SourcedDate>> dates_;
};

// The schedule's base dates with the sources and the shift: an entry's kept date where it
// has one, else its last-write time as `lastWrite` gives it (read now, or as read at load);
// then moved by the shift. A shift past the calendar's first or last day gives that day,
// which Start then refuses with its report.
class SourcedBaseDates final : public BaseDates {
public:
    SourcedBaseDates(const BaseDates& lastWrite, const EntryBaseSources& sources, base::TimeShift shift)
        : lastWrite_(lastWrite), sources_(sources), shift_(shift) {}

    std::size_t EntryCount() const override { return lastWrite_.EntryCount(); }
    TDateTime BaseDate(std::size_t entry) const override;

private:
    const BaseDates& lastWrite_;
    const EntryBaseSources& sources_;
    base::TimeShift shift_;
};

}  // namespace kalvon
