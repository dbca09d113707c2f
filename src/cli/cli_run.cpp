#include "cli/cli_run.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <utility>

#include "cli/cli_messages.h"
#include "cli/cli_options.h"
#include "cli/cli_output.h"
#include "cli/cli_results.h"
#include "cli/cli_rows.h"
#include "cli/cli_undo.h"
#include "core/utf.h"
#include "dates/date_text.h"
#include "dates/locale_formats.h"
#include "dates/random_generator.h"
#include "files/command_line.h"
#include "files/file_dates.h"
#include "files/file_list.h"
#include "files/path_rules.h"
#include "files/system_error.h"
#include "files/user_messages.h"
#include "platform/whole_file.h"
#include "session/dating_session.h"
#include "session/journal_file.h"
#include "session/session_texts.h"

namespace kalvon::cli {
namespace {

std::u16string Decimal(std::size_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

int UsageError(std::ostream& err, std::u16string_view message) {
    WriteText(err, u"kalvon-cli: " + std::u16string(message) + u"\nTry 'kalvon-cli --help'.\n");
    return ExitUsage;
}

class OptionSettings final : public ComponentSettings {
public:
    explicit OptionSettings(const CliOptions& options) : options_(options) {}
    bool IsChecked(DateComponent c) const override { return options_.Component(c).checked; }
    std::int32_t StartValue(DateComponent c) const override { return options_.Component(c).start; }
    std::int32_t IncrementValue(DateComponent c) const override {
        return options_.Component(c).increment;
    }

private:
    const CliOptions& options_;
};

// Whether the start of a LISTFILE shows it is no list: a NUL byte in its first 4 KiB (but
// for a UTF-16 list, which has them), or the signature of a common image or video file.
bool LooksLikeNoList(std::string_view bytes) {
    const std::string_view head = bytes.substr(0, 4096);
    const auto starts = [&](std::string_view sig, std::size_t at = 0) {
        return head.size() >= at + sig.size() && head.substr(at, sig.size()) == sig;
    };
    if (starts("\xFF\xD8\xFF") || starts("\x89PNG") || starts("GIF8") || starts("II*\0", 0) ||
        starts(std::string_view("MM\0*", 4)) || starts("ftyp", 4) || starts("\x1A\x45\xDF\xA3") ||
        (starts("RIFF") && (starts("WEBP", 8) || starts("AVI ", 8)))) {
        return true;
    }
    if (starts("\xFF\xFE") || starts("\xFE\xFF")) return false;
    return head.find('\0') != std::string_view::npos;
}

// The lines of the list: --files, standard input for "-", or the list file. Raises
// EListFileError, or EUsageError for a LISTFILE that is no list.
FileList ReadListLines(const CliOptions& options, std::istream& in) {
    if (options.filesGiven) return options.files;
    std::string bytes;
    if (options.listFile == u"-") {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else if (const platform::WholeFileRead read = platform::ReadRegularFile(options.listFile, MaxListFileSize, bytes);
               !read) {
        throw EListFileError(u"cannot read " + options.listFile + u": " + ReasonNotRead(read));
    }
    if (LooksLikeNoList(bytes)) {
        throw EUsageError(options.listFile + u" looks like no list file. " + std::u16string(ListFileHint));
    }
    std::u16string text = DecodeListText(bytes);
    std::string().swap(bytes);
    return TakeListLines(std::move(text));
}

// A time as local ISO 8601 to the nanosecond, 2019-05-04T10:00:00.123456789; empty when
// it lies beyond a local date-time.
std::string ExactLocalIso(platform::ExactTime time, platform::FileSystem& files) {
    platform::FileTime local = 0;
    SystemTime c;
    if (!files.FileTimeToLocal(time.ticks, local) || !files.FileTimeToCalendar(local, c)) return {};
    char text[48];
    std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u.%07u%02u", unsigned{c.wYear}, unsigned{c.wMonth},
                  unsigned{c.wDay}, unsigned{c.wHour}, unsigned{c.wMinute}, unsigned{c.wSecond},
                  static_cast<unsigned>(local % 10000000), static_cast<unsigned>(time.nanoseconds));
    return text;
}

// What the session loaded, as the output's lines: the line of each row and those dropped.
void TakeLoadResults(const DatingSession& session, ListResults& results) {
    results.lineOf = session.LineOf();
    for (const DroppedEntry& d : session.Dropped()) results.dropped.push_back({d.line, d.name, MessageLine(d.why)});
}

// Each row's base source and date, for the Base column: a row without a date from another
// source has its last-write time as read at load.
void TakeBaseResults(const DatingSession& session, const CliRows& rows, ListResults& results) {
    if (session.Base().IsWriteOnly()) return;
    results.baseShown = true;
    const std::size_t count = session.Entries().size();
    results.baseName.resize(count);
    results.baseIso.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::optional<SourcedDate> sourced = session.BaseSourceOf(i);
        base::BaseSource source;
        if (sourced) source.kind = sourced->source;
        results.baseName[i] = std::u16string(source.Name());
        results.baseIso[i] = IsoDateTime(sourced ? sourced->value : rows.OldDateValue(i));
    }
}

// The reference file of --base file=REF must be there: without it every file would keep
// its own date and the run would look as if it had worked.
std::optional<std::u16string> UnreadableReference(const base::BaseChain& chain, platform::FileSystem& files) {
    for (const base::BaseSource& source : chain.Sources()) {
        if (source.kind != base::BaseKind::File) continue;
        platform::FileTime lastWrite = 0;
        const platform::FileSystem::TimeRead read = files.ReadLastWriteTime(source.file, lastWrite);
        const platform::CallResult failed = !read.open ? read.open : read.getTimes;
        if (!failed) return u"--base: cannot read " + source.file + u": " + SystemErrorText(failed.error);
    }
    return std::nullopt;
}

// What Start did to each row, in the output's words.
void TakeStartResults(const StartResults& start, ListResults& results, platform::FileSystem& files) {
    results.applied = true;
    const std::size_t count = start.result.size();
    results.result.resize(count);
    results.error.resize(count);
    results.beforeIso.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        switch (start.result[i]) {
            case StartResult::Written: results.result[i] = FileResult::Written; break;
            case StartResult::Unchanged: results.result[i] = FileResult::Unchanged; break;
            case StartResult::Failed: results.result[i] = FileResult::Failed; break;
        }
        results.error[i] = MessageLine(start.error[i]);
        if (start.lastWriteBefore[i]) results.beforeIso[i] = ExactLocalIso(*start.lastWriteBefore[i], files);
    }
}

// What went wrong with the journal of an --apply run, in kalvon-cli's words: nothing when
// all went well, else the exit status it gives.
std::optional<int> ReportJournal(const CliOptions& options, const StartResults& started, std::ostream& err) {
    const std::u16string what = options.journal ? u"kalvon-cli: --journal: " : u"kalvon-cli: journal: ";
    const std::u16string& name = started.journal;
    const std::u16string reason = SystemErrorText(started.journalError);
    switch (started.journalFailure) {
        case JournalFailure::None: return std::nullopt;
        case JournalFailure::NotCreated:
            WriteText(err, what + u"cannot create " + name + u": " + reason + u"; no file was written\n");
            return ExitUsage;
        case JournalFailure::NotWritten:
            WriteText(err, what + u"cannot write to " + name + u": " + reason + u"; " + started.journalStoppedAt +
                               u" was not written, nor any file after it\n");
            return ExitReported;
        case JournalFailure::NotFinished:
            WriteText(err, what + u"cannot write to " + name + u": " + reason +
                               u"; it may not hold what the file system kept of the last files written\n");
            return ExitReported;
    }
    return std::nullopt;
}

}  // namespace

std::istream& EmptyInput() {
    static std::istringstream empty;
    return empty;
}

int RunCli(const std::vector<std::u16string>& arguments, std::ostream& out, std::ostream& err,
           platform::FileSystem& files, std::istream& in) {
    CliOptions options;
    try {
        options = ParseCliOptions(arguments);
        // As the window offers no creation box where the system cannot set that time.
        if (options.timestamps.creation && !platform::CanSetCreationTime()) {
            throw EUsageError(u"--creation: this system cannot set the creation time of files");
        }
    } catch (const EUsageError& e) {
        return UsageError(err, e.Message());
    }
    if (options.action == CliAction::Help) {
        WriteText(out, UsageText());
        return ExitDone;
    }
    if (options.action == CliAction::Version) {
        WriteText(out, VersionText());
        return ExitDone;
    }
    if (options.action == CliAction::Undo) return RunUndo(options, out, err, files);
    if (options.action == CliAction::UndoLast) return RunUndoLast(options, out, err, files);
    if (options.action == CliAction::History) return RunHistory(options, out, err, files);

    if (const std::optional<std::u16string> why = UnreadableReference(options.base, files)) {
        WriteText(err, u"kalvon-cli: " + *why + u"\n");
        return ExitUsage;
    }
    StreamMessages messages(err);
    FileList lines;
    try {
        lines = ReadListLines(options, in);
    } catch (const EListFileError& e) {
        WriteText(err, u"kalvon-cli: " + e.Message() + u"\n");
        return ExitUsage;
    } catch (const EUsageError& e) {
        return UsageError(err, e.Message());
    }

    // A run is one pass: every date it reads and writes uses the local zone taken once at
    // its start.
    const platform::LocalOffsetPass pass(files);
    CliRows rows(options.dateFormat == DateFormat::Iso ? CliRows::DateForm::Iso : CliRows::DateForm::Locale);
    DatingSession session(rows, messages, files);
    const OptionSettings settings(options);
    session.SetComponents(settings);
    // Nothing passes between the load and the schedule: the dates just read are the base.
    session.SetBaseDateRead(BaseDateRead::AtLoad);
    session.SetTimestamps(options.timestamps);
    // The process ends with its Start: the journal is the way back, not a copy in memory.
    session.SetKeepForUndo(false);
    session.SetBase(options.base);
    session.SetShift(options.shift);
    ListResults results;
    const CommandLine commandLine{platform::ModuleFileName(), {u"-"}};
    const bool loaded = session.Load(std::move(lines), commandLine, platform::CurrentDirectory(), NativePathRules());
    TakeLoadResults(session, results);
    TakeBaseResults(session, rows, results);
    if (!loaded) {
        if (options.format == OutputFormat::Json) WriteRows(out, options.format, session.Entries(), rows, &results);
        return ExitReported;
    }

    if (options.seed) {
        SetRandomState(*options.seed);
    } else {
        SeedRandom();
    }
    std::size_t failedEntry = NoEntry;
    try {
        if (options.random) {
            session.Randomize(&failedEntry);
        } else {
            session.Recompute(true, &failedEntry);
        }
    } catch (const Exception& e) {
        // As the key report has it: the message and the entry it stopped at. Nothing is
        // written after a failed pass.
        const FileList& entries = session.Entries();
        messages.ShowMessageBox(EntryFailureText(e.Message(), failedEntry < entries.size() ? &entries[failedEntry] : nullptr),
                                MessageStyle::IconError);
        return ExitReported;
    }

    bool journalFailed = false;
    std::u16string journalName;  // the journal this run wrote, for the summary
    if (options.apply) {
        if (options.noJournal) {
            session.SetJournal({JournalPlace::None, {}, {}});
        } else if (options.journal) {
            session.SetJournal({JournalPlace::File, *options.journal, std::u16string(ToolVersion)});
        } else {
            session.SetJournal({JournalPlace::StateFolder, {}, std::u16string(ToolVersion)});
        }
        const StartResults started = session.Start();
        if (const std::optional<int> status = ReportJournal(options, started, err)) {
            if (*status == ExitUsage) return ExitUsage;
            journalFailed = true;
        }
        if (!options.noJournal) journalName = started.journal;
        TakeStartResults(started, results, files);
        // What each file written kept, read back on the handle that wrote it, is its date
        // now: opening it again for that would double the work of a run.
        session.ShowKeptDates(started.kept);
    }
    WriteRows(out, options.format, session.Entries(), rows, &results);
    out.flush();
    if (options.apply) {
        const std::size_t failed = results.Count(FileResult::Failed) + results.dropped.size();
        std::u16string summary = Decimal(results.Count(FileResult::Written)) + u" written, " + Decimal(failed) +
                                 u" failed, " + Decimal(results.Count(FileResult::Unchanged)) + u" unchanged";
        // Where the way back is: the journal of this run, in the state folder or where chosen.
        if (!journalName.empty()) summary += u"; journal: " + journalName;
        WriteText(err, u"kalvon-cli: " + summary + u"\n");
    }
    return messages.Count() == 0 && !journalFailed ? ExitDone : ExitReported;
}

int CliMain(const std::vector<std::u16string>& arguments, std::ostream& out, std::ostream& err) {
    LoadLocaleFormats();
    // The window's override: every preview text shows a 24-hour time with seconds.
    LocaleFormats.LongTimeFormat = u"hh:mm:ss";
    return RunCli(arguments, out, err, platform::SystemFileSystem(), std::cin);
}

}  // namespace kalvon::cli
