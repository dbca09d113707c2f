#pragma once

#include <string>
#include <vector>

namespace kalvon::platform {

// The arguments after the program's name, as the program's texts. Windows hands them to
// wmain in UTF-16; POSIX arguments are bytes, decoded without loss in the locale's
// character set so each reaches the file it names. Each system implements its own form.
std::vector<std::u16string> ProgramArguments(int argc, wchar_t** argv);
std::vector<std::u16string> ProgramArguments(int argc, char** argv);

}  // namespace kalvon::platform
