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

// A name as the table shows it: a tab or line break as \t, \n or \r, so that it neither
// splits the row nor shifts the columns; padded with spaces to `width` columns.
std::size_t TableNameWidth(std::u16string_view name);
void AppendTableName(std::string& out, std::u16string_view name, std::size_t width);

// A field of a TSV line: tab, line feed, carriage return and backslash as \t, \n, \r, \\.
void AppendTsvField(std::string& out, std::u16string_view text);

}  // namespace kalvon::cli
