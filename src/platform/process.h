#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kalvon::platform {

// The command line as the system hands it over. Windows gives one line (GetCommandLineW)
// that the program splits by its own rules; POSIX gives argv as the shell split it.
struct SystemCommandLine {
    bool alreadySplit = false;
    std::u16string line;                     // Windows: the whole line
    std::vector<std::u16string> arguments;  // POSIX: argv, the program's name first
};
SystemCommandLine ReadSystemCommandLine();

// The full path of the running program's file (GetModuleFileNameW with room for 260
// characters; /proc/self/exe on POSIX).
std::u16string ModuleFileName();

// The current directory; empty when Windows reports one longer than 260 characters.
std::u16string CurrentDirectory();

// The name made absolute against the current directory, for messages.
std::u16string FullPathName(std::u16string_view name);

}  // namespace kalvon::platform
