#pragma once

#include <string>
#include <vector>

#include "files/start_record.h"
#include "platform/file_system.h"

namespace kalvon {

// What became of one file of a record when its dates were to be given back.
enum class RestoreResult {
    Restored,       // the written timestamps hold their values from before Start again
    ChangedSince,   // they no longer hold what Start left in them; the file was left alone
    OpenFailed,     // the file could not be opened for writing (gone, read-only, a directory)
    ReadFailed,     // its timestamps could not be read; nothing was written
    WriteFailed,    // setting them back failed
    ReadBackFailed, // set back, but what the file system kept could not be read
    NotKept,        // set back, but the file system kept other values
};

struct RestoreOutcome {
    RestoreResult result = RestoreResult::Restored;
    platform::ErrorCode error = 0;  // of the failing call
};

// Gives one file of a record its timestamps from before Start back, on one handle: reads
// the written timestamps, and only when they still hold the values read back after Start
// wrote them (or when `force` is set) sets them back exactly, then reads them again.
RestoreOutcome RestoreEntry(const StartRecordEntry& entry, bool force,
                            platform::FileSystem& files = platform::SystemFileSystem());

// Restores every entry, the last written first, so that a file written twice by one Start
// goes back through its middle value to its first. The outcomes are in the entries' order.
std::vector<RestoreOutcome> RestoreEntries(const std::vector<StartRecordEntry>& entries, bool force,
                                           platform::FileSystem& files = platform::SystemFileSystem());

// A file not restored as a per-file report: "Error restoring time of " + name, two carriage
// returns and why.
std::u16string RestoreReport(const std::u16string& name, const RestoreOutcome& outcome);

}  // namespace kalvon
