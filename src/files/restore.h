#pragma once

#include <array>
#include <string>
#include <vector>

#include "files/start_record.h"
#include "platform/call_result.h"
#include "platform/file_system.h"

namespace kalvon {

// What became of one file of a record when its dates were to be given back.
enum class RestoreResult {
    Restored,       // the written timestamps hold their values from before Start again
    StillBefore,    // Start's change never arrived: what was kept is unknown and the file
                    // holds its earlier times; nothing to give back, nothing to report
    ChangedSince,   // they no longer hold what Start left in them; the file was left alone
    OtherFile,      // the name leads to another file than the one written; nothing written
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

// Gives one file of a record its timestamps from before Start back, on one handle opened by
// the entry's exact name. From that handle it first reads the file's identity and the
// written timestamps: a file other than the one Start wrote is never written, `force` or
// not. The times are set back exactly, then read again, only when they still hold what Start
// left in them (or when `force` is set): what the file system kept, or where that never
// arrived, the time asked for or the file system's rounding of it. A file whose change never
// arrived and that holds its earlier times is left as it is. With `held`, the written
// timestamps' values as the handle first read them are kept there (by Timestamp), once read.
RestoreOutcome RestoreEntry(const StartRecordEntry& entry, bool force,
                            platform::FileSystem& files = platform::SystemFileSystem(),
                            std::array<platform::ExactTime, 3>* held = nullptr);

// Restores every entry, the last written first, so that a file written twice by one Start
// goes back through its middle value to its first. The outcomes are in the entries' order.
std::vector<RestoreOutcome> RestoreEntries(const std::vector<StartRecordEntry>& entries, bool force,
                                           platform::FileSystem& files = platform::SystemFileSystem());

// Whether an outcome is reported: every one but Restored and StillBefore.
bool RestoreReported(const RestoreOutcome& outcome);

// A file not restored as a per-file report: "Error restoring time of " + name (as messages
// show it), two carriage returns and why. Empty for an outcome that is not reported.
std::u16string RestoreReport(const std::u16string& name, const RestoreOutcome& outcome);

}  // namespace kalvon
