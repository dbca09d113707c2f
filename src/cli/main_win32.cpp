// kalvon-cli.exe: wide arguments keep every file name whatever the ANSI code page can show.
#include <cstdio>
#include <iostream>

#include "cli/cli_run.h"
#include "platform/console.h"
#include "platform/program_arguments.h"

int wmain(int argc, wchar_t** argv) {
    const std::vector<std::u16string> arguments = kalvon::platform::ProgramArguments(argc, argv);
    // The C runtime takes a console or NUL for a terminal and writes to it in small pieces;
    // the table goes out in large ones instead.
    std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
    const kalvon::platform::Utf8ConsoleOutput console;
    return kalvon::cli::CliMain(arguments, std::cout, std::cerr);
}
