/*
 * Writes the rows of a list, as an aligned table, TSV or JSON, to an output stream. WriteRows
 * picks the format, and each writer appends text to the buffer of a ChunkedWriter. EndPiece is
 * called after every row, so the stream receives pieces of at least 64 KiB, and the rest is
 * written when the writer is destroyed. A ListResults, when given, adds the line numbers, the Base
 * column and, after --apply, the Result column; JSON also merges in the list lines that were
 * dropped at load.
 */
#include "cli/cli_output.h"

#include <algorithm>
#include <string>
#include <type_traits>

#include "core/utf.h"
#include "session/json_text.h"

namespace kalvon::cli {
namespace {

// UTF-16 high surrogates lie from D800 to DBFF, and low surrogates from DC00 to DFFF.
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Calls `emit` with each code point of `text`, or with the unpaired surrogate itself
// (second argument true) where there is none.
template <typename Emit>
void ForEachCodePoint(std::u16string_view text, Emit emit) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            // D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200, which is 0x1F600.
            emit(0x10000 + ((char32_t{c} - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00), false);
            ++i;
        } else {
            // A surrogate without its partner still counts as one code point.
            emit(char32_t{c}, IsHighSurrogate(c) || IsLowSurrogate(c));
        }
    }
}

// Columns are padded by code points; that lines up wherever a character takes one cell.
std::size_t ColumnWidth(std::u16string_view text) {
    std::size_t width = 0;
    // A surrogate pair counts as one column, and so does any character that a terminal may draw
    // two cells wide.
    ForEachCodePoint(text, [&](char32_t, bool) { ++width; });
    return width;
}

std::size_t ColumnWidth(std::string_view utf8) {
    // Every byte but a continuation byte starts a code point.
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        // "é" is C3 A9 in UTF-8, and only C3 is counted, giving one column.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Collects output and hands it to the stream in large pieces, so a long list costs
// neither a write per cell nor a copy of the whole output in memory.
class ChunkedWriter {
public:
    // The headroom past Limit holds the row that crosses the limit before EndPiece flushes it.
    explicit ChunkedWriter(std::ostream& out) : out_(out) { buffer_.reserve(Limit + 4096); }
    // The destructor writes whatever is left, so the last piece reaches the stream when WriteRows
    // returns.
    ~ChunkedWriter() { Flush(); }
    ChunkedWriter(const ChunkedWriter&) = delete;
    ChunkedWriter& operator=(const ChunkedWriter&) = delete;

    std::string& Buffer() { return buffer_; }
    // Writes only once the buffer holds at least Limit bytes.
    void EndPiece() {
        if (buffer_.size() >= Limit) Flush();
    }
    void Flush() {
        out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        buffer_.clear();
    }

private:
    static constexpr std::size_t Limit = 64 * 1024;
    std::ostream& out_;
    std::string buffer_;
};

template <typename Text>
void AppendPadded(std::string& out, Text text, std::size_t width) {
    // A std::string_view is taken as UTF-8 already and copied as it is. Any other text is
    // converted from UTF-16.
    if constexpr (std::is_same_v<Text, std::string_view>) {
        out += text;
    } else {
        AppendUtf8(out, text);
    }
    // When the text is wider than the column, std::min makes the padding zero instead of letting
    // the subtraction wrap.
    out.append(width - std::min(width, ColumnWidth(text)), ' ');
}

// In the table a tab or line break of a name is shown as TSV writes it (\t, \n, \r), so
// it neither splits the row nor shifts the columns. A backslash stays as it is: the table
// is read by people, and Windows names are full of them.
char TableEscape(char16_t c) {
    // The zero returned for every other character makes this usable as count_if's predicate as
    // well as the escape letter.
    switch (c) {
        case u'\t': return 't';
        case u'\n': return 'n';
        case u'\r': return 'r';
        default: return 0;
    }
}

}  // namespace

std::size_t TableNameWidth(std::u16string_view name) {
    // Each escaped character adds one column, because it is shown as two: "a\tb" is 3 code points
    // wide and 4 columns.
    return ColumnWidth(name) + static_cast<std::size_t>(std::count_if(name.begin(), name.end(), TableEscape));
}

// Unescaped runs are converted whole, and only at each tab, line feed or carriage return is a
// backslash and letter put in their place.
void AppendTableName(std::string& out, std::u16string_view name, std::size_t width) {
    std::size_t from = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (const char escape = TableEscape(name[i]); escape != 0) {
            AppendUtf8(out, name.substr(from, i - from));
            out += '\\';
            out += escape;
            from = i + 1;
        }
    }
    AppendUtf8(out, name.substr(from));
    out.append(width - std::min(width, TableNameWidth(name)), ' ');
}

namespace {

// The Result column's text of a row.
void AppendResult(std::string& out, const ListResults& results, std::size_t row) {
    // A failed row with an error text reads "failed: " followed by that text. With no text it is
    // just "failed".
    out += ResultWord(results.result[row]);
    if (results.result[row] == FileResult::Failed && !results.error[row].empty()) {
        out += ": ";
        AppendUtf8(out, results.error[row]);
    }
}

bool ShowsResults(const ListResults* results) { return results != nullptr && results->applied; }

bool ShowsBase(const ListResults* results) { return results != nullptr && results->baseShown; }

// The first pass measures every column and the second writes them. The New date column is measured
// only when another column follows it, since the last column is not padded.
void WriteTable(ChunkedWriter& writer, const FileList& names, const CliRows& rows, const ListResults* results) {
    const bool withResult = ShowsResults(results);
    const bool withBase = ShowsBase(results);
    std::size_t nameWidth = ColumnWidth(std::string_view("Filename"));
    std::size_t oldWidth = ColumnWidth(std::string_view("Old date"));
    std::size_t newWidth = ColumnWidth(std::string_view("New date"));
    std::size_t baseWidth = ColumnWidth(std::string_view("Base"));
    for (std::size_t i = 0; i < rows.RowCount(); ++i) {
        nameWidth = std::max(nameWidth, TableNameWidth(names[i]));
        oldWidth = std::max(oldWidth, ColumnWidth(rows.OldText(i)));
        if (withResult || withBase) newWidth = std::max(newWidth, ColumnWidth(rows.NewText(i)));
        if (withBase) baseWidth = std::max(baseWidth, ColumnWidth(std::u16string_view(results->baseName[i])));
    }
    // The last column is not padded.
    const auto header = [&](std::string& out) {
        AppendPadded(out, std::string_view("Filename"), nameWidth);
        out += "  ";
        AppendPadded(out, std::string_view("Old date"), oldWidth);
        out += "  ";
        if (!withResult && !withBase) {
            out += "New date\n";
            return;
        }
        AppendPadded(out, std::string_view("New date"), newWidth);
        if (withBase) {
            out += "  ";
            if (withResult) {
                AppendPadded(out, std::string_view("Base"), baseWidth);
            } else {
                out += "Base";
            }
        }
        if (withResult) out += "  Result";
        out += '\n';
    };
    std::string& out = writer.Buffer();
    header(out);
    for (std::size_t i = 0; i < rows.RowCount(); ++i) {
        AppendTableName(out, names[i], nameWidth);
        out += "  ";
        AppendPadded(out, rows.OldText(i), oldWidth);
        out += "  ";
        if (!withResult && !withBase) {
            out += rows.NewText(i);
        } else {
            AppendPadded(out, rows.NewText(i), newWidth);
        }
        if (withBase) {
            out += "  ";
            if (withResult) {
                AppendPadded(out, std::u16string_view(results->baseName[i]), baseWidth);
            } else {
                AppendUtf8(out, results->baseName[i]);
            }
        }
        if (withResult) {
            out += "  ";
            const std::size_t start = out.size();
            AppendResult(out, *results, i);
            // A reason quotes the name, which may hold a line break.
            for (std::size_t k = start; k < out.size(); ++k) {
                // Changing single bytes cannot split a character, because these bytes never occur
                // inside a multi-byte UTF-8 sequence.
                if (out[k] == '\n' || out[k] == '\r' || out[k] == '\t') out[k] = ' ';
            }
        }
        out += '\n';
        writer.EndPiece();
    }
}

// Escapes the field that `out` holds from `start` on, as the common TSV readers undo it:
// tab, line feed, carriage return and backslash become \t, \n, \r and \\, so a name
// holding one keeps its row and its column. None of them occurs inside a multi-byte UTF-8
// sequence, and a field without one (nearly all) is left as it stands.
void EscapeTsvField(std::string& out, std::size_t start) {
    const auto special = [](char c) { return c == '\t' || c == '\n' || c == '\r' || c == '\\'; };
    // Most fields hold none of the four bytes, and those return here untouched.
    const auto first = std::find_if(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), special);
    if (first == out.end()) return;
    // Only the tail from the first special byte is copied and rewritten: "a\tb" becomes "a\\tb".
    const std::string rest(first, out.end());
    out.erase(first, out.end());
    for (const char c : rest) {
        switch (c) {
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\\': out += "\\\\"; break;
            default: out += c; break;
        }
    }
}

}  // namespace

void AppendTsvField(std::string& out, std::u16string_view text) {
    const std::size_t start = out.size();
    AppendUtf8(out, text);
    // The field is escaped after its UTF-8 conversion, beginning at the offset where it starts in
    // the buffer.
    EscapeTsvField(out, start);
}

namespace {

void AppendTsvUtf8Field(std::string& out, std::string_view utf8) {
    const std::size_t start = out.size();
    out += utf8;
    EscapeTsvField(out, start);
}

void WriteTsv(ChunkedWriter& writer, const FileList& names, const CliRows& rows, const ListResults* results) {
    const bool withResult = ShowsResults(results);
    std::string& out = writer.Buffer();
    const bool withBase = ShowsBase(results);
    // The first three columns are always present, and Base and Result are added only when the
    // results carry them.
    out += "Filename\tOld date\tNew date";
    if (withBase) out += "\tBase";
    out += withResult ? "\tResult\n" : "\n";
    for (std::size_t i = 0; i < rows.RowCount(); ++i) {
        AppendTsvField(out, std::u16string_view(names[i]));
        out += '\t';
        AppendTsvUtf8Field(out, rows.OldText(i));
        out += '\t';
        AppendTsvUtf8Field(out, rows.NewText(i));
        if (withBase) {
            out += '\t';
            AppendTsvField(out, std::u16string_view(results->baseName[i]));
        }
        if (withResult) {
            out += '\t';
            const std::size_t start = out.size();
            AppendResult(out, *results, i);
            EscapeTsvField(out, start);
        }
        out += '\n';
        writer.EndPiece();
    }
}

// "line" is written whenever results exist, even before --apply. Inside the result block, an empty
// beforeIso becomes JSON null.
void AppendJsonRow(std::string& out, const FileList& names, const CliRows& rows, const ListResults* results,
                   std::size_t i) {
    out += "{\"name\": ";
    AppendJsonString(out, std::u16string_view(names[i]));
    if (results != nullptr) {
        out += ", \"line\": ";
        out += std::to_string(results->lineOf[i]);
    }
    out += ", \"old\": ";
    AppendJsonString(out, rows.OldText(i));
    out += ", \"new\": ";
    AppendJsonString(out, rows.NewText(i));
    out += ", \"old_iso\": \"";
    out += IsoDateTime(rows.OldDateValue(i));
    out += "\", \"new_iso\": \"";
    out += IsoDateTime(rows.NewDateValue(i));
    out += '"';
    if (ShowsBase(results)) {
        out += ", \"base\": ";
        AppendJsonString(out, std::u16string_view(results->baseName[i]));
        out += ", \"base_iso\": \"";
        out += results->baseIso[i];
        out += '"';
    }
    if (ShowsResults(results)) {
        out += ", \"result\": \"";
        out += ResultWord(results->result[i]);
        out += '"';
        if (results->result[i] == FileResult::Failed) {
            out += ", \"error\": ";
            AppendJsonString(out, std::u16string_view(results->error[i]));
        }
        out += ", \"before_iso\": ";
        if (results->beforeIso[i].empty()) {
            out += "null";
        } else {
            out += '"';
            out += results->beforeIso[i];
            out += '"';
        }
    }
    out += '}';
}

// A dropped line never became a row, so it is always reported as failed, with its line number and
// error.
void AppendJsonDropped(std::string& out, const ListResults::Dropped& d) {
    out += "{\"name\": ";
    AppendJsonString(out, std::u16string_view(d.name));
    out += ", \"line\": ";
    out += std::to_string(d.line);
    out += ", \"result\": \"failed\", \"error\": ";
    AppendJsonString(out, std::u16string_view(d.error));
    out += '}';
}

void WriteJson(ChunkedWriter& writer, const FileList& names, const CliRows& rows, const ListResults* results) {
    std::string& out = writer.Buffer();
    out += '[';
    // Rows and dropped lines, each in line order, merged.
    std::size_t next = 0;
    const std::size_t droppedCount = results != nullptr ? results->dropped.size() : 0;
    bool first = true;
    const auto separate = [&] {
        // No comma comes before the first element. An output with nothing in it ends as "[]".
        out += first ? "\n  " : ",\n  ";
        first = false;
    };
    for (std::size_t i = 0; i <= rows.RowCount(); ++i) {
        while (next < droppedCount && (i == rows.RowCount() || results->dropped[next].line < results->lineOf[i])) {
            separate();
            AppendJsonDropped(out, results->dropped[next++]);
            writer.EndPiece();
        }
        if (i == rows.RowCount()) break;
        separate();
        AppendJsonRow(out, names, rows, results, i);
        writer.EndPiece();
    }
    out += first ? "]\n" : "\n]\n";
}

}  // namespace

const char* ResultWord(FileResult result) {
    switch (result) {
        case FileResult::Written: return "written";
        case FileResult::Failed: return "failed";
        // Unchanged leaves the switch, so it shares the final return with any value that has no
        // case.
        case FileResult::Unchanged: break;
    }
    return "unchanged";
}

void WriteRows(std::ostream& out, OutputFormat format, const FileList& names, const CliRows& rows,
               const ListResults* results) {
    // The writer lives only for this call, and its destructor flushes the last piece before
    // WriteRows returns.
    ChunkedWriter writer(out);
    switch (format) {
        case OutputFormat::Table: WriteTable(writer, names, rows, results); break;
        case OutputFormat::Tsv: WriteTsv(writer, names, rows, results); break;
        case OutputFormat::Json: WriteJson(writer, names, rows, results); break;
    }
}

}  // namespace kalvon::cli
