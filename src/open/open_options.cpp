/*
 * Turns kalvon-open's arguments into an OpenOptions and supplies its help and version texts.
 * ParseOpenArguments walks the arguments once, appending a file for every argument after "--" and
 * for any argument shorter than two units or not starting with '-'.
 */
#include "open/open_options.h"

#include <string_view>

#include "kalvon_version.h"

namespace kalvon::open {
namespace {

// Options are ASCII, so a unit-by-unit comparison serves both native forms.
bool Is(const platform::NativeName& argument, std::string_view option) {
    if (argument.size() != option.size()) return false;
    for (std::size_t i = 0; i < option.size(); ++i) {
        // Each unit is widened to char32_t and compared with the option's byte read as unsigned.
        // Since the options are ASCII, a unit outside ASCII never matches.
        if (static_cast<char32_t>(argument[i]) != static_cast<unsigned char>(option[i])) return false;
    }
    return true;
}

}  // namespace

OpenOptions ParseOpenArguments(const std::vector<platform::NativeName>& arguments) {
    OpenOptions options;
    bool filesOnly = false;
    for (const platform::NativeName& argument : arguments) {
        // A lone "-" is shorter than two units, so it is a file.
        if (filesOnly || argument.size() < 2 || argument.front() != '-') {
            options.files.push_back(argument);
        } else if (Is(argument, "--")) {
            filesOnly = true;
        } else if (Is(argument, "-h") || Is(argument, "--help")) {
            // The first help, version or unknown option returns at once, dropping any files
            // gathered so far.
            options.action = OpenAction::Help;
            return options;
        } else if (Is(argument, "--version")) {
            options.action = OpenAction::Version;
            return options;
        } else {
            options.action = OpenAction::Usage;
            options.problem = u"unknown option " + platform::NativeNameText(argument);
            return options;
        }
    }
    // With no files and no option that returned early, the action is Usage with an empty problem,
    // which is the case OpenMain answers with the full usage text.
    if (options.files.empty()) options.action = OpenAction::Usage;
    return options;
}

std::u16string OpenUsageText() {
    return uR"(Usage: kalvon-open FILE...

Opens the Kalvon Viduv window on the given files, the way a file manager's "Open with"
or "Send to" starts it: the names, made absolute, go into a private temporary list file,
the window starts on that list with the first file selected, and the list is removed
when the window closes. The exit status is the window's.

  -h, --help     show this text
      --version  show the version
  --             what follows are file names, even where they start with "-"
)";
}

// Adjacent string literals join, and the u prefix on the first makes the whole text UTF-16. This
// needs both macros to expand to plain literals.
std::u16string OpenVersionText() { return u"kalvon-open (Kalvon Viduv) " KALVON_VERSION "\n" KALVON_LICENSE_LINES; }

}  // namespace kalvon::open
