#pragma once

#include <ostream>

#include "cli/cli_options.h"
#include "platform/file_system.h"

namespace kalvon::cli {

// kalvon-cli --undo JOURNAL [--force]: reads the journal, gives each file in it the times it
// had before the run (the last written first), and prints a row per file restored: its
// name, the date it held just before the undo and the date it has again (the last-write
// time, or the first timestamp written when that was not). A file that already holds its
// earlier times (an undo run twice) is said to be so on `err` and counts as restored. A file
// not restored is reported on `err`, except one the run never changed, which is left as it
// is. Returns 0 when every file was restored or left so, 1 when some file was reported or a
// cut-off last line of an earlier version's journal was left out, 2 when the journal cannot
// be read or is refused.
int RunUndo(const CliOptions& options, std::ostream& out, std::ostream& err,
            platform::FileSystem& files);

}  // namespace kalvon::cli

namespace kalvon::cli {

// kalvon-cli --undo-last [--force]: undoes, as --undo does, the newest journal of the state
// folder not yet undone (by either front) and marks it undone. With none left, says so and
// returns 1.
int RunUndoLast(const CliOptions& options, std::ostream& out, std::ostream& err, platform::FileSystem& files);

// kalvon-cli --history: the journals of the state folder, newest first: the time of the
// Start, the number of files, the first file's name and whether it was undone.
int RunHistory(const CliOptions& options, std::ostream& out, std::ostream& err, platform::FileSystem& files);

}  // namespace kalvon::cli
