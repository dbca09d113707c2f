/*
 * Builds the program's CommandLine and checks it before the program goes on. On Windows the raw
 * line is split by NextArgument, which skips blanks, control characters and leading pairs of
 * adjacent quotes, then gathers characters up to the next blank outside quotes. On POSIX the
 * already split argv is copied instead. CheckCommandLine then requires argument 1 to name an
 * existing file, showing a message otherwise.
 */
#include "files/command_line.h"

#include "platform/file_system.h"
#include "platform/process.h"

namespace kalvon {
namespace {

bool IsBlank(char16_t c) { return c >= 1 && c <= 32; }

// Reads one argument from `pos`, leaving `pos` behind it; empty only at the end of the line.
std::u16string NextArgument(std::u16string_view line, std::size_t& pos) {
    for (;;) {
        while (pos < line.size() && IsBlank(line[pos])) ++pos;
        // A leading "" pair is skipped so it never yields an empty argument, which the caller
        // would take as the end of the line.
        if (pos + 1 < line.size() && line[pos] == u'"' && line[pos + 1] == u'"') {
            pos += 2;
        } else {
            break;
        }
    }
    std::u16string argument;
    // Quotes only switch blanks into the argument: a"b c"d gives ab cd, and an unclosed quote runs
    // to the end of the line.
    while (pos < line.size() && line[pos] > 32) {
        if (line[pos] == u'"') {
            ++pos;
            while (pos < line.size() && line[pos] != u'"') argument += line[pos++];
            if (pos < line.size()) ++pos;
        } else {
            argument += line[pos++];
        }
    }
    return argument;
}

}  // namespace

std::u16string CommandLine::ParamStr(std::size_t index) const {
    if (index == 0) return programPath;
    if (index <= arguments.size()) return arguments[index - 1];
    return {};
}

std::vector<std::u16string> SplitWindowsCommandLine(std::u16string_view line) {
    // The line is a C string: a NUL ends it.
    line = line.substr(0, line.find(u'\0'));
    std::size_t pos = 0;
    NextArgument(line, pos);  // the program's name
    std::vector<std::u16string> arguments;
    for (;;) {
        std::u16string argument = NextArgument(line, pos);
        if (argument.empty()) break;
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

CommandLine ReadCommandLine() {
    CommandLine commandLine;
    commandLine.programPath = platform::ModuleFileName();
    platform::SystemCommandLine system = platform::ReadSystemCommandLine();
    if (!system.alreadySplit) {
        commandLine.arguments = SplitWindowsCommandLine(system.line);
        return commandLine;
    }
    // Starts at 1 because argument 0 comes from the module file name, not from argv.
    for (std::size_t i = 1; i < system.arguments.size(); ++i) {
        if (!system.arguments[i].empty()) commandLine.arguments.push_back(std::move(system.arguments[i]));
    }
    return commandLine;
}

std::u16string ListFileNotFoundMessage(std::u16string_view listFile) {
    return u"List file \"" + std::u16string(listFile) +
           u"\" not found. Make sure you have specified %UL in the Parameters: field of Kalvon "
           u"in the Button Bar or the Start Menu. Exiting.";
}

bool CheckCommandLine(const CommandLine& commandLine, UserMessages& messages) {
    if (commandLine.ParamCount() == 0) {
        messages.ShowMessageBox(std::u16string(ListFileNotSpecifiedMessage), MessageStyle::Ok);
        return false;
    }
    if (!platform::FileIsPresent(commandLine.ParamStr(1))) {
        messages.ShowMessageBox(ListFileNotFoundMessage(commandLine.ParamStr(1)), MessageStyle::Ok);
        return false;
    }
    return true;
}

}  // namespace kalvon
