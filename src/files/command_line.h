#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "files/user_messages.h"

namespace kalvon {

// The program's arguments. Argument 0 is the program's own file as the system reports it
// for the running process, never a text of the command line; arguments 1 onwards are the
// ones it was given: 1 the list file, 2 the listed file to select first, later ones unused.
struct CommandLine {
    std::u16string programPath;
    std::vector<std::u16string> arguments;  // argument 1 is arguments[0]; none is empty

    std::size_t ParamCount() const { return arguments.size(); }
    // Argument `index`; past the count, an empty text.
    std::u16string ParamStr(std::size_t index) const;
};

// The arguments that follow the program's name in a Windows command line. Blanks and
// control characters separate arguments, double quotes group them and are dropped,
// backslashes are plain characters, and a pair of adjacent double quotes before an
// argument is skipped, so an empty quoted argument never counts.
std::vector<std::u16string> SplitWindowsCommandLine(std::u16string_view line);

// The command line of the running process: on Windows its line split as above, on POSIX
// argv with empty arguments left out, as an empty quoted argument is on Windows.
CommandLine ReadCommandLine();

inline constexpr std::u16string_view ListFileNotSpecifiedMessage =
    u"List file not specified. Make sure you have specified %UL in the Parameters: field of "
    u"Kalvon in the Button Bar or the Start Menu. Exiting.";

// The message for a first argument that names no existing file, quoting it as it arrived.
std::u16string ListFileNotFoundMessage(std::u16string_view listFile);

// Whether the program can go on: argument 1 must name an existing file. Otherwise the
// reason is shown with MB_OK and false returned; ending the process is the caller's.
bool CheckCommandLine(const CommandLine& commandLine, UserMessages& messages);

}  // namespace kalvon
