// The Windows command-line splitting against a model written straight from its rules:
// blanks and control characters (1 to 32) separate arguments, double quotes group and are
// dropped, a pair of adjacent double quotes before an argument is skipped, a NUL ends the
// line, the first argument is the program's name, and counting stops at an empty one.
#include <string>
#include <vector>

#include "files/command_line.h"
#include "fuzz_support.h"

using namespace kalvon;
using namespace kalvon::fuzzing;

namespace {

bool IsSeparator(char16_t c) { return c >= 1 && c <= 32; }

std::vector<std::u16string> ModelSplit(std::u16string_view line) {
    line = line.substr(0, line.find(u'\0'));
    std::size_t pos = 0;
    const auto next = [&] {
        while (pos < line.size()) {
            if (IsSeparator(line[pos])) {
                ++pos;
            } else if (line[pos] == u'"' && pos + 1 < line.size() && line[pos + 1] == u'"') {
                pos += 2;
            } else {
                break;
            }
        }
        std::u16string argument;
        bool quoted = false;
        for (; pos < line.size(); ++pos) {
            const char16_t c = line[pos];
            if (c == u'"') {
                quoted = !quoted;
            } else if (!quoted && IsSeparator(c)) {
                break;
            } else {
                argument += c;
            }
        }
        return argument;
    };
    next();  // the program's name
    std::vector<std::u16string> arguments;
    for (std::u16string argument = next(); !argument.empty(); argument = next()) {
        arguments.push_back(argument);
    }
    return arguments;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    const std::u16string line = FuzzText(data, size);
    const std::vector<std::u16string> arguments = SplitWindowsCommandLine(line);
    for (const std::u16string& argument : arguments) {
        Check(!argument.empty(), "no argument is empty");
        Check(argument.find(u'"') == std::u16string::npos, "double quotes are not part of an argument");
    }
    Check(arguments == ModelSplit(line), "the arguments are those the rules give");
    return 0;
}
