// The journal's text: instants to the nanosecond, names kept exactly, and which texts the
// reader refuses.
#include "session/journal_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/journal_format.h"
#include "core/utf.h"

namespace kalvon {
namespace {

using platform::ExactTime;

// The number of 100-nanosecond ticks from 1601-01-01 to 1970-01-01 UTC. The cases below build each
// instant as this offset plus Unix seconds times 10,000,000.
constexpr std::uint64_t TicksFrom1601To1970 = 116444736000000000ULL;

// Each case is checked both ways: InstantText must print the exact text, and ParseInstant must
// give back the same ExactTime. Printing and parsing are each tested against fixed text, not only
// against one another.
TEST(JournalInstant, WritesUtcToTheNanosecondAndReadsItBack) {
    struct Case {
        // The first member counts 100 ns ticks from 1601. The second adds 0 to 99 nanoseconds that
        // a tick cannot hold, as {TicksFrom1601To1970, 5} printing .000000005 further down shows.
        ExactTime time;
        const char* text;
    };
    // Worked case three: 15,000,000,000,000,000 ticks is 1,500,000,000 seconds after 1970, which
    // is 2017-07-14T02:40:00. Then 7,654,321 ticks is .7654321 s, and the extra 3 ns makes
    // .765432103. The last case is the largest signed 64-bit tick count: its year needs five
    // digits, and its fraction ends in 00 because it has no extra nanoseconds.
    const Case cases[] = {
        {{0, 0}, "1601-01-01T00:00:00.000000000Z"},
        {{TicksFrom1601To1970, 0}, "1970-01-01T00:00:00.000000000Z"},
        {{TicksFrom1601To1970 + 15000000000000000ULL + 7654321, 3}, "2017-07-14T02:40:00.765432103Z"},
        // 2000-02-29, a leap day of a year divisible by 400.
        {{TicksFrom1601To1970 + 951782400ULL * 10000000ULL + 9999999, 99}, "2000-02-29T00:00:00.999999999Z"},
        // The largest file time, in a year of five digits.
        {{0x7FFFFFFFFFFFFFFFULL, 0}, "30828-09-14T02:48:05.477580700Z"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InstantText(c.time), c.text);
        const std::optional<ExactTime> read = ParseInstant(c.text);
        ASSERT_TRUE(read) << c.text;
        // Comparing the whole ExactTime, not just the text, catches a parse that drops the
        // nanoseconds below a tick.
        EXPECT_EQ(*read, c.time) << c.text;
    }
}

// Each text is close to a valid instant but breaks one rule. The faults are: a missing fraction or
// Z, a space for T, a day, month or hour out of range, a time before 1601, a year with a leading
// zero, a time past the largest file time, a non-digit in the fraction, or a leading sign.
TEST(JournalInstant, RefusesAnythingButTheExactForm) {
    for (const char* text : {"", "2017-07-14T02:40:00Z", "2017-07-14T02:40:00.765432103", "2017-07-14 02:40:00.765432103Z",
                             "2017-02-29T00:00:00.000000000Z", "2017-13-01T00:00:00.000000000Z",
                             "2017-07-14T24:00:00.000000000Z", "1600-12-31T23:59:59.999999999Z",
                             "09999-01-01T00:00:00.000000000Z", "30828-09-14T02:48:06.000000000Z",
                             "2017-07-14T02:40:00.76543210xZ", "+2017-07-14T02:40:00.765432103Z"}) {
        // An empty optional is the only way a refusal shows; no partial value comes back.
        EXPECT_FALSE(ParseInstant(text)) << text;
    }
}

// An entry as Start records it: the file system kept another time than the one asked for
// (FAT rounds to two seconds), so a reader that mixed up the two would be seen.
StartRecordEntry Entry(std::u16string name) {
    StartRecordEntry e;
    e.name = std::move(name);
    // These values come out as "volume":2049 and "file":1234567 in the ahead line.
    e.identity = platform::FileIdentity{2049, 1234567};
    RecordedTime& w = e.Time(Timestamp::LastWrite);
    w.written = true;
    // before reuses the third instant above, with its 3 extra nanoseconds, so the ahead line must
    // carry all nine fraction digits.
    w.before = {TicksFrom1601To1970 + 15000000000000000ULL + 7654321, 3};
    // asked is 1,600,000,001 Unix seconds, 2020-09-13T12:26:41. The kept value on the next line is
    // 10,000,000 ticks less, 12:26:40.
    w.asked = {TicksFrom1601To1970 + 16000000000000000ULL + 10000000, 0};
    w.kept = ExactTime{TicksFrom1601To1970 + 16000000000000000ULL, 0};
    return e;
}

// Builds the header text by hand, not through JournalHeaderLine, and takes system and version as
// plain text. This lets a case give the reader version 1 or 3, or another system. Like every
// journal line, it ends in a newline.
std::string Header(std::string_view system = "linux", std::string_view version = "2") {
    return R"({"format":"kalvon-viduv-journal","version":)" + std::string(version) +
           R"(,"tool":"kalvon-cli (Kalvon Viduv) 1.1.4","system":")" + std::string(system) +
           R"(","time":"2026-12-15T09:40:00.123456789Z"})" "\n";
}

// An entry and its closing line, as a run writes them.
std::string Lines(const StartRecordEntry& e) { return JournalAheadLine(e) + JournalKeptLine(e); }

// Used only to print a refusal inside a failure message.
std::string Utf8(const std::u16string& text) { return Utf16ToUtf8(text); }

TEST(JournalLines, AnEntryIsWrittenAheadAndWhatWasKeptAfter) {
    StartRecordEntry e = Entry(u"/home/u/a.txt");
    // Copying LastWrite into LastAccess makes both timestamps present. The expected text then
    // shows that both lines list lastAccess before lastWrite.
    e.Time(Timestamp::LastAccess) = e.Time(Timestamp::LastWrite);
    EXPECT_EQ(JournalAheadLine(e),
              R"({"name":"/home/u/a.txt","volume":2049,"file":1234567,)"
              R"("lastAccess":{"before":"2017-07-14T02:40:00.765432103Z","asked":"2020-09-13T12:26:41.000000000Z"},)"
              R"("lastWrite":{"before":"2017-07-14T02:40:00.765432103Z","asked":"2020-09-13T12:26:41.000000000Z"}})"
              "\n");
    // The closing line holds only the kept instants, keyed by timestamp. Name, identity, before
    // and asked appear only in the ahead line.
    EXPECT_EQ(JournalKeptLine(e),
              R"({"kept":{"lastAccess":"2020-09-13T12:26:40.000000000Z","lastWrite":"2020-09-13T12:26:40.000000000Z"}})"
              "\n");
    EXPECT_EQ(JournalNotWrittenLine(), "{\"notWritten\":true}\n");
    e.Time(Timestamp::LastWrite).kept.reset();
    // When no written timestamp has a kept value, the closing line is empty text. This matches
    // JournalFile appending nothing after Written for such an entry.
    EXPECT_EQ(JournalKeptLine(e), "") << "nothing is written for what is not known";
    // The 5 extra nanoseconds on the 1970 tick count show up as the last fraction digit.
    EXPECT_EQ(JournalHeaderLine(u"kalvon-cli (Kalvon Viduv) 1.1.4", u"linux", {TicksFrom1601To1970, 5}),
              R"({"format":"kalvon-viduv-journal","version":2,"tool":"kalvon-cli (Kalvon Viduv) 1.1.4","system":"linux","time":"1970-01-01T00:00:00.000000005Z"})"
              "\n");
}

// Linux names are the bytes of the name: UTF-8 as it is, each other byte as its escape,
// whatever the locale of the run. Windows names are UTF-16, a lone surrogate included. Both
// come back exactly, with quotes, line breaks and characters beyond the BMP.
TEST(JournalLines, EveryNameIsReadBackExactly) {
    // Linux names hold surrogates from DC80 to DCFF for bytes that are not UTF-8. The last Linux
    // name puts the byte E9 beside the character é, so merging the two would show. Windows names
    // keep the lone surrogates D800 and DC00 as they are.
    const std::vector<std::pair<std::string, std::vector<std::u16string>>> systems{
        {"linux",
         {u"/tmp/plain.txt", u"/tmp/\xDCFF\xDC80name", std::u16string(u"/tmp/a\"b\\c\nd\re\tf") + char16_t{1},
          u"/tmp/\xD83D\xDE00 \u00E9t\u00E9/\u65E5\u672C", u"/tmp/caf\xDCE9 and caf\u00E9"}},
        {"windows",
         {u"C:\\plain.txt", u"\\\\server\\share\\\xD800 alone and \xDC00 alone", u"d:/x\u00E9\xD83D\xDE00"}},
    };
    // Each system gets its own journal from its header and entry pairs. The reader is told the
    // same system, because a mismatch is refused.
    for (const auto& [system, names] : systems) {
        std::string text = Header(system);
        std::vector<StartRecordEntry> entries;
        for (const std::u16string& n : names) {
            entries.push_back(Entry(n));
            text += Lines(entries.back());
        }
        const JournalReading reading = ReadJournal(text, Utf8ToUtf16(system));
        // The message after ASSERT_FALSE is built only when the assertion fails, that is when
        // refusal holds a value. So this dereference only runs on a present value.
        ASSERT_FALSE(reading.refusal) << Utf8(*reading.refusal);
        EXPECT_EQ(reading.entries, entries) << system;
        // A clean version 2 journal reports names that are not locale text, and an empty warning.
        EXPECT_FALSE(reading.namesAsLocaleText);
        EXPECT_EQ(reading.warning, u"");
        EXPECT_EQ(reading.header.version, 2);
        EXPECT_EQ(reading.header.tool, u"kalvon-cli (Kalvon Viduv) 1.1.4");
    }
    // The byte E9 and the character é (C3 A9) are two names, in any locale.
    EXPECT_NE(JournalAheadLine(Entry(u"/tmp/\xDCE9")), JournalAheadLine(Entry(u"/tmp/\u00E9")));
    EXPECT_NE(JournalAheadLine(Entry(u"/tmp/\xDCE9")).find(R"("name":"/tmp/\udce9")"), std::string::npos);
}

// The closing lines: what was kept, differing from what was asked for; nothing known where
// no closing line came; a file not written after all is no entry.
TEST(JournalReading, TakesWhatWasKeptFromTheClosingLine) {
    StartRecordEntry kept = Entry(u"/tmp/kept");
    StartRecordEntry unknown = Entry(u"/tmp/unknown");
    unknown.Time(Timestamp::LastWrite).kept.reset();
    // Volume 0 and the largest unsigned 64-bit file number check that identity reads back across
    // its whole range.
    unknown.identity = platform::FileIdentity{0, 18446744073709551615ULL};
    const StartRecordEntry notWritten = Entry(u"/tmp/not-written");
    // The lines run as follows. kept comes with its closing line. unknown has none, because the
    // next line opens another entry. notWritten is closed by the notWritten line. Then kept
    // appears again.
    const std::string text = Header() + Lines(kept) + JournalAheadLine(unknown) + JournalAheadLine(notWritten) +
                             JournalNotWrittenLine() + Lines(kept);
    const JournalReading reading = ReadJournal(text, u"linux");
    ASSERT_FALSE(reading.refusal) << Utf8(*reading.refusal);
    // Three entries come back: kept, unknown and kept again. The not-written file disappears, and
    // the repeated name stays a separate entry.
    ASSERT_EQ(reading.entries.size(), 3u);
    EXPECT_EQ(reading.entries[0], kept);
    // Shows that kept came from the closing line and was not copied from asked; the two differ by
    // one second.
    EXPECT_NE(reading.entries[0].Time(Timestamp::LastWrite).kept, reading.entries[0].Time(Timestamp::LastWrite).asked);
    EXPECT_EQ(reading.entries[1], unknown);
    EXPECT_FALSE(reading.entries[1].KeptKnown());
    EXPECT_EQ(reading.entries[2], kept);
}

// Version 1: one line per file, after its change, with "written" for the time asked for;
// names as the run's locale decoded them, no identity.
TEST(JournalReading, ReadsAJournalOfVersionOneAsBefore) {
    // A version 1 line puts before, written and kept together in one object, and it has no volume
    // or file. The reader maps written to asked, so the expected entry is the usual one with its
    // identity reset.
    const std::string text =
        Header("linux", "1") +
        R"({"name":"/tmp/caf\u00e9 \udce9","lastWrite":{"before":"2017-07-14T02:40:00.765432103Z","written":"2020-09-13T12:26:41.000000000Z","kept":"2020-09-13T12:26:40.000000000Z"}})"
        "\n";
    const JournalReading reading = ReadJournal(text, u"linux");
    ASSERT_FALSE(reading.refusal) << Utf8(*reading.refusal);
    EXPECT_TRUE(reading.namesAsLocaleText);
    EXPECT_EQ(reading.header.version, 1);
    StartRecordEntry expected = Entry(u"/tmp/caf\u00E9 \xDCE9");
    expected.identity.reset();
    ASSERT_EQ(reading.entries.size(), 1u);
    EXPECT_EQ(reading.entries[0], expected);
    // A name of version 1 is decoded text, so an unpaired surrogate of any kind may be in it.
    const JournalReading loose = ReadJournal(Header("linux", "1") +
        R"({"name":"/tmp/\ud800","lastWrite":{"before":"2017-07-14T02:40:00.765432103Z","written":"2020-09-13T12:26:41.000000000Z","kept":"2020-09-13T12:26:40.000000000Z"}})" "\n",
        u"linux");
    EXPECT_FALSE(loose.refusal);
}

// Each case must give its exact refusal text. A refused journal yields no entries at all, not even
// the ones before the fault.
TEST(JournalReading, RefusesJournalsItCannotTrust) {
    const std::string entry = Lines(Entry(u"/tmp/a"));
    const std::string ahead = JournalAheadLine(Entry(u"/tmp/a"));
    // The version 2 time object of a whole entry line. named puts a name and an identity in front
    // of it.
    const std::string times = R"("lastWrite":{"before":"2017-07-14T02:40:00.765432103Z","asked":"2020-09-13T12:26:41.000000000Z"})";
    const std::string v1Times =
        R"("lastWrite":{"before":"2017-07-14T02:40:00.765432103Z","written":"2020-09-13T12:26:41.000000000Z","kept":"2020-09-13T12:26:41.000000000Z"})";
    // A named file with the given name text (JSON) and identity text.
    const auto named = [&](std::string name, std::string identity = R"("volume":1,"file":2,)") {
        return "{\"name\":" + name + "," + identity + times + "}\n";
    };
    struct Case {
        const char* what;
        std::string text;
        std::u16string refusal;
        // Defaults to linux, so only the Windows cases name a system.
        std::string system = "linux";
    };
    const std::vector<Case> cases{
        {"empty", "", u"it is empty"},
        {"another file", "name,date\n", u"it is not a journal of kalvon-cli (line 1: invalid value at byte 1)"},
        {"another format", R"({"format":"other","version":1})" "\n", u"it is not a journal of kalvon-cli"},
        {"another version", Header("linux", "3") + entry,
         u"it is a journal of version 3, and this program reads versions 1 to 2"},
        {"another system", Header("windows") + entry,
         u"it was written on windows and can be restored only there, not on linux"},
        {"bad JSON inside", Header() + entry + "{\"name\":\n" + entry,
         u"line 4 is damaged: the text ends where a value should be at byte 9"},
        {"a blank line", Header() + "\n" + entry, u"line 2 is damaged: the text ends where a value should be at byte 1"},
        {"a bad instant", Header() + named(R"("/a")", R"("volume":1,"file":2,"creation":{"before":"2017","asked":"2017"},)"),
         u"line 2 is damaged: creation: the field \"before\" is not a UTC instant to the nanosecond"},
        {"no timestamp", Header() + R"({"name":"/a","volume":1,"file":2})" "\n", u"line 2 is damaged: it names no timestamp"},
        {"an unknown field", Header() + R"({"name":"/a","mode":1})" "\n",
         u"line 2 is damaged: the field \"mode\" is not one of this version"},
        {"a field of version 1", Header() + named(R"("/a")", R"("volume":1,"file":2,"creation":{"before":"2017-07-14T02:40:00.765432103Z","asked":"2017-07-14T02:40:00.765432103Z","kept":"2017-07-14T02:40:00.765432103Z"},)"),
         u"line 2 is damaged: creation: the field \"kept\" is not one of this version"},
        {"a name twice", Header() + R"({"name":"/a","name":"/b"})" "\n",
         u"line 2 is damaged: a member is named twice at byte 26"},
        {"bytes that are not UTF-8", Header() + "{\"name\":\"/\xFF\"}\n", u"line 2 is damaged: invalid UTF-8 at byte 11"},
        {"an empty name", Header() + named(R"("")"), u"line 2 is damaged: the name is empty"},
        // The system takes a name up to its NUL: /tmp/nul/a, a file the journal does not name.
        {"a NUL in a name", Header() + named(R"("/tmp/nul/a\u0000/x")"), u"line 2 is damaged: the name holds a NUL"},
        {"a NUL in a name of version 1", Header("linux", "1") + "{\"name\":\"/tmp/nul/a\\u0000/x\"," + v1Times + "}\n",
         u"line 2 is damaged: the name holds a NUL"},
        {"a NUL in a Windows name", Header("windows") + "{\"name\":\"C:\\\\a\\u0000\",\"volume\":1,\"file\":2," + times + "}\n",
         u"line 2 is damaged: the name holds a NUL", "windows"},
        {"a relative name", Header() + named(R"("tmp/a")"), u"line 2 is damaged: the name is not absolute"},
        {"a relative name of version 1", Header("linux", "1") + "{\"name\":\"a.txt\"," + v1Times + "}\n",
         u"line 2 is damaged: the name is not absolute"},
        {"a Windows name relative to a drive", Header("windows") + named(R"("C:a.txt")"),
         u"line 2 is damaged: the name is not absolute", "windows"},
        {"a Windows name from the drive's root", Header("windows") + named(R"("\\a.txt")"),
         u"line 2 is damaged: the name is not absolute", "windows"},
        {"a Linux name of a Windows journal", Header("windows") + named(R"("/tmp/a")"),
         u"line 2 is damaged: the name is not absolute", "windows"},
        {"a surrogate that is no byte", Header() + named(R"("/tmp/\ud800")"),
         u"line 2 is damaged: the name is no byte string of a file name"},
        {"escapes that are UTF-8", Header() + named(R"("/tmp/\udcc3\udca9")"),
         u"line 2 is damaged: the name is no byte string of a file name"},
        {"no identity", Header() + named(R"("/a")", ""), u"line 2 is damaged: the field \"volume\" is missing"},
        {"an identity beyond 64 bits", Header() + named(R"("/a")", R"("volume":1,"file":18446744073709551616,)"),
         u"line 2 is damaged: the field \"file\" is not a whole number of 64 bits"},
        {"a negative identity", Header() + named(R"("/a")", R"("volume":-1,"file":2,)"),
         u"line 2 is damaged: the field \"volume\" is not a whole number of 64 bits"},
        {"an identity with a fraction", Header() + named(R"("/a")", R"("volume":1,"file":2.0,)"),
         u"line 2 is damaged: the field \"file\" is not a whole number of 64 bits"},
        {"an identity as text", Header() + named(R"("/a")", R"("volume":"1","file":2,)"),
         u"line 2 is damaged: the field \"volume\" is not a whole number of 64 bits"},
        {"a closing line first", Header() + R"({"kept":{"lastWrite":"2020-09-13T12:26:40.000000000Z"}})" "\n" + entry,
         u"line 2 is damaged: it closes no entry"},
        {"two closing lines", Header() + entry + JournalNotWrittenLine(), u"line 4 is damaged: it closes no entry"},
        {"a kept timestamp not written", Header() + ahead +
             R"({"kept":{"lastWrite":"2020-09-13T12:26:40.000000000Z","creation":"2020-09-13T12:26:40.000000000Z"}})" "\n",
         u"line 3 is damaged: kept: the field \"creation\" names a timestamp not written"},
        {"a written timestamp not kept", Header() + ahead + R"({"kept":{}})" "\n",
         u"line 3 is damaged: kept: the field \"lastWrite\" is missing"},
        {"a closing line with more", Header() + ahead + R"({"kept":{"lastWrite":"2020-09-13T12:26:40.000000000Z"},"x":1})" "\n",
         u"line 3 is damaged: the field \"x\" is not one of this version"},
        {"not written, said falsely", Header() + ahead + R"({"notWritten":false})" "\n",
         u"line 3 is damaged: it is neither an entry nor a closing line"},
        {"a damaged line before the cut", Header() + "{oops}\n" + entry.substr(0, 20),
         u"line 2 is damaged: a member name is missing at byte 2"},
        {"a cut-off line of version 1 with no entry before it", Header("linux", "1") + entry.substr(0, 20),
         u"line 2 is damaged: a string is not closed at byte 21"},
    };
    for (const Case& c : cases) {
        const JournalReading reading = ReadJournal(c.text, Utf8ToUtf16(c.system));
        ASSERT_TRUE(reading.refusal) << c.what;
        EXPECT_EQ(*reading.refusal, c.refusal) << c.what;
        // The reader returns no partial result: a refusal always comes with an empty list of
        // entries.
        EXPECT_TRUE(reading.entries.empty()) << c.what;
    }
}

// Version 1 wrote a file's line after changing it: a cut-off last line names a file that
// may keep its new dates.
TEST(JournalReading, LeavesOutACutOffLastLineOfVersionOneWithAWarning) {
    // One whole version 1 line, newline included. Taking its first 40 bytes gives a last line cut
    // off while it was being written.
    const std::string entry = R"({"name":"/tmp/a","lastWrite":{"before":"2017-07-14T02:40:00.765432103Z","written":"2020-09-13T12:26:41.000000000Z","kept":"2020-09-13T12:26:40.000000000Z"}})" "\n";
    const JournalReading reading = ReadJournal(Header("linux", "1") + entry + entry.substr(0, 40), u"linux");
    ASSERT_FALSE(reading.refusal);
    EXPECT_EQ(reading.entries.size(), 1u);
    EXPECT_EQ(reading.warning,
              u"line 3, the last, is cut off and was left out; the file it names may keep its new dates");
    // A complete last line that only lacks its line end is no cut.
    const JournalReading whole = ReadJournal(Header("linux", "1") + entry + entry.substr(0, entry.size() - 1), u"linux");
    EXPECT_EQ(whole.entries.size(), 2u);
    EXPECT_EQ(whole.warning, u"");
}

// Version 2 writes a file's line before changing it: a line cut off while it was written
// announced a change that never happened, or closed one that its entry line already holds.
TEST(JournalReading, LeavesOutACutOffLastLineOfVersionTwoQuietly) {
    const StartRecordEntry a = Entry(u"/tmp/a");
    const StartRecordEntry b = Entry(u"/tmp/b");
    // a with no kept LastWrite: what the reader gives when an ahead line arrived but its closing
    // line did not.
    StartRecordEntry aUnknown = a;
    aUnknown.Time(Timestamp::LastWrite).kept.reset();
    const std::string ahead = JournalAheadLine(a);
    const std::string kept = JournalKeptLine(a);
    struct Case {
        const char* what;
        std::string text;
        std::vector<StartRecordEntry> entries;
    };
    // A cut ahead line drops only its own entry. A cut closing line leaves its entry with kept
    // unknown. A closing line that lacks only its newline still counts. Trailing zero bytes, like
    // those a run that died leaves on disk, are ignored after whole lines or cut lines.
    const Case cases[] = {
        {"the first entry line cut", Header() + ahead.substr(0, 30), {}},
        {"an entry line cut", Header() + Lines(a) + JournalAheadLine(b).substr(0, 50), {a}},
        {"a closing line cut", Header() + ahead + kept.substr(0, 20), {aUnknown}},
        {"a closing line cut before its line end", Header() + ahead + kept.substr(0, kept.size() - 1), {a}},
        // A journal its run never closed ends in the zero bytes of the space reserved for it.
        {"zero bytes after whole lines", Header() + Lines(a) + std::string(4096, '\0'), {a}},
        {"zero bytes after a closing line never written", Header() + ahead + std::string(70, '\0'), {aUnknown}},
        {"zero bytes after an entry line cut", Header() + Lines(a) + JournalAheadLine(b).substr(0, 50) + std::string(9, '\0'), {a}},
    };
    for (const Case& c : cases) {
        const JournalReading reading = ReadJournal(c.text, u"linux");
        ASSERT_FALSE(reading.refusal) << c.what << ": " << Utf8(*reading.refusal);
        EXPECT_EQ(reading.entries, c.entries) << c.what;
        // Unlike version 1, a cut version 2 line gives no warning, because its ahead line was
        // written before the file changed.
        EXPECT_EQ(reading.warning, u"") << c.what;
    }
}

}  // namespace
}  // namespace kalvon
