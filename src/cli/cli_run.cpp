#include "cli/cli_run.h"

#include <utility>

#include "cli/cli_options.h"
#include "cli/cli_output.h"
#include "cli/cli_rows.h"
#include "dates/date_text.h"
#include "dates/locale_formats.h"
#include "dates/random_generator.h"
#include "files/command_line.h"
#include "files/file_dates.h"
#include "files/file_list.h"
#include "files/user_messages.h"
#include "platform/utf.h"

namespace kalvon::cli {
namespace {

constexpr std::u16string_view NoFileAddedMessage = u"No file could be added. Exiting.";

void WriteText(std::ostream& stream, std::u16string_view text) {
    std::string bytes;
    AppendUtf8(bytes, text);
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The window's message boxes as lines on standard error. A report's line breaks (the two
// carriage returns between a file's name and the system's text) are shown as ": ".
class StreamMessages final : public UserMessages {
public:
    explicit StreamMessages(std::ostream& err) : err_(err) {}

    void ShowMessageBox(const std::u16string& text, MessageStyle) override {
        std::u16string line;
        line.reserve(text.size() + 2);
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] != u'\r') {
                line += text[i];
                continue;
            }
            line += u": ";
            while (i + 1 < text.size() && text[i + 1] == u'\r') ++i;
        }
        line += u'\n';
        WriteText(err_, line);
        ++count_;
    }

    std::size_t Count() const { return count_; }

private:
    std::ostream& err_;
    std::size_t count_ = 0;
};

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
    CliRows rows;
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

    if (options.apply) {
        ApplyNewDates(entries, rows, options.timestamps, messages, files);
        RefreshOldDates(entries, rows, messages, LocaleFormats, files);
    }
    WriteRows(out, options.format, entries, rows);
    out.flush();
    return messages.Count() == 0 ? ExitDone : ExitReported;
}

int CliMain(const std::vector<std::u16string>& arguments, std::ostream& out, std::ostream& err) {
    LoadLocaleFormats();
    // The window's override: every preview text shows a 24-hour time with seconds.
    LocaleFormats.LongTimeFormat = u"hh:mm:ss";
    return RunCli(arguments, out, err);
}

}  // namespace kalvon::cli
