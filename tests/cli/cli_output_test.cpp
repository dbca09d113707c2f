/*
 * Checks the text forms the command line writes: IsoDateTime, and WriteRows as a padded table, as
 * TSV and as JSON. Each test builds a FileList of names and a CliRows of old and new dates, runs
 * WriteRows into a string stream and compares every byte. The Sample fixture gives one row a new
 * date through SetNewDate and leaves the other with its old date in both columns. Names with tabs,
 * line breaks and backslashes show how TSV and the table escape them, and a ListResults adds the
 * Base and Result columns.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "cli/cli_output.h"
#include "dates/datetime.h"

namespace kalvon::cli {
namespace {

// Adds the date part from MakeDate to the time of day from MakeTime; the time part is a fraction
// of a day, which the 0.6 / MillisecondsPerDay step below relies on. Every part is cast to
// uint16_t, so callers pass values in range.
TDateTime At(int y, int mo, int d, int h, int mi, int s, int ms) {
    return MakeDate(static_cast<std::uint16_t>(y), static_cast<std::uint16_t>(mo),
                    static_cast<std::uint16_t>(d)) +
           MakeTime(static_cast<std::uint16_t>(h), static_cast<std::uint16_t>(mi),
                    static_cast<std::uint16_t>(s), static_cast<std::uint16_t>(ms));
}

// The seconds are cut, not rounded: 999 ms still shows second 03. Years 1 and 9999 show that the
// year is always padded to four digits.
TEST(IsoDateTime, CutsTheMillisecondsAsAFileReceivesThem) {
    EXPECT_EQ(IsoDateTime(At(2016, 12, 4, 9, 5, 3, 0)), "2016-12-04T09:05:03");
    EXPECT_EQ(IsoDateTime(At(2016, 12, 4, 9, 5, 3, 999)), "2016-12-04T09:05:03");
    EXPECT_EQ(IsoDateTime(At(1, 1, 1, 0, 0, 0, 0)), "0001-01-01T00:00:00");
    EXPECT_EQ(IsoDateTime(At(9999, 12, 31, 23, 59, 59, 999)), "9999-12-31T23:59:59");
    // Half a millisecond short of midnight rounds to the next day first, as the split does.
    EXPECT_EQ(IsoDateTime(At(2016, 2, 28, 23, 59, 59, 999) + 0.6 / MillisecondsPerDay),
              "2016-02-29T00:00:00");
}

// Row 0 gets a new date from SetNewDate, and its old date's 500 ms is cut to second 03. Row 1
// keeps the date it was added with in both columns. The second name holds a subfolder and two
// non-ASCII characters, so its width in characters is smaller than its width in bytes.
struct Sample {
    FileList names{u"a.txt", u"sub/\u00e9t\u00e9.txt"};
    CliRows rows;
    Sample() {
        rows.Add(At(2016, 12, 4, 9, 5, 3, 500), u"04.12.2016 09:05:03");
        rows.Add(At(2016, 1, 31, 23, 0, 0, 0), u"31.01.2016 23:00:00");
        rows.SetNewDate(0, At(2017, 1, 1, 0, 0, 0, 0), u"01.01.2017 00:00:00");
    }
    // Writes without ListResults, so only the three basic columns appear.
    std::string Print(OutputFormat format) const {
        std::ostringstream out;
        WriteRows(out, format, names, rows);
        return out.str();
    }
};

// The widest name, "sub/été.txt", is 11 characters but 13 bytes. The name column is 11 wide plus a
// two-space gap, so "Filename" gets 5 spaces and "a.txt" gets 8. The dates are all 19 characters,
// and the last column has no trailing padding.
TEST(WriteRows, TableAlignsColumnsByCharacters) {
    EXPECT_EQ(Sample().Print(OutputFormat::Table),
              "Filename     Old date             New date\n"
              "a.txt        04.12.2016 09:05:03  01.01.2017 00:00:00\n"
              "sub/\xc3\xa9t\xc3\xa9.txt  31.01.2016 23:00:00  31.01.2016 23:00:00\n");
}

// TSV has no padding; a single tab separates the columns, and the header has the same column names
// as the table.
TEST(WriteRows, TsvSeparatesByTabs) {
    EXPECT_EQ(Sample().Print(OutputFormat::Tsv),
              "Filename\tOld date\tNew date\n"
              "a.txt\t04.12.2016 09:05:03\t01.01.2017 00:00:00\n"
              "sub/\xc3\xa9t\xc3\xa9.txt\t31.01.2016 23:00:00\t31.01.2016 23:00:00\n");
}

// Each tricky name is followed by "after.txt", so an escape that split a row or a column would
// show up before the second row. A backslash is doubled, which keeps a real backslash followed by
// "t" ("\\t") apart from an escaped tab ("\t").
TEST(WriteRows, TsvEscapesWhatWouldBreakItsRowsAndColumns) {
    struct Case {
        std::u16string name;
        std::string field;
    };
    const Case cases[] = {
        {u"tab\there.txt", R"(tab\there.txt)"},
        {u"line\nfeed.txt", R"(line\nfeed.txt)"},
        {u"carriage\rreturn.txt", R"(carriage\rreturn.txt)"},
        {u"C:\\dir\\a.txt", R"(C:\\dir\\a.txt)"},
        // A backslash before a letter stays distinct from an escaped control character.
        {u"a\\t\tb\r\n", R"(a\\t\tb\r\n)"},
        {u"\u00e9t\u00e9\t.txt", "\xc3\xa9t\xc3\xa9\\t.txt"},
    };
    for (const Case& c : cases) {
        // Both rows carry the same date, so only the escaped name field differs from case to case.
        FileList names{c.name, u"after.txt"};
        CliRows rows;
        rows.Add(At(2016, 1, 31, 23, 0, 0, 0), u"31.01.2016 23:00:00");
        rows.Add(At(2016, 1, 31, 23, 0, 0, 0), u"31.01.2016 23:00:00");
        std::ostringstream out;
        WriteRows(out, OutputFormat::Tsv, names, rows);
        EXPECT_EQ(out.str(), "Filename\tOld date\tNew date\n" + c.field +
                                 "\t31.01.2016 23:00:00\t31.01.2016 23:00:00\n"
                                 "after.txt\t31.01.2016 23:00:00\t31.01.2016 23:00:00\n");
    }
}

// The table shows tabs, line feeds and carriage returns with the same escapes TSV uses. Unlike
// TSV, it leaves a single backslash as it is.
TEST(WriteRows, TableShowsTabsAndLineBreaksOfANameAsTsvWritesThem) {
    // Each name comes with the field it shows as; the columns are padded to the widest,
    // "sub\\t\\n\\r\\n\\u00e9.txt" (16 characters as shown).
    struct Case {
        std::u16string name;
        std::string shown;
    };
    const Case cases[] = {
        {u"tab\there.txt", R"(tab\there.txt)"},
        {u"line\nfeed", R"(line\nfeed)"},
        {u"cr\r.txt", R"(cr\r.txt)"},
        {u"sub\t\n\r\n\u00e9.txt", "sub\\t\\n\\r\\n\xc3\xa9.txt"},
        // A backslash of its own is left as it is, as people and Windows write it.
        {u"C:\\dir\\a.txt", R"(C:\dir\a.txt)"},
    };
    FileList names;
    CliRows rows;
    for (const Case& c : cases) {
        names.push_back(c.name);
        rows.Add(At(2016, 1, 31, 23, 0, 0, 0), u"31.01.2016 23:00:00");
    }
    std::ostringstream out;
    WriteRows(out, OutputFormat::Table, names, rows);

    // Pads a shown field out to 16 characters, the widest shown name; the two-space gap comes
    // after it in the expected string. For example, "Filename" is 8 wide and gets 8 spaces.
    // shownWidth must not exceed 16.
    const auto padded = [](std::string text, std::size_t shownWidth) {
        return text + std::string(16 - shownWidth, ' ');
    };
    std::string expected = padded("Filename", 8) + "  Old date             New date\n";
    for (const Case& c : cases) {
        // The width in characters is the byte size, less one when the field holds the two-byte
        // character. The widest field is 17 bytes: sub 3, four escapes of 2, the character 2 and
        // .txt 4. That makes it 16 characters.
        const std::size_t width = c.shown.size() - (c.shown.find("\xc3") != std::string::npos ? 1 : 0);
        expected += padded(c.shown, width) + "  31.01.2016 23:00:00  31.01.2016 23:00:00\n";
    }
    EXPECT_EQ(out.str(), expected);
    // Every row is one line of three columns, whatever the name held.
    std::istringstream lines(out.str());
    // Counting the lines and finding no tab or carriage return in any of them proves that no line
    // break from a name split a row. The count is the header plus one line per case.
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        EXPECT_EQ(line.find('\t'), std::string::npos) << line;
        EXPECT_EQ(line.find('\r'), std::string::npos) << line;
    }
    EXPECT_EQ(count, std::size(cases) + 1);
}

// Writes one object per line inside brackets, with a comma after every object but the last.
// old_iso and new_iso come from IsoDateTime, so the 500 ms row reads 09:05:03.
TEST(WriteRows, JsonHasTheTextsAndTheValuesToTheSecond) {
    EXPECT_EQ(Sample().Print(OutputFormat::Json),
              "[\n"
              R"(  {"name": "a.txt", "old": "04.12.2016 09:05:03", "new": "01.01.2017 00:00:00", )"
              R"("old_iso": "2016-12-04T09:05:03", "new_iso": "2017-01-01T00:00:00"},)"
              "\n"
              "  {\"name\": \"sub/\xc3\xa9t\xc3\xa9.txt\", "
              R"("old": "31.01.2016 23:00:00", "new": "31.01.2016 23:00:00", )"
              R"("old_iso": "2016-01-31T23:00:00", "new_iso": "2016-01-31T23:00:00"})"
              "\n]\n");
}

// With a base other than the last-write time, each row names its source; after --apply
// the Base column stands before Result, padded like the others.
TEST(WriteRows, BaseColumnNamesEachRowsSourceBesideTheResult) {
    // lineOf holds each row's line in the list. baseShown adds a Base column, filled from baseName
    // for the table and TSV. baseIso appears only in JSON, as base_iso.
    const Sample sample;
    ListResults results;
    results.lineOf = {1, 2};
    results.baseShown = true;
    results.baseName = {u"taken", u"write"};
    results.baseIso = {"2015-06-07T08:09:10", "2016-01-31T23:00:00"};
    const auto print = [&](OutputFormat format) {
        std::ostringstream out;
        WriteRows(out, format, sample.names, sample.rows, &results);
        return out.str();
    };
    // "taken" and "write" are both 5 characters, so the Base column is 5 wide plus the gap. That
    // is why the header reads "Base" followed by three spaces.
    EXPECT_EQ(print(OutputFormat::Table),
              "Filename     Old date             New date             Base\n"
              "a.txt        04.12.2016 09:05:03  01.01.2017 00:00:00  taken\n"
              "sub/\xc3\xa9t\xc3\xa9.txt  31.01.2016 23:00:00  31.01.2016 23:00:00  write\n");
    EXPECT_EQ(print(OutputFormat::Tsv),
              "Filename\tOld date\tNew date\tBase\n"
              "a.txt\t04.12.2016 09:05:03\t01.01.2017 00:00:00\ttaken\n"
              "sub/\xc3\xa9t\xc3\xa9.txt\t31.01.2016 23:00:00\t31.01.2016 23:00:00\twrite\n");
    const std::string json = print(OutputFormat::Json);
    EXPECT_NE(json.find(R"("new_iso": "2017-01-01T00:00:00", "base": "taken", "base_iso": "2015-06-07T08:09:10"})"),
              std::string::npos)
        << json;

    // With applied set, a Result column follows Base. Written shows as "written", and Failed shows
    // as "failed: " followed by that row's error text.
    results.applied = true;
    results.result = {FileResult::Written, FileResult::Failed};
    results.error = {u"", u"Error opening x: Permission denied"};
    results.beforeIso = {"", ""};
    EXPECT_EQ(print(OutputFormat::Table),
              "Filename     Old date             New date             Base   Result\n"
              "a.txt        04.12.2016 09:05:03  01.01.2017 00:00:00  taken  written\n"
              "sub/\xc3\xa9t\xc3\xa9.txt  31.01.2016 23:00:00  31.01.2016 23:00:00  write  "
              "failed: Error opening x: Permission denied\n");
    // Compares only the first 44 characters: the 39 of the header line and "a.txt". This shows
    // that TSV also gains both columns, in the order Base then Result.
    EXPECT_EQ(print(OutputFormat::Tsv).substr(0, 44), "Filename\tOld date\tNew date\tBase\tResult\na.txt");
}

// 5000 rows produce far more output than any single piece. The expected text is built in the same
// loop, so a lost or doubled byte anywhere fails the comparison.
TEST(WriteRows, LongListsArriveWhole) {
    // Output goes out in pieces; none may be lost or doubled at a piece's edge.
    FileList names;
    CliRows rows;
    std::string expected = "Filename\tOld date\tNew date\n";
    for (int i = 0; i < 5000; ++i) {
        const std::string name = "file-" + std::to_string(i) + ".txt";
        // Building a u16string from the char range widens each byte to one unit, which is correct
        // here only because the names are ASCII.
        names.push_back(std::u16string(name.begin(), name.end()));
        rows.Add(At(2016, 1, 1, 0, 0, 0, 0), u"01.01.2016 00:00:00");
        expected += name + "\t01.01.2016 00:00:00\t01.01.2016 00:00:00\n";
    }
    std::ostringstream out;
    WriteRows(out, OutputFormat::Tsv, names, rows);
    EXPECT_EQ(out.str(), expected);
}

}  // namespace
}  // namespace kalvon::cli
