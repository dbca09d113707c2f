// kalvon-cli.exe: wide arguments keep every file name whatever the ANSI code page can show.
#include <fcntl.h>
#include <io.h>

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
    // A list from standard input ("-") is read as its bytes: a UTF-16 list has to keep them.
    _setmode(_fileno(stdin), _O_BINARY);
    const kalvon::platform::Utf8ConsoleOutput console;
    return kalvon::cli::CliMain(arguments, std::cout, std::cerr);
}
