#include "cli/cli_undo.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_messages.h"
#include "cli/cli_output.h"
#include "cli/cli_rows.h"
#include "cli/cli_exit.h"
#include "session/journal_format.h"
#include "session/journal_reader.h"
#include "session/journal_store.h"
#include "session/json_text.h"
#include "platform/state_folder.h"
#include "platform/whole_file.h"
#include "dates/date_text.h"
#include "files/file_dates.h"
#include "files/restore.h"
#include "files/system_error.h"
#include "core/utf.h"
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

int RunUndoLast(const CliOptions& options, std::ostream& out, std::ostream& err, platform::FileSystem& files) {
    for (const StoredJournal& journal : StateJournals()) {
        if (journal.undone) continue;
        CliOptions undo = options;
        undo.undoJournal = journal.name;
        WriteText(err, u"kalvon-cli: undoing " + journal.name + u"\n");
        const int status = RunUndo(undo, out, err, files);
        // A journal that was read and run is spent, even where some file was reported:
        // running it again would find those files as they are now.
        if (status != ExitUsage) {
            if (const platform::CallResult r = MarkJournalUndone(journal.name, files); !r) {
                WriteText(err, u"kalvon-cli: cannot mark " + journal.name + u" undone: " + SystemErrorText(r.error) + u"\n");
                return ExitReported;
            }
        }
        return status;
    }
    WriteText(err, u"kalvon-cli: no journal left to undo in " + platform::JournalFolder() + u"\n");
    return ExitReported;
}

int RunHistory(const CliOptions& options, std::ostream& out, std::ostream&, platform::FileSystem& files) {
    struct Line {
        std::string time;
        std::size_t files = 0;
        std::u16string first;
        bool undone = false;
        std::u16string name;
    };
    std::vector<Line> lines;
    const platform::LocalOffsetPass pass(files);
    for (const StoredJournal& journal : StateJournals()) {
        std::string text;
        Line line;
        line.undone = journal.undone;
        line.name = journal.name;
        if (platform::ReadWholeFile(journal.name, text)) {
            const JournalReading reading = ReadJournal(text, platform::SystemName);
            if (!reading.refusal) {
                line.files = reading.entries.size();
                if (!reading.entries.empty()) line.first = files.NameText(reading.entries.front().name);
                platform::FileTime local = 0;
                SystemTime c;
                if (files.FileTimeToLocal(reading.header.time.ticks, local) && files.FileTimeToCalendar(local, c)) {
                    char buffer[48];
                    std::snprintf(buffer, sizeof buffer, "%04u-%02u-%02u %02u:%02u:%02u", unsigned{c.wYear},
                                  unsigned{c.wMonth}, unsigned{c.wDay}, unsigned{c.wHour}, unsigned{c.wMinute},
                                  unsigned{c.wSecond});
                    line.time = buffer;
                }
            }
        }
        lines.push_back(std::move(line));
    }
    std::string text;
    if (options.format == OutputFormat::Json) {
        text += "[";
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const Line& l = lines[i];
            text += i == 0 ? "\n" : ",\n";
            text += "{\"time\":\"" + l.time + "\",\"files\":" + std::to_string(l.files) + ",\"first\":";
            AppendJsonString(text, std::u16string_view(l.first));
            text += std::string(",\"undone\":") + (l.undone ? "true" : "false") + ",\"journal\":";
            AppendJsonString(text, std::u16string_view(l.name));
            text += "}";
        }
        text += lines.empty() ? "]\n" : "\n]\n";
    } else {
        const bool table = options.format == OutputFormat::Table;
        const char* const sep = table ? "  " : "\t";
        if (table) text += "Time                 Files  Undone  First file\n";
        else text += "Time\tFiles\tUndone\tFirst file\n";
        for (const Line& l : lines) {
            std::string files = std::to_string(l.files);
            if (table) files.insert(0, files.size() < 5 ? 5 - files.size() : 0, ' ');
            text += (table ? l.time + std::string(l.time.size() < 19 ? 19 - l.time.size() : 0, ' ') : l.time) + sep +
                    files + sep + (l.undone ? (table ? "yes   " : "yes") : (table ? "no    " : "no")) + sep;
            // The name as each form writes names: a tab or line break would split the row.
            if (table) {
                AppendTableName(text, l.first, 0);
            } else {
                AppendTsvField(text, l.first);
            }
            text += "\n";
        }
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    return ExitDone;
}

}  // namespace kalvon::cli
