#include "cli/cli_undo.h"

#include <array>

#include "cli/cli_messages.h"
#include "cli/cli_output.h"
#include "cli/cli_rows.h"
#include "cli/cli_exit.h"
#include "session/journal_format.h"
#include "session/journal_reader.h"
#include "dates/date_text.h"
#include "files/file_dates.h"
#include "files/restore.h"
#include "files/system_error.h"
#include "platform/system_family.h"

namespace kalvon::cli {
namespace {

// The timestamp a row shows: the last-write time, as "Old date" always does, when it was
// written; otherwise the first one written.
const RecordedTime& ShownTime(const StartRecordEntry& entry) {
    if (entry.Time(Timestamp::LastWrite).written) return entry.Time(Timestamp::LastWrite);
    for (const Timestamp t : Timestamps) {
        if (entry.Time(t).written) return entry.Time(t);
    }
    return entry.Time(Timestamp::LastWrite);
}

Timestamp TimestampOf(const StartRecordEntry& entry, const RecordedTime& time) {
    for (const Timestamp t : Timestamps) {
        if (&entry.Time(t) == &time) return t;
    }
    return Timestamp::LastWrite;
}

// Whether a file the undo did not give its times back already holds them: every written
// timestamp as it was before the run.
bool IsAsBefore(const StartRecordEntry& entry, const RestoreOutcome& outcome,
                const std::array<platform::ExactTime, 3>& held) {
    if (outcome.result != RestoreResult::ChangedSince && outcome.result != RestoreResult::Restored) return false;
    for (const Timestamp t : Timestamps) {
        const RecordedTime& time = entry.Time(t);
        if (time.written && held[static_cast<std::size_t>(t)] != time.before) return false;
    }
    return true;
}

// A time as the preview shows it; the UTC instant where it lies beyond a local date-time.
std::pair<TDateTime, std::u16string> DateOf(platform::ExactTime time, platform::FileSystem& files) {
    if (const std::optional<TDateTime> date = FileTimeToLocalDate(time.ticks, files)) {
        return {*date, DateToText(PreviewDateFormat, *date, LocaleFormats)};
    }
    const std::string instant = InstantText(time);
    return {0, std::u16string(instant.begin(), instant.end())};
}

}  // namespace

int RunUndo(const CliOptions& options, std::ostream& out, std::ostream& err, platform::FileSystem& files) {
    const std::u16string& name = options.undoJournal;
    std::string text;
    if (const platform::CallResult r = platform::ReadWholeFile(name, text); !r) {
        WriteText(err, u"kalvon-cli: --undo: cannot read " + name + u": " + SystemErrorText(r.error) + u"\n");
        return ExitUsage;
    }
    const JournalReading journal = ReadJournal(text, platform::SystemName);
    if (journal.refusal) {
        WriteText(err, u"kalvon-cli: --undo: " + name + u" is refused: " + *journal.refusal +
                           u"; no file was changed\n");
        return ExitUsage;
    }
    if (!journal.warning.empty()) WriteText(err, u"kalvon-cli: warning: " + name + u": " + journal.warning + u"\n");

    const platform::LocalOffsetPass pass(files);
    const std::vector<StartRecordEntry>& entries = journal.entries;
    std::vector<RestoreOutcome> outcomes(entries.size());
    // What each file held when the undo found it, for its "Old date".
    std::vector<std::array<platform::ExactTime, 3>> held(entries.size());
    // The last written first, so that a file written twice goes back to its first times.
    for (std::size_t i = entries.size(); i-- > 0;) {
        if (!journal.namesAsLocaleText) {
            outcomes[i] = RestoreEntry(entries[i], options.force, files, &held[i]);
            continue;
        }
        // An earlier journal names files as the locale decoded them; the locale in force
        // now gives their bytes, as it did when such journals were made.
        StartRecordEntry exact = entries[i];
        if (const platform::CallResult r = platform::ExactNameOf(entries[i].name, exact.name); !r) {
            outcomes[i] = {RestoreResult::OpenFailed, r.error};
            continue;
        }
        outcomes[i] = RestoreEntry(exact, options.force, files, &held[i]);
    }
    StreamMessages messages(err);
    FileList restored;
    CliRows rows(options.dateFormat == DateFormat::Iso ? CliRows::DateForm::Iso : CliRows::DateForm::Locale);
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        const StartRecordEntry& entry = entries[i];
        const std::u16string shownName =
            journal.namesAsLocaleText ? entry.name : files.NameText(entry.name);
        const bool already = IsAsBefore(entry, outcomes[i], held[i]);
        if (already) {
            // An undo run before, or the times put back by hand: nothing is left to do.
            WriteText(err, u"kalvon-cli: " + shownName + u" is already as it was before\n");
        } else if (RestoreReported(outcomes[i])) {
            messages.ShowMessageBox(RestoreReport(shownName, outcomes[i]), MessageStyle::Ok);
            continue;
        } else if (outcomes[i].result != RestoreResult::Restored) {
            continue;
        }
        const RecordedTime& shown = ShownTime(entry);
        // What the file held just before the undo, and what it holds again now.
        const auto [keptValue, keptText] =
            DateOf(held[i][static_cast<std::size_t>(TimestampOf(entry, shown))], files);
        const auto [beforeValue, beforeText] = DateOf(shown.before, files);
        rows.Add(keptValue, keptText);
        rows.SetNewDate(rows.RowCount() - 1, beforeValue, beforeText);
        restored.push_back(shownName);
    }
    WriteRows(out, options.format, restored, rows);
    out.flush();
    return messages.Count() == 0 && journal.warning.empty() ? ExitDone : ExitReported;
}

}  // namespace kalvon::cli
