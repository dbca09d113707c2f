// kalvon-cli on POSIX: the arguments, bytes here, become UTF-16 without loss, and it runs.
#include <iostream>

#include "cli/cli_run.h"
#include "platform/console.h"
#include "platform/program_arguments.h"

int main(int argc, char** argv) {
    const std::vector<std::u16string> arguments = kalvon::platform::ProgramArguments(argc, argv);
    const kalvon::platform::Utf8ConsoleOutput console;
    return kalvon::cli::CliMain(arguments, std::cout, std::cerr);
}
