#include "cli/cli_run.h"

#include <chrono>
#include <iostream>
#include <cstdio>
#include <iterator>
#include <sstream>
#include <optional>
#include <utility>

#include "cli/cli_messages.h"
#include "cli/cli_options.h"
#include "cli/cli_undo.h"
#include "session/journal_file.h"
#include "cli/cli_output.h"
#include "cli/cli_results.h"
#include "cli/cli_rows.h"
#include "dates/date_text.h"
#include "dates/locale_formats.h"
#include "dates/random_generator.h"
#include "files/command_line.h"
#include "files/file_dates.h"
#include "files/file_list.h"
#include "files/system_error.h"
#include "files/user_messages.h"
#include "core/utf.h"
#include "files/path_rules.h"
#include "platform/whole_file.h"

namespace kalvon::cli {
namespace {

constexpr std::u16string_view NoFileAddedMessage = u"No file could be added. Exiting.";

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
    } else if (!platform::ReadRegularFile(options.listFile, MaxListFileSize, bytes)) {
        // Read again the window's way, for its message.
        return ReadListFile(options.listFile);
    }
    if (LooksLikeNoList(bytes)) {
        throw EUsageError(options.listFile + u" looks like no list file. " + std::u16string(ListFileHint));
    }
    std::u16string text = DecodeListText(bytes);
    std::string().swap(bytes);
    return TakeListLines(std::move(text));
}

// Normalises each line as the window does, and reads each entry's last-write date into a
// row. A line that names no file, or whose date cannot be read (reported), is dropped and
// kept with its line and why in `results`, so entries and rows stay in step.
FileList LoadRows(FileList lines, CliRows& rows, ListResults& results, StreamMessages& messages,
                  platform::FileSystem& files) {
    const CommandLine commandLine{platform::ModuleFileName(), {u"-"}};
    const std::u16string currentDirectory = platform::CurrentDirectory();
    const PathRules& rules = NativePathRules();
    FileList entries;
    entries.reserve(lines.size());
    rows.Reserve(lines.size());
    FileList one(1);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t line = i + 1;
        one.resize(1);
        one[0] = lines[i];
        NormaliseFileList(one, commandLine, currentDirectory, rules);
        if (one.empty()) {
            const bool folder = !lines[i].empty() && (lines[i].back() == rules.separator || lines[i].back() == u'/');
            results.dropped.push_back({line, std::move(lines[i]),
                                       folder ? u"A name ending in a separator names a folder, not a file"
                                              : u"This is the program's own file"});
            continue;
        }
        const std::optional<TDateTime> date = ReadOldDate(one[0], messages, files);
        if (!date) {
            results.dropped.push_back({line, std::move(lines[i]), messages.LastLine()});
            continue;
        }
        rows.Add(*date, DateToText(PreviewDateFormat, *date, LocaleFormats));
        entries.push_back(std::move(one[0]));
        results.lineOf.push_back(line);
        std::u16string().swap(lines[i]);
    }
    return entries;
}

// One row of the rows, as the only row of a list of one: Start then handles and reports
// a single file, and what it reports belongs to that file.
class OneRow final : public PreviewRows {
public:
    OneRow(CliRows& rows, std::size_t row) : rows_(rows), row_(row) {}
    std::size_t RowCount() const override { return 1; }
    TDateTime OldDateValue(std::size_t) const override { return rows_.OldDateValue(row_); }
    std::u16string OldDateText(std::size_t) const override { return rows_.OldDateText(row_); }
    void SetOldDate(std::size_t, TDateTime v, std::u16string t) override { rows_.SetOldDate(row_, v, std::move(t)); }
    TDateTime NewDateValue(std::size_t) const override { return rows_.NewDateValue(row_); }
    std::u16string NewDateText(std::size_t) const override { return rows_.NewDateText(row_); }
    void SetNewDate(std::size_t, TDateTime v, std::u16string t) override { rows_.SetNewDate(row_, v, std::move(t)); }
    void BeginUpdate() override {}
    void EndUpdate() override {}

private:
    CliRows& rows_;
    std::size_t row_;
};

// Passes a file's entries on to the run's record (the journal, or none) and keeps the
// last one: what the file held before and what it kept.
class RowRecord final : public StartRecordSink {
public:
    explicit RowRecord(StartRecordSink* inner) : inner_(inner) {}
    void Begin() {
        written = false;
        entry.reset();
    }
    bool Ahead(const StartRecordEntry& e) override {
        if (inner_ != nullptr && !inner_->Ahead(e)) {
            refused = true;
            return false;
        }
        entry = e;
        return true;
    }
    void Written(const StartRecordEntry& e) override {
        if (inner_ != nullptr) inner_->Written(e);
        entry = e;
        written = true;
    }
    void NotWritten(const StartRecordEntry& e) override {
        if (inner_ != nullptr) inner_->NotWritten(e);
    }

    std::optional<StartRecordEntry> entry;
    bool written = false;
    bool refused = false;

private:
    StartRecordSink* inner_;
};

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

// Start, a file at a time, so that each report and each outcome belongs to its row: the
// row's result, its error and its last-write time before. When the record refuses a file,
// that file and every one after it are not written. Returns what Start read back.
std::vector<KeptLastWrite> ApplyRows(const FileList& entries, CliRows& rows, const TimestampChoice& choice,
                                     StreamMessages& messages, StartRecordSink* journal, ListResults& results,
                                     platform::FileSystem& files) {
    const platform::LocalOffsetPass pass(files);
    const std::size_t count = rows.RowCount();
    results.applied = true;
    results.result.assign(count, FileResult::Failed);
    results.error.assign(count, {});
    results.beforeIso.assign(count, {});
    std::vector<KeptLastWrite> kept;
    RowRecord record(journal);
    FileList one(1);
    for (std::size_t i = 0; i < count; ++i) {
        if (record.refused) {
            results.error[i] = u"Not written: the journal could not be written";
            continue;
        }
        one[0] = entries[i];
        OneRow row(rows, i);
        const std::size_t reportsBefore = messages.Count();
        record.Begin();
        for (KeptLastWrite k : ApplyNewDates(one, row, choice, messages, LocaleFormats, record, files)) {
            k.row = i;
            kept.push_back(k);
        }
        if (record.entry) {
            const RecordedTime& lastWrite = record.entry->Time(Timestamp::LastWrite);
            if (lastWrite.written) results.beforeIso[i] = ExactLocalIso(lastWrite.before, files);
        }
        if (record.refused) {
            results.error[i] = u"Not written: the journal could not be written";
        } else if (messages.Count() != reportsBefore) {
            results.error[i] = messages.LastLine();
        } else if (record.written) {
            bool same = true;
            for (const RecordedTime& t : record.entry->times) {
                if (t.written && t.kept != t.before) same = false;
            }
            results.result[i] = same ? FileResult::Unchanged : FileResult::Written;
        }
    }
    return kept;
}

// Now as a UTC instant, for the journal.
platform::ExactTime CurrentInstant() {
    constexpr std::uint64_t TicksFrom1601To1970 = 116444736000000000ULL;
    const auto since1970 = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
    const auto ns = static_cast<std::uint64_t>(since1970 > 0 ? since1970 : 0);
    return {ns / 100 + TicksFrom1601To1970, static_cast<std::uint32_t>(ns % 100)};
}

// --apply --journal: the journal is made and on the disk before the first file is written,
// and each file's line reaches it before the file changes. Nothing when the journal cannot
// be made (no file was written); else ExitReported when it could not be written to the end.
std::optional<int> ApplyWithJournal(const CliOptions& options, const FileList& entries, CliRows& rows,
                                    StreamMessages& messages, std::ostream& err, platform::FileSystem& files,
                                    std::vector<KeptLastWrite>& kept, ListResults& results) {
    const std::u16string& name = *options.journal;
    JournalFile journal(files);
    if (const platform::CallResult r = journal.Create(name, ToolVersion, CurrentInstant()); !r) {
        WriteText(err, u"kalvon-cli: --journal: cannot create " + name + u": " + SystemErrorText(r.error) +
                           u"; no file was written\n");
        return std::nullopt;
    }
    kept = ApplyRows(entries, rows, options.timestamps, messages, &journal, results, files);
    if (!journal.Failure()) {
        WriteText(err, u"kalvon-cli: --journal: cannot write to " + name + u": " +
                           SystemErrorText(journal.Failure().error) + u"; " + files.NameText(journal.StoppedAt()) +
                           u" was not written, nor any file after it\n");
        return ExitReported;
    }
    if (const platform::CallResult r = journal.Finish(); !r) {
        WriteText(err, u"kalvon-cli: --journal: cannot write to " + name + u": " + SystemErrorText(r.error) +
                           u"; it may not hold what the file system kept of the last files written\n");
        return ExitReported;
    }
    return ExitDone;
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

    StreamMessages messages(err);
    if (!options.filesGiven && options.listFile != u"-") {
        const CommandLine commandLine{platform::ModuleFileName(), {options.listFile}};
        if (!CheckCommandLine(commandLine, messages)) return ExitUsage;
    }
    FileList lines;
    try {
        lines = ReadListLines(options, in);
    } catch (const EListFileError& e) {
        messages.ShowMessageBox(e.Message(), MessageStyle::Ok);
        return ExitUsage;
    } catch (const EUsageError& e) {
        return UsageError(err, e.Message());
    }

    // A run is one pass: every date it reads and writes uses the local zone taken once at
    // its start.
    const platform::LocalOffsetPass pass(files);
    CliRows rows(options.dateFormat == DateFormat::Iso ? CliRows::DateForm::Iso : CliRows::DateForm::Locale);
    ListResults results;
    FileList entries = LoadRows(std::move(lines), rows, results, messages, files);
    if (rows.RowCount() == 0) {
        messages.ShowMessageBox(std::u16string(NoFileAddedMessage), MessageStyle::Ok);
        if (options.format == OutputFormat::Json) WriteRows(out, options.format, entries, rows, &results);
        return ExitReported;
    }

    if (options.seed) {
        SetRandomState(*options.seed);
    } else {
        SeedRandom();
    }
    const OptionSettings settings(options);
    const OldDateBaseDates baseDates(rows);
    std::size_t failedEntry = NoEntry;
    try {
        if (options.random) {
            RandomizeNewDates(baseDates, settings, rows, &failedEntry);
        } else {
            RecomputeNewDates(baseDates, settings, rows, true, &failedEntry);
        }
    } catch (const Exception& e) {
        // As the key report has it: the message and the entry it stopped at. Nothing is
        // written after a failed pass.
        std::u16string text = e.Message();
        if (failedEntry < entries.size()) text += u"\r" + entries[failedEntry];
        messages.ShowMessageBox(text, MessageStyle::IconError);
        return ExitReported;
    }

    bool journalFailed = false;
    if (options.apply) {
        std::vector<KeptLastWrite> kept;
        if (options.journal) {
            const std::optional<int> status =
                ApplyWithJournal(options, entries, rows, messages, err, files, kept, results);
            if (!status) return ExitUsage;
            journalFailed = *status != ExitDone;
        } else {
            kept = ApplyRows(entries, rows, options.timestamps, messages, nullptr, results, files);
        }
        // What each file written kept, read back on the handle that wrote it, is its date
        // now: opening it again for that would double the work of a run. A file that failed
        // is read again quietly: its failure is reported already.
        std::ostringstream quiet;
        StreamMessages rereading(quiet);
        ShowKeptDates(entries, rows, kept, rereading, LocaleFormats, files);
    }
    WriteRows(out, options.format, entries, rows, &results);
    out.flush();
    if (options.apply) {
        const std::size_t failed = results.Count(FileResult::Failed) + results.dropped.size();
        std::u16string summary = Decimal(results.Count(FileResult::Written)) + u" written, " + Decimal(failed) +
                                 u" failed, " + Decimal(results.Count(FileResult::Unchanged)) + u" unchanged";
        if (options.journal) summary += u"; journal: " + *options.journal;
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
