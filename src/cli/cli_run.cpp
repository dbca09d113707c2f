#include "cli/cli_run.h"

#include <chrono>
#include <optional>
#include <utility>

#include "cli/cli_messages.h"
#include "cli/cli_options.h"
#include "cli/cli_undo.h"
#include "cli/journal_file.h"
#include "cli/cli_output.h"
#include "cli/cli_rows.h"
#include "dates/date_text.h"
#include "dates/locale_formats.h"
#include "dates/random_generator.h"
#include "files/command_line.h"
#include "files/file_dates.h"
#include "files/file_list.h"
#include "files/system_error.h"
#include "files/user_messages.h"
#include "platform/utf.h"

namespace kalvon::cli {
namespace {

constexpr std::u16string_view NoFileAddedMessage = u"No file could be added. Exiting.";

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

// Reads each entry's last-write date into a row; an entry that fails has been reported
// and is dropped, so entries and rows stay in step.
void ReadOldDates(FileList& entries, CliRows& rows, UserMessages& messages,
                  platform::FileSystem& files) {
    rows.Reserve(entries.size());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::optional<TDateTime> date = ReadOldDate(entries[i], messages, files);
        if (!date) continue;
        rows.Add(*date, DateToText(PreviewDateFormat, *date, LocaleFormats));
        if (kept != i) entries[kept] = std::move(entries[i]);
        ++kept;
    }
    entries.resize(kept);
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
                                    UserMessages& messages, std::ostream& err, platform::FileSystem& files,
                                    std::vector<KeptLastWrite>& kept) {
    const std::u16string& name = *options.journal;
    JournalFile journal(files);
    if (const platform::CallResult r = journal.Create(name, ToolVersion, CurrentInstant()); !r) {
        WriteText(err, u"kalvon-cli: --journal: cannot create " + name + u": " + SystemErrorText(r.error) +
                           u"; no file was written\n");
        return std::nullopt;
    }
    kept = ApplyNewDates(entries, rows, options.timestamps, messages, LocaleFormats, journal, files);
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

int RunCli(const std::vector<std::u16string>& arguments, std::ostream& out, std::ostream& err,
           platform::FileSystem& files) {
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
    CommandLine commandLine{platform::ModuleFileName(), {options.listFile}};
    if (!CheckCommandLine(commandLine, messages)) return ExitUsage;
    FileList entries;
    try {
        entries = LoadFileList(commandLine).entries;
    } catch (const EListFileError& e) {
        messages.ShowMessageBox(e.Message(), MessageStyle::Ok);
        return ExitUsage;
    }

    // A run is one pass: every date it reads and writes uses the local zone taken once at
    // its start.
    const platform::LocalOffsetPass pass(files);
    CliRows rows(options.dateFormat == DateFormat::Iso ? CliRows::DateForm::Iso : CliRows::DateForm::Locale);
    ReadOldDates(entries, rows, messages, files);
    if (rows.RowCount() == 0) {
        messages.ShowMessageBox(std::u16string(NoFileAddedMessage), MessageStyle::Ok);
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
            const std::optional<int> status = ApplyWithJournal(options, entries, rows, messages, err, files, kept);
            if (!status) return ExitUsage;
            journalFailed = *status != ExitDone;
        } else {
            kept = ApplyNewDates(entries, rows, options.timestamps, messages, files);
        }
        // What each file written kept, read back on the handle that wrote it, is its date
        // now: opening it again for that would double the work of a run.
        ShowKeptDates(entries, rows, kept, messages, LocaleFormats, files);
    }
    WriteRows(out, options.format, entries, rows);
    out.flush();
    return messages.Count() == 0 && !journalFailed ? ExitDone : ExitReported;
}

int CliMain(const std::vector<std::u16string>& arguments, std::ostream& out, std::ostream& err) {
    LoadLocaleFormats();
    // The window's override: every preview text shows a 24-hour time with seconds.
    LocaleFormats.LongTimeFormat = u"hh:mm:ss";
    return RunCli(arguments, out, err);
}

}  // namespace kalvon::cli
