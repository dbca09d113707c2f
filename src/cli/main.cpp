// kalvon-cli: turns the program's arguments into UTF-16 and runs.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "platform/console.h"
#ifndef _WIN32
#include "platform/posix/name_bytes.h"
#endif

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#ifdef _WIN32
// Wide arguments keep every file name whatever the ANSI code page can show.
int wmain(int argc, wchar_t** argv) {
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    std::vector<std::u16string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(reinterpret_cast<const char16_t*>(argv[i]));
    // The C runtime takes a console or NUL for a terminal and writes to it in small pieces;
    // the table goes out in large ones instead.
    std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
    // A list from standard input ("-") is read as its bytes: a UTF-16 list has to keep them.
    _setmode(_fileno(stdin), _O_BINARY);
#else
int main(int argc, char** argv) {
    std::vector<std::u16string> arguments;
    // Names are bytes here: decoded without loss, so each reaches the file it names.
    for (int i = 1; i < argc; ++i) arguments.push_back(kalvon::platform::DecodeSystemName(argv[i]));
#endif
    const kalvon::platform::Utf8ConsoleOutput console;
    return kalvon::cli::CliMain(arguments, std::cout, std::cerr);
}
