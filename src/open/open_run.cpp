/*
 * Runs kalvon-open. Help, version and usage are answered at once; otherwise each file name is made
 * absolute, a name with a line break is refused, the names go into a private list file, the window
 * program runs on that list and the first name, and the list is removed. All text goes through the
 * OpenOutput the caller passes. The exit status is the window's when it ran, else OpenFailed or
 * OpenUsageError.
 */
#include "open/open_run.h"

#include "open/list_text.h"
#include "open/open_options.h"
#include "platform/child_process.h"
#include "platform/private_file.h"

namespace kalvon::open {
namespace {

using platform::NativeName;
using platform::NativeNameText;

void Report(OpenOutput& output, std::u16string_view what, platform::CallResult failure) {
    std::u16string text = u"kalvon-open: " + std::u16string(what);
    std::u16string reason = platform::ErrorMessage(failure.error);
    // System messages may end in a line break or blanks. They are trimmed so the reason stays on
    // the report's one line.
    while (!reason.empty() && (reason.back() == u'\n' || reason.back() == u'\r' || reason.back() == u' ')) {
        reason.pop_back();
    }
    if (!reason.empty()) text += u": " + reason;
    output.Error(text + u"\n");
}

NativeName WindowProgram() {
    // A non-empty value of TestWindowVariable overrides the program; otherwise "kalvon" in this
    // program's own folder is used.
    NativeName program = platform::EnvironmentValue(TestWindowVariable);
    if (program.empty()) program = platform::ProgramFolder() + platform::ProgramFileName("kalvon");
    return program;
}

}  // namespace

int OpenMain(const std::vector<NativeName>& arguments, OpenOutput& output) {
    const OpenOptions options = ParseOpenArguments(arguments);
    switch (options.action) {
        case OpenAction::Help:
            output.Out(OpenUsageText());
            return 0;
        case OpenAction::Version:
            output.Out(OpenVersionText());
            return 0;
        case OpenAction::Usage:
            if (options.problem.empty()) {
                output.Error(OpenUsageText());
            } else {
                output.Error(u"kalvon-open: " + options.problem + u"\nTry 'kalvon-open --help'.\n");
            }
            return OpenUsageError;
        case OpenAction::Open:
            break;
    }

    std::vector<NativeName> names;
    names.reserve(options.files.size());
    for (const NativeName& file : options.files) {
        NativeName absolute;
        if (const platform::CallResult made = platform::AbsoluteName(file, absolute); !made) {
            Report(output, u"cannot make " + NativeNameText(file) + u" an absolute name", made);
            return OpenFailed;
        }
        names.push_back(std::move(absolute));
    }
    // The check runs on the absolute names, since those are what the list holds.
    if (const auto broken = NameThatBreaksALine(names)) {
        output.Error(u"kalvon-open: a list file cannot hold a name with a line break: " +
                     NativeNameText(*broken) + u"\n");
        return OpenUsageError;
    }

    NativeName list;
    if (const platform::CallResult made = platform::CreatePrivateFile("kalvon-open-", ListText(names), list); !made) {
        Report(output, u"cannot create a list file in " + NativeNameText(list), made);
        return OpenFailed;
    }
    const NativeName window = WindowProgram();
    int status = OpenFailed;
    // names is never empty here: the Open action requires at least one file, and each file added
    // one name.
    if (const platform::CallResult ran = platform::RunProgram(window, {list, names.front()}, status); !ran) {
        Report(output, u"cannot start " + NativeNameText(window), ran);
        // Whatever RunProgram left in status is replaced when it failed.
        status = OpenFailed;
    }
    // The list is removed whether or not the window started. A failure to remove it is reported
    // but leaves the status unchanged.
    if (const platform::CallResult removed = platform::RemoveFile(list); !removed) {
        Report(output, u"cannot remove the list file " + NativeNameText(list), removed);
    }
    return status;
}

}  // namespace kalvon::open
