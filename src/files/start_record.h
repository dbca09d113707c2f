#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/file_time.h"

namespace kalvon {

// The three timestamps of a file, in the order SetFileTime takes them.
enum class Timestamp : std::size_t { Creation = 0, LastAccess = 1, LastWrite = 2 };
inline constexpr std::array<Timestamp, 3> Timestamps{Timestamp::Creation, Timestamp::LastAccess,
                                                     Timestamp::LastWrite};

// One timestamp that Start writes: what the file held before, what Start asked for, and
// what the file system kept of it (some round, FAT to two seconds), all as UTC instants at
// the file system's full precision. What was kept is known only once it was read back
// after the write; a failed read, or a run that ended first, leaves it unknown.
struct RecordedTime {
    bool written = false;
    platform::ExactTime before;
    platform::ExactTime asked;
    std::optional<platform::ExactTime> kept;

    friend bool operator==(const RecordedTime&, const RecordedTime&) = default;
};

// A file system that rounds keeps a time within two seconds of the one asked for (FAT, the
// coarsest, to two seconds); farther off, it did not keep the date.
inline constexpr platform::FileTime KeptTolerance = 2 * 10000000;

// Whether `time` is what a file system may have kept of `asked`.
inline bool WithinKeptTolerance(platform::ExactTime time, platform::ExactTime asked) {
    // Whole ticks suffice: what lies below one is far inside the tolerance.
    const platform::FileTime distance = time.ticks > asked.ticks ? time.ticks - asked.ticks
                                                                 : asked.ticks - time.ticks;
    return distance <= KeptTolerance;
}

// One file that Start writes: named by its absolute path in the exact form (see
// platform::ExactNameText), so that it is found again from any current directory under
// any locale, and known by the identity of the file its handle held, so that a name that
// has come to lead to another file is noticed.
struct StartRecordEntry {
    std::u16string name;
    std::optional<platform::FileIdentity> identity;  // unknown in journals of version 1
    std::array<RecordedTime, 3> times{};             // by Timestamp

    RecordedTime& Time(Timestamp t) { return times[static_cast<std::size_t>(t)]; }
    const RecordedTime& Time(Timestamp t) const { return times[static_cast<std::size_t>(t)]; }
    // Whether what the file system kept is known for every timestamp written.
    bool KeptKnown() const {
        for (const RecordedTime& t : times) {
            if (t.written && !t.kept) return false;
        }
        return true;
    }

    friend bool operator==(const StartRecordEntry&, const StartRecordEntry&) = default;
};

// Takes the entries of a Start as it writes them, one file at a time: each file's entry
// before its timestamps change, then whether they changed and what the file system kept.
class StartRecordSink {
public:
    virtual ~StartRecordSink() = default;
    // The file about to be written: its name, identity, the times before and the times
    // asked for. False when the entry could not be kept: Start then writes neither this file
    // nor any after it, since their change could not be taken back.
    virtual bool Ahead(const StartRecordEntry& entry) = 0;
    // The file announced last was written; `entry` holds what the file system kept where
    // it could be read back.
    virtual void Written(const StartRecordEntry& entry) = 0;
    // The file announced last was not written after all: its timestamps are as they were.
    virtual void NotWritten(const StartRecordEntry& entry) = 0;
};

// The record of one Start, in memory, in the order the files were written.
class StartRecord final : public StartRecordSink {
public:
    bool Ahead(const StartRecordEntry& entry) override {
        entries.push_back(entry);
        return true;
    }
    void Written(const StartRecordEntry& entry) override { entries.back() = entry; }
    void NotWritten(const StartRecordEntry&) override { entries.pop_back(); }

    std::vector<StartRecordEntry> entries;
};

}  // namespace kalvon
