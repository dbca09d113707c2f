#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/call_result.h"
#include "platform/file_system.h"
#include "platform/file_time.h"
#include "session/journal_file.h"

namespace kalvon {

// The state folder keeps the newest journals, this many at most and this much in all;
// the oldest go first when a new one is made.
inline constexpr std::size_t KeptJournalCount = 50;
inline constexpr std::uint64_t KeptJournalBytes = 200ull * 1024 * 1024;

// A journal of the state folder: its full name, and whether it was undone.
struct StoredJournal {
    std::u16string name;
    bool undone = false;
};

// The journals of the state folder, newest first (their names are their times). None when
// the folder does not exist.
std::vector<StoredJournal> StateJournals();

// Creates a new journal in the state folder, named by `now` (2026-12-15T09-40-00.123456789Z.jsonl),
// the folder made where missing, and removes the oldest beyond the limits. `name` receives
// its full name, or what was tried when it could not be made.
platform::CallResult CreateStateJournal(JournalFile& journal, std::u16string_view tool, platform::ExactTime now,
                                        std::u16string& name);

// Marks a journal undone, so that --undo-last takes the one before it: an empty file
// beside it, its name with ".undone".
platform::CallResult MarkJournalUndone(std::u16string_view name, platform::FileSystem& files);

}  // namespace kalvon
