#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "cli/cli_options.h"
#include "cli/cli_results.h"
#include "cli/cli_rows.h"
#include "cli/iso_date.h"
#include "files/file_list.h"

namespace kalvon::cli {

// Prints the rows as the window's list shows them: Filename, Old date, New date.
//   table: a header and aligned columns; tsv: the same with tabs, no padding;
//   json: one array of {name, old, new, old_iso, new_iso}.
// With `results`, JSON gives each line of the list in its order with "line", and the lines
// dropped at load as {name, line, result: "failed", error}; after --apply the table and TSV
// gain a Result column (written, unchanged, or failed: why) and JSON gives "result",
// "error" and "before_iso".
void WriteRows(std::ostream& out, OutputFormat format, const FileList& names, const CliRows& rows,
               const ListResults* results = nullptr);

}  // namespace kalvon::cli
