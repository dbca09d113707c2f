#pragma once

#include <cstddef>

#include "dates/schedule.h"
#include "files/file_dates.h"
#include "files/file_list.h"

namespace kalvon {

// The schedule's base dates taken from the listed files themselves: each entry's current
// last-write time, read again at every pass, or today at midnight when it cannot be read.
// One object serves one pass, and the local offset is taken once for it.
class FileBaseDates final : public BaseDates {
public:
    explicit FileBaseDates(const FileList& entries,
                           platform::FileSystem& files = platform::SystemFileSystem())
        : entries_(entries), files_(files), pass_(files) {}

    std::size_t EntryCount() const override { return entries_.size(); }
    TDateTime BaseDate(std::size_t entry) const override {
        return ReadFileDate(entries_[entry], files_);
    }

private:
    const FileList& entries_;
    platform::FileSystem& files_;
    platform::LocalOffsetPass pass_;
};

}  // namespace kalvon
