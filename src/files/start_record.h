#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace kalvon {

// The three timestamps of a file, in the order SetFileTime takes them.
enum class Timestamp : std::size_t { Creation = 0, LastAccess = 1, LastWrite = 2 };
inline constexpr std::array<Timestamp, 3> Timestamps{Timestamp::Creation, Timestamp::LastAccess,
                                                     Timestamp::LastWrite};

// One timestamp that Start wrote: what the file held before, what Start asked for, and
// what the file system kept of it (some round, FAT to two seconds), all as UTC instants at
// the file system's full precision.
struct RecordedTime {
    bool written = false;
    platform::ExactTime before;
    platform::ExactTime asked;
    platform::ExactTime kept;

    friend bool operator==(const RecordedTime&, const RecordedTime&) = default;
};

// One file that Start wrote, named by its absolute path so that it is found again from
// any current directory.
struct StartRecordEntry {
    std::u16string name;
    std::array<RecordedTime, 3> times{};  // by Timestamp

    RecordedTime& Time(Timestamp t) { return times[static_cast<std::size_t>(t)]; }
    const RecordedTime& Time(Timestamp t) const { return times[static_cast<std::size_t>(t)]; }

    friend bool operator==(const StartRecordEntry&, const StartRecordEntry&) = default;
};

// Takes the entries of a Start as they are written, one file at a time, right after the
// file system was written and read back.
class StartRecordSink {
public:
    virtual ~StartRecordSink() = default;
    // False when the entry could not be kept; Start then writes no further file, since
    // its change could not be taken back.
    virtual bool Add(const StartRecordEntry& entry) = 0;
};

// The record of one Start, in memory, in the order the files were written.
class StartRecord final : public StartRecordSink {
public:
    bool Add(const StartRecordEntry& entry) override {
        entries.push_back(entry);
        return true;
    }

    std::vector<StartRecordEntry> entries;
};

}  // namespace kalvon
