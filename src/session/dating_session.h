#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "base/base_chain.h"
#include "base/time_shift.h"
#include "dates/preview_rows.h"
#include "dates/schedule.h"
#include "files/command_line.h"
#include "files/file_dates.h"
#include "files/file_list.h"
#include "files/path_rules.h"
#include "files/sourced_base_dates.h"
#include "files/start_record.h"
#include "files/user_messages.h"
#include "platform/file_system.h"
#include "session/session_rows.h"

namespace kalvon {

// A list line that gave no entry: its 1-based line, the name it held, and why (as the
// report said it; the two carriage returns of a per-file report included).
struct DroppedEntry {
    std::size_t line = 0;
    std::u16string name;
    std::u16string why;
};

// Where the schedule takes each entry's base date from.
enum class BaseDateRead {
    Now,     // the file's last-write time read again at every pass (the window)
    AtLoad,  // the "Old date" the list load read (a run that does nothing in between)
};

// What became of a file of the list in a Start.
enum class StartResult { Written, Failed, Unchanged };

// Where a Start is journaled: in the state folder (the default), in a file of the user's
// choosing, or nowhere.
enum class JournalPlace { StateFolder, File, None };

struct JournalSetting {
    JournalPlace place = JournalPlace::StateFolder;
    std::u16string file;  // with JournalPlace::File
    std::u16string tool;  // the front, as the journal names it
};

// What went wrong with a Start's journal.
enum class JournalFailure {
    None,
    NotCreated,   // it could not be made: no file was written
    NotWritten,   // a line could not be written: that file and every one after it were not
    NotFinished,  // the last lines could not be written: it may not hold what the last files kept
};

// Per row, what a Start did: the result, the report that made it fail, and the exact
// last-write time the file held before, when it was written.
struct StartResults {
    std::vector<StartResult> result;
    std::vector<std::u16string> error;
    std::vector<std::optional<platform::ExactTime>> lastWriteBefore;
    // Every row's last-write time as the handle that wrote it read it back.
    std::vector<KeptLastWrite> kept;
    // The record refused a file: it and every one after it were not written.
    bool refused = false;
    // The journal's full name (what was tried, when it could not be made), and what failed.
    std::u16string journal;
    JournalFailure journalFailure = JournalFailure::None;
    platform::ErrorCode journalError = 0;
    std::u16string journalStoppedAt;  // with NotWritten: the file not written, as messages show it
};

// What went wrong with a Start's journal, as one report; empty when nothing did.
std::u16string JournalFailureText(const StartResults& results);

// Now as a UTC instant, for a journal.
platform::ExactTime CurrentInstant();

// One job of dating files, the same beneath the window and kalvon-cli: the list load with
// its dropped entries, the entries and their rows, the settings the two passes read, Start
// with its record and journal, and the undo of the last Start. Every report goes to
// `reports`, in the texts of session_texts.h and the files layer.
class DatingSession {
public:
    DatingSession(SessionRows& rows, UserMessages& reports,
                  platform::FileSystem& files = platform::SystemFileSystem())
        : rows_(rows), reports_(reports), files_(files) {}
    DatingSession(const DatingSession&) = delete;
    DatingSession& operator=(const DatingSession&) = delete;

    // Loads the lines of a list: each is normalised as the command line says (the program's
    // own file and names ending in a separator are dropped), its last-write time is read
    // (a failure is reported and the entry dropped), and it gets a row. The named file is
    // argument 2 of `commandLine`. Returns false, having reported it, when no file was kept.
    bool Load(FileList lines, const CommandLine& commandLine, std::u16string_view currentDirectory,
              const PathRules& rules);

    const FileList& Entries() const { return entries_; }
    // By row: the 1-based line of the list it came from.
    const std::vector<std::size_t>& LineOf() const { return lineOf_; }
    const std::vector<DroppedEntry>& Dropped() const { return dropped_; }
    // The named file's row, once unreadable entries were dropped: the row that took its
    // place when it was dropped itself, the last row when every row after it was.
    std::size_t NamedRow() const { return namedRow_; }
    // Swaps entries `s` and `n` (the rows are the front's to move).
    void SwapEntries(std::size_t s, std::size_t n);
    // Forgets the list and the last Start.
    void Clear();

    // The settings the passes and Start read. `components` is read anew for each entry,
    // so a front can hand over its live fields; it must outlive the passes.
    void SetComponents(const ComponentSettings& components) { components_ = &components; }
    void SetBaseDateRead(BaseDateRead read) { baseDateRead_ = read; }
    void SetTimestamps(const TimestampChoice& choice) { timestamps_ = choice; }

    // Where each entry's base date comes from (the last-write time alone by default), and
    // what every base date is moved by. A chain set before Load is read at Load; setting
    // another reads every entry's source again, once, not at every pass.
    void SetBase(base::BaseChain chain);
    const base::BaseChain& Base() const { return base_; }
    void SetShift(base::TimeShift shift) { shift_ = shift; }
    base::TimeShift Shift() const { return shift_; }
    // The entry's base date from a source other than its last-write time, unshifted; none:
    // the last-write time is its base.
    std::optional<SourcedDate> BaseSourceOf(std::size_t entry) const { return baseSources_.At(entry); }
    void SetJournal(JournalSetting setting) { journal_ = std::move(setting); }

    // The two passes of the schedule (see schedule.h); an error goes on to the caller with
    // the failing entry's index in `failedEntry`.
    void Recompute(bool autoUpdating, std::size_t* failedEntry = nullptr);
    void Randomize(std::size_t* failedEntry = nullptr);

    // Writes every row's new date into its entry's chosen timestamps, a file at a time,
    // each file's entry going to the journal ahead of its change; a journal that cannot be
    // made stops Start before anything is written. What it replaced is kept for Undo.
    // Returns what became of each row and of the journal.
    StartResults Start();
    // The second half of Start in the window: every row's "Old date" read again.
    void RefreshOldDates();
    // The same taking what Start read back as the dates of the files it wrote; a failure
    // of the others is not reported again.
    void ShowKeptDates(const std::vector<KeptLastWrite>& kept);

    // Whether Start keeps what it replaced in memory for Undo (the window); a front that
    // ends with its Start (kalvon-cli) leaves it to the journal and saves the copies.
    void SetKeepForUndo(bool keep) { keepForUndo_ = keep; }

    // Whether there is a Start to take back.
    bool CanUndo() const { return !lastStart_.entries.empty(); }
    // Gives the files of the last Start back the dates it replaced, where they still hold
    // what it wrote, refreshes "Old date" and reports the files not restored in one report.
    // The record is spent before the first file is touched, and the Start's journal is
    // marked undone. False when there was none.
    bool Undo();

private:
    void RunPass(bool randomize, bool autoUpdating, std::size_t* failedEntry);
    void WriteFiles(StartRecordSink* journal, StartResults& results);

    SessionRows& rows_;
    UserMessages& reports_;
    platform::FileSystem& files_;

    FileList entries_;
    // By entry: its name led to a plain file when its date was read at load.
    std::vector<std::uint8_t> seenAsFile_;
    std::vector<std::size_t> lineOf_;
    std::vector<DroppedEntry> dropped_;
    std::size_t namedRow_ = 0;

    const ComponentSettings* components_ = nullptr;
    BaseDateRead baseDateRead_ = BaseDateRead::Now;
    TimestampChoice timestamps_;
    base::BaseChain base_;
    base::TimeShift shift_;
    EntryBaseSources baseSources_;
    JournalSetting journal_;

    // What the last Start replaced.
    StartRecord lastStart_;
    bool keepForUndo_ = true;
    std::u16string lastJournal_;
};

}  // namespace kalvon
