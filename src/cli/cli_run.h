#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli_exit.h"
#include "platform/file_system.h"

namespace kalvon::cli {

// A stream with nothing in it, standard input where a caller gives none.
std::istream& EmptyInput();

// One run of kalvon-cli over the arguments that follow the program's name: reads the list
// file, reads every file's date (dropping and reporting those that fail, as the window
// does), computes the new dates, with --apply writes them and reads them back, and prints
// the rows to `out`. Reports and errors go to `err`. Date texts are made with
// LocaleFormats as it stands. Returns the exit status.
// The list comes from `in` when LISTFILE is "-".
int RunCli(const std::vector<std::u16string>& arguments, std::ostream& out, std::ostream& err,
           platform::FileSystem& files = platform::SystemFileSystem(), std::istream& in = EmptyInput());

// The program: reads the locale formats with the window's long time override, then runs.
int CliMain(const std::vector<std::u16string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace kalvon::cli
