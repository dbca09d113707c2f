// The journal's text: instants to the nanosecond, names kept exactly, and which texts the
// reader refuses.
#include "cli/journal_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/journal_format.h"

namespace kalvon::cli {
namespace {

using platform::ExactTime;

// Ticks of 100 nanoseconds from 1601-01-01 to 1970-01-01, so seconds since 1970 times 10000000
// plus this constant give a file time; the 1970 case below checks that it reads as that day.
constexpr std::uint64_t TicksFrom1601To1970 = 116444736000000000ULL;

TEST(JournalInstant, WritesUtcToTheNanosecondAndReadsItBack) {
    // Each case pairs a time with its one exact text; the time's second member holds nanoseconds
    // below the 100-nanosecond tick, as the cases with 3, 99 and 5 show.
    struct Case {
        ExactTime time;
        const char* text;
    };
    // Worked case: 15000000000000000 ticks are 1500000000 seconds after 1970, which is
    // 2017-07-14T02:40:00; the further 7654321 ticks add .7654321 seconds, and the extra 3
    // nanoseconds make .765432103.
    const Case cases[] = {
        {{0, 0}, "1601-01-01T00:00:00.000000000Z"},
        {{TicksFrom1601To1970, 0}, "1970-01-01T00:00:00.000000000Z"},
        {{TicksFrom1601To1970 + 15000000000000000ULL + 7654321, 3}, "2017-07-14T02:40:00.765432103Z"},
        // 2000-02-29, a leap day of a year divisible by 400.
        {{TicksFrom1601To1970 + 951782400ULL * 10000000ULL + 9999999, 99}, "2000-02-29T00:00:00.999999999Z"},
        // The largest file time, in a year of five digits.
        {{0x7FFFFFFFFFFFFFFFULL, 0}, "30828-09-14T02:48:05.477580700Z"},
    };
    // Each case is checked both ways: the written text must match exactly, and parsing it must
    // give back the same time, nanoseconds included.
    for (const Case& c : cases) {
        EXPECT_EQ(InstantText(c.time), c.text);
        const std::optional<ExactTime> read = ParseInstant(c.text);
        ASSERT_TRUE(read) << c.text;
        EXPECT_EQ(*read, c.time) << c.text;
    }
}

// Each text breaks the form once: a missing fraction or Z, a blank for T, an impossible date or
// hour, a time before 1601, a zero-padded year, one second past the largest file time, a non-digit
// in the fraction or a leading sign.
TEST(JournalInstant, RefusesAnythingButTheExactForm) {
    for (const char* text : {"", "2017-07-14T02:40:00Z", "2017-07-14T02:40:00.765432103", "2017-07-14 02:40:00.765432103Z",
                             "2017-02-29T00:00:00.000000000Z", "2017-13-01T00:00:00.000000000Z",
                             "2017-07-14T24:00:00.000000000Z", "1600-12-31T23:59:59.999999999Z",
                             "09999-01-01T00:00:00.000000000Z", "30828-09-14T02:48:06.000000000Z",
                             "2017-07-14T02:40:00.76543210xZ", "+2017-07-14T02:40:00.765432103Z"}) {
        EXPECT_FALSE(ParseInstant(text)) << text;
    }
}

// Only lastWrite is marked written. Its "before" is the 2017 instant above, "asked" is
// 16000000000000000 ticks after 1970 (2020-09-13T12:26:40), and "kept" equals "asked".
StartRecordEntry Entry(std::u16string name) {
    StartRecordEntry e;
    e.name = std::move(name);
    RecordedTime& w = e.Time(Timestamp::LastWrite);
    w.written = true;
    w.before = {TicksFrom1601To1970 + 15000000000000000ULL + 7654321, 3};
    w.asked = {TicksFrom1601To1970 + 16000000000000000ULL, 0};
    w.kept = w.asked;
    return e;
}

// Builds a first line as the reader expects it. The system and version are parameters so the
// refusal cases can vary them, and the version goes in unquoted as a JSON number.
std::string Header(std::string_view system = "linux", std::string_view version = "1") {
    return R"({"format":"kalvon-viduv-journal","version":)" + std::string(version) +
           R"(,"tool":"kalvon-cli (Kalvon Viduv) 1.1.4","system":")" + std::string(system) +
           R"(","time":"2026-12-15T09:40:00.123456789Z"})" "\n";
}

TEST(JournalLines, AnEntryIsWrittenAsOneLine) {
    StartRecordEntry e = Entry(u"/home/u/a.txt");
    // Copying lastWrite into lastAccess makes both objects appear. The line lists lastAccess
    // first, and the asked time is written under the key "written".
    e.Time(Timestamp::LastAccess) = e.Time(Timestamp::LastWrite);
    EXPECT_EQ(JournalEntryLine(e),
              R"({"name":"/home/u/a.txt",)"
              R"("lastAccess":{"before":"2017-07-14T02:40:00.765432103Z","written":"2020-09-13T12:26:40.000000000Z","kept":"2020-09-13T12:26:40.000000000Z"},)"
              R"("lastWrite":{"before":"2017-07-14T02:40:00.765432103Z","written":"2020-09-13T12:26:40.000000000Z","kept":"2020-09-13T12:26:40.000000000Z"}})"
              "\n");
    // In the header line the tool and system are quoted strings, and the time comes from the 1970
    // instant plus 5 nanoseconds.
    EXPECT_EQ(JournalHeaderLine(u"kalvon-cli (Kalvon Viduv) 1.1.4", u"linux", {TicksFrom1601To1970, 5}),
              R"({"format":"kalvon-viduv-journal","version":1,"tool":"kalvon-cli (Kalvon Viduv) 1.1.4","system":"linux","time":"1970-01-01T00:00:00.000000005Z"})"
              "\n");
}

// Bytes of a name that are not UTF-8 arrive as unpaired surrogates; they, quotes, line
// breaks and characters beyond the BMP come back exactly.
TEST(JournalLines, EveryNameIsReadBackExactly) {
    const std::vector<std::u16string> names{
        u"/tmp/plain.txt",
        u"/tmp/\xDC\xFF\xDC\x80name",  // the bytes FF and 80
        std::u16string(u"/tmp/a\"b\\c\nd\re\tf") + char16_t{1},
        u"/tmp/\xD83D\xDE00 and \xD800 alone and \xDC00 alone",
        u"/tmp/\u00E9t\u00E9/\u65E5\u672C",
    };
    // The text is laid out as a run writes it: the header, then one line per entry. The entries
    // vector keeps the expected values for comparison.
    std::string text = Header();
    std::vector<StartRecordEntry> entries;
    for (const std::u16string& n : names) {
        entries.push_back(Entry(n));
        text += JournalEntryLine(entries.back());
    }
    // The second argument is the system the reading runs on. It must match the header's "system",
    // as the "another system" refusal below shows.
    const JournalReading reading = ReadJournal(text, u"linux");
    // The streamed message is built only when the assertion fails, that is when a refusal exists;
    // it narrows each UTF-16 unit to one char.
    ASSERT_FALSE(reading.refusal) << std::string(reading.refusal->begin(), reading.refusal->end());
    EXPECT_EQ(reading.entries, entries);
    EXPECT_EQ(reading.warning, u"");
    EXPECT_EQ(reading.header.system, u"linux");
    EXPECT_EQ(reading.header.tool, u"kalvon-cli (Kalvon Viduv) 1.1.4");
}

TEST(JournalReading, RefusesJournalsItCannotTrust) {
    const std::string entry = JournalEntryLine(Entry(u"/tmp/a"));
    struct Case {
        const char* what;
        std::string text;
        std::u16string refusal;
    };
    // Byte positions count from 1 within the damaged line. In "another file" the first byte is
    // already invalid, and the entry cut to 20 bytes reports its unclosed string at byte 21, one
    // past its end.
    const std::vector<Case> cases{
        {"empty", "", u"it is empty"},
        {"another file", "name,date\n", u"it is not a journal of kalvon-cli (line 1: invalid value at byte 1)"},
        {"another format", R"({"format":"other","version":1})" "\n", u"it is not a journal of kalvon-cli"},
        {"another version", Header("linux", "2") + entry,
         u"it is a journal of version 2, and this program reads version 1"},
        {"another system", Header("windows") + entry,
         u"it was written on windows and can be restored only there, not on linux"},
        {"bad JSON inside", Header() + entry + "{\"name\":\n" + entry,
         u"line 3 is damaged: the text ends where a value should be at byte 9"},
        {"a blank line", Header() + "\n" + entry, u"line 2 is damaged: the text ends where a value should be at byte 1"},
        {"a cut-off line with no entry before it", Header() + entry.substr(0, 20),
         u"line 2 is damaged: a string is not closed at byte 21"},
        {"a bad instant", Header() + R"({"name":"/a","lastWrite":{"before":"2017","written":"2017","kept":"2017"}})" "\n",
         u"line 2 is damaged: lastWrite: the field \"before\" is not a UTC instant to the nanosecond"},
        {"no timestamp", Header() + R"({"name":"/a"})" "\n", u"line 2 is damaged: it names no timestamp"},
        {"an unknown field", Header() + R"({"name":"/a","mode":1})" "\n",
         u"line 2 is damaged: the field \"mode\" is not one of this version"},
        {"a name twice", Header() + R"({"name":"/a","name":"/b"})" "\n",
         u"line 2 is damaged: a member is named twice at byte 26"},
        {"bytes that are not UTF-8", Header() + "{\"name\":\"/\xFF\"}\n", u"line 2 is damaged: invalid UTF-8 at byte 11"},
        {"an empty name", Header() + R"({"name":""})" "\n", u"line 2 is damaged: the name is empty"},
    };
    for (const Case& c : cases) {
        const JournalReading reading = ReadJournal(c.text, u"linux");
        ASSERT_TRUE(reading.refusal) << c.what;
        EXPECT_EQ(*reading.refusal, c.refusal) << c.what;
        // A refusal gives no entries at all, even when valid lines come before the damaged one, as
        // in "bad JSON inside".
        EXPECT_TRUE(reading.entries.empty()) << c.what;
    }
}

TEST(JournalReading, LeavesOutACutOffLastLineAfterValidEntriesWithAWarning) {
    const std::string entry = JournalEntryLine(Entry(u"/tmp/a"));
    // The header, one full entry, then the first 40 bytes of another with no line end. The cut
    // third line is dropped, so one entry remains along with the warning.
    const JournalReading reading = ReadJournal(Header() + entry + entry.substr(0, 40), u"linux");
    ASSERT_FALSE(reading.refusal);
    EXPECT_EQ(reading.entries.size(), 1u);
    EXPECT_EQ(reading.warning,
              u"line 3, the last, is cut off and was left out; the file it names may keep its new dates");
    // A complete last line that only lacks its line end is no cut.
    const JournalReading whole = ReadJournal(Header() + entry + entry.substr(0, entry.size() - 1), u"linux");
    EXPECT_EQ(whole.entries.size(), 2u);
    EXPECT_EQ(whole.warning, u"");
}

}  // namespace
}  // namespace kalvon::cli
