/*
 * Runs RunCli in-process. Arguments are turned into UTF-16, its output and error streams go to
 * string streams, and file calls go either to the system file system or to a wrapper. The CliRun
 * fixture holds a fixed local offset, fixed locale formats and a temporary folder. MakeFile dates
 * a file by subtracting that offset from a local time, and Written applies the same conversion to
 * expected values, so both sides agree. The tests cover previews, --apply, seeded random runs,
 * dropped list entries, lists from --files and standard input, and exit statuses. FailingSetTimes
 * fails one file's writes and counts timing passes and local conversions.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "cli/cli_run.h"
#include "cli_test_support.h"
#include "dates/random_generator.h"
#include "platform/call_result.h"
#include "platform/file_system.h"
#include "platform/file_time.h"

namespace kalvon::cli {
namespace {

using clitest::FileTimes;
using clitest::LocalTicks;
using clitest::ReadTimes;
using clitest::TicksPerSecond;

// Holds the exit status and both streams of one RunCli call. The status starts at -1, and Run
// always overwrites it.
struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text) {
    // getline splits on '\n' and drops it, so a final line end adds no empty line and an empty
    // text gives no lines.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class CliRun : public ::testing::Test {
protected:
    // A file dated at a local time, as the program reads it with the fixed offset.
    void MakeFile(const std::string& name, std::int64_t localTicks) {
        // The file is stored in UTC: the local ticks less the fixture offset's Ticks(). Both times
        // passed to SetTimes get that same value.
        const auto p = folder_.Write(name);
        const std::int64_t utc = localTicks - offset_.Ticks();
        clitest::SetTimes(p, utc, utc);
    }
    // The list file, one name per line.
    void MakeList(const std::vector<std::string>& names) {
        std::string text;
        // The list uses CRLF line ends, so the names are found only if the list reader strips the
        // "\r".
        for (const std::string& n : names) text += n + "\r\n";
        folder_.Write("list.txt", text);
    }
    FileTimes Times(const std::string& name) const { return ReadTimes(folder_.Path() / name); }
    // What a file holds after it received a local time.
    std::int64_t Written(std::int64_t localTicks) const { return localTicks - offset_.Ticks(); }

    // RunCli is given the system file system unless a test passes a wrapper such as
    // FailingSetTimes.
    RunResult Run(const std::vector<std::string>& args,
                  platform::FileSystem& files = platform::SystemFileSystem()) {
        std::vector<std::u16string> arguments;
        for (const std::string& a : args) arguments.push_back(U16(a));
        std::ostringstream out;
        std::ostringstream err;
        RunResult r;
        r.status = RunCli(arguments, out, err, files);
        r.out = out.str();
        r.err = err.str();
        return r;
    }

    clitest::FixedLocalOffset offset_;
    clitest::FixedLocaleFormats formats_;
    clitest::TempFolder folder_;
};

// Four files dated in 2016, among them the end of February in a leap year and the 31st.
class DatedFiles : public CliRun {
protected:
    // Covers a leap day, the last day of the year and the 31st of January, so a shift of day,
    // month or year has to handle day limits.
    void SetUp() override {
        MakeFile("a.txt", LocalTicks(2016, 3, 15, 10, 20, 30));
        MakeFile("b.txt", LocalTicks(2016, 2, 29, 23, 59, 59));
        MakeFile("c.txt", LocalTicks(2016, 12, 31, 0, 0, 1));
        MakeFile("d.txt", LocalTicks(2016, 1, 31, 12, 0, 0));
        MakeList({"a.txt", "b.txt", "c.txt", "d.txt"});
    }
};

// With --days 1,1 (start 1, step 1), entry i gets day 1 + i: a gets the 1st and d the 4th. The
// month, year and time stay the same. Lines are numbered from 1 in list order.
TEST_F(DatedFiles, JsonShowsEachEntrysDateOnDayOneAdvancedByItsIndex) {
    const RunResult r = Run({"--format", "json", "list.txt", "--days", "1,1"});
    EXPECT_EQ(r.status, ExitDone);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "[\n"
              R"(  {"name": "a.txt", "line": 1, "old": "15.03.2016 10:20:30", "new": "01.03.2016 10:20:30", "old_iso": "2016-03-15T10:20:30", "new_iso": "2016-03-01T10:20:30"},)" "\n"
              R"(  {"name": "b.txt", "line": 2, "old": "29.02.2016 23:59:59", "new": "02.02.2016 23:59:59", "old_iso": "2016-02-29T23:59:59", "new_iso": "2016-02-02T23:59:59"},)" "\n"
              R"(  {"name": "c.txt", "line": 3, "old": "31.12.2016 00:00:01", "new": "03.12.2016 00:00:01", "old_iso": "2016-12-31T00:00:01", "new_iso": "2016-12-03T00:00:01"},)" "\n"
              R"(  {"name": "d.txt", "line": 4, "old": "31.01.2016 12:00:00", "new": "04.01.2016 12:00:00", "old_iso": "2016-01-31T12:00:00", "new_iso": "2016-01-04T12:00:00"})" "\n"
              "]\n");
    // A preview writes nothing.
    EXPECT_EQ(Times("a.txt").lastWrite, Written(LocalTicks(2016, 3, 15, 10, 20, 30)));
}

// ISO dates have four-digit years whatever the locale's short date shows.
TEST_F(DatedFiles, IsoDatesAreTheSameInTableAndTsvWhateverTheLocale) {
    // Sets the shared locale's short date to a two-digit year, which --date-format iso must
    // override. The new list holds only a and d, so -Y 2100 gives them 2100 and 2101.
    LocaleFormats.ShortDateFormat = u"dd.mm.yy";
    MakeList({"a.txt", "d.txt"});
    const RunResult table = Run({"list.txt", "-Y", "2100", "--date-format", "iso"});
    EXPECT_EQ(table.status, ExitDone) << table.err;
    // Both names are 5 characters, so the name column is 5 wide plus the two-space gap.
    EXPECT_EQ(Lines(table.out).at(0), "Filename  Old date             New date");
    EXPECT_EQ(Lines(table.out).at(1), "a.txt     2016-03-15 10:20:30  2100-03-15 10:20:30");
    EXPECT_EQ(Lines(table.out).at(2), "d.txt     2016-01-31 12:00:00  2101-01-31 12:00:00");
    const RunResult tsv = Run({"list.txt", "-Y", "2100", "--date-format=iso", "--format", "tsv"});
    EXPECT_EQ(Lines(tsv.out).at(2), "d.txt\t2016-01-31 12:00:00\t2101-01-31 12:00:00");
    // The locale's form stays the default.
    EXPECT_EQ(Lines(Run({"list.txt", "-Y", "2100"}).out).at(1), "a.txt     15.03.16 10:20:30  15.03.00 10:20:30");
}

// --seconds 0,1 numbers the seconds 0 to 3 down the list, while --days 1,1 numbers the days 1 to
// 4. After --apply, both date columns hold the times read back from the files.
TEST_F(DatedFiles, ApplyWritesThePreviewedDatesAndShowsThemReadBack) {
    const RunResult r = Run({"list.txt", "--days", "1,1", "--seconds", "0,1", "--apply", "--format", "tsv"});
    EXPECT_EQ(r.status, ExitDone);
    // One line, naming the journal that takes the run back.
    EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
    // rfind with position 0 checks only the prefix, since the journal name after it varies from
    // run to run.
    EXPECT_EQ(r.err.rfind("kalvon-cli: 4 written, 0 failed, 0 unchanged; journal: ", 0), 0u) << r.err;
    EXPECT_EQ(r.out,
              "Filename\tOld date\tNew date\tResult\n"
              "a.txt\t01.03.2016 10:20:00\t01.03.2016 10:20:00\twritten\n"
              "b.txt\t02.02.2016 23:59:01\t02.02.2016 23:59:01\twritten\n"
              "c.txt\t03.12.2016 00:00:02\t03.12.2016 00:00:02\twritten\n"
              "d.txt\t04.01.2016 12:00:03\t04.01.2016 12:00:03\twritten\n");
    EXPECT_EQ(Times("a.txt").lastWrite, Written(LocalTicks(2016, 3, 1, 10, 20, 0)));
    EXPECT_EQ(Times("b.txt").lastWrite, Written(LocalTicks(2016, 2, 2, 23, 59, 1)));
    EXPECT_EQ(Times("c.txt").lastWrite, Written(LocalTicks(2016, 12, 3, 0, 0, 2)));
    EXPECT_EQ(Times("d.txt").lastWrite, Written(LocalTicks(2016, 1, 4, 12, 0, 3)));
}

// With -Y 2004,-1, a gets 2004 and b 2003. With --access, only the last-access time is written,
// and the last-write time before and after is the same.
TEST_F(DatedFiles, ApplyWritesOnlyTheChosenTimestamps) {
    const FileTimes before = Times("a.txt");
    const RunResult r = Run({"list.txt", "-Y", "2004,-1", "--access", "--apply", "--format", "tsv"});
    EXPECT_EQ(r.status, ExitDone) << r.err;
    const FileTimes after = Times("a.txt");
    EXPECT_EQ(after.lastWrite, before.lastWrite);
    EXPECT_EQ(after.lastAccess, Written(LocalTicks(2004, 3, 15, 10, 20, 30)));
    // February 29, 2004 a year back: the day is clamped to the 28th.
    EXPECT_EQ(Times("b.txt").lastAccess, Written(LocalTicks(2003, 2, 28, 23, 59, 59)));
    // The old dates read back are the unchanged last-write times.
    EXPECT_EQ(Lines(r.out).at(1), "a.txt\t15.03.2016 10:20:30\t15.03.2004 10:20:30\twritten");
}

// --apply runs the whole recode before writing anything. The failure at c.txt therefore leaves a
// and b untouched, even though they come first, and standard output stays empty.
TEST_F(DatedFiles, AFailingPassWritesNothingAndNamesTheEntry) {
    // April has no 31st: the month recode fails at c.txt (entry 2), after two entries.
    const std::map<std::string, FileTimes> before{
        {"a.txt", Times("a.txt")}, {"b.txt", Times("b.txt")}, {"c.txt", Times("c.txt")}};
    const RunResult r = Run({"list.txt", "--months", "4", "--days", "30", "--apply"});
    EXPECT_EQ(r.status, ExitReported);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "'2016.4.31 0:0:1.0' is not a valid date and time: c.txt\n");
    for (const auto& [name, times] : before) EXPECT_EQ(Times(name).lastWrite, times.lastWrite) << name;
}

// Two runs with the same seed must print the same output. The test then repeats the draws itself
// from the state the seed gives.
TEST_F(CliRun, ASeededRandomRunDrawsAsTheWindowDoesFromThatState) {
    MakeFile("a.txt", LocalTicks(2016, 3, 15, 10, 20, 30));
    MakeFile("b.txt", LocalTicks(2016, 2, 28, 23, 59, 59));
    MakeFile("c.txt", LocalTicks(2016, 12, 1, 0, 0, 1));
    MakeList({"a.txt", "b.txt", "c.txt"});
    const std::vector<std::string> args{"list.txt", "--random", "--seed", "4294967298",
                                        "-Y", "2003,5", "-H", "0,23", "--format", "json"};
    const RunResult first = Run(args);
    ASSERT_EQ(first.status, ExitDone) << first.err;
    EXPECT_EQ(Run(args).out, first.out);

    // One draw per checked component, entry after entry, from the seed's low 32 bits.
    SetRandomState(2);
    const std::vector<std::string> lines = Lines(first.out);
    const char* const ownDates[] = {"-03-15T%02d:20:30", "-02-28T%02d:59:59", "-12-01T%02d:00:01"};
    // For each entry, the year is drawn before the hour. RandomBelow(6) covers 2003 to 2008 and
    // RandomBelow(24) covers hours 0 to 23, and the other parts of each file's own date stay as
    // they were.
    for (std::size_t i = 0; i < 3; ++i) {
        const int year = 2003 + RandomBelow(6);
        const int hour = RandomBelow(24);
        char date[32];
        std::snprintf(date, sizeof date, ownDates[i], hour);
        const std::string expected = "\"new_iso\": \"" + std::to_string(year) + date + "\"";
        EXPECT_NE(lines.at(i + 1).find(expected), std::string::npos)
            << lines.at(i + 1) << " lacks " << expected;
    }
}

// A missing file, an empty line and a folder are each reported on the error stream and left out of
// the table. Because something was reported, the status is ExitReported even though a.txt is
// listed.
TEST_F(CliRun, UnreadableEntriesAreReportedAndDropped) {
    MakeFile("a.txt", LocalTicks(2016, 2, 6, 7, 8, 9));
    std::filesystem::create_directory(folder_.Path() / "dir");
    MakeList({"missing.txt", "a.txt", "", "dir"});
    const RunResult r = Run({"list.txt"});
    EXPECT_EQ(r.status, ExitReported);
    EXPECT_EQ(r.out,
              "Filename  Old date             New date\n"
              "a.txt     06.02.2016 07:08:09  06.02.2016 07:08:09\n");
    const std::vector<std::string> reports = Lines(r.err);
    ASSERT_EQ(reports.size(), 3u) << r.err;
    // The window's words; its two line breaks before the system's text become ": ".
    EXPECT_EQ(reports[0].rfind("Error opening missing.txt: ", 0), 0u) << reports[0];
    // Something has to follow the prefix: the system's own text for the error.
    EXPECT_GT(reports[0].size(), std::string("Error opening missing.txt: ").size());
    EXPECT_EQ(reports[1].rfind("Error opening : ", 0), 0u) << reports[1];
    EXPECT_EQ(reports[2].rfind("Error opening dir: ", 0), 0u) << reports[2];
}

// After --apply a script sees every line of its list: the rows with what became of them,
// the lines dropped at load with why, each with its line; the summary counts them all.
TEST_F(CliRun, ApplyGivesEveryLineOfTheListItsResult) {
    // -D 1,0 (day 1, step 0) gives every entry the 1st. same.txt already holds February 1, so it
    // comes out unchanged.
    MakeFile("a.txt", LocalTicks(2016, 2, 6, 7, 8, 9));
    MakeFile("b.txt", LocalTicks(2016, 2, 6, 7, 8, 9));
    MakeFile("same.txt", LocalTicks(2016, 2, 1, 7, 8, 9));
    std::filesystem::create_directory(folder_.Path() / "dir");
    MakeList({"a.txt", "missing.txt", "dir", "b.txt", "same.txt"});
    const RunResult r = Run({"list.txt", "-D", "1,0", "--apply", "--format", "json"});
    EXPECT_EQ(r.status, ExitReported);
    const std::vector<std::string> rows = Lines(r.out);
    // Seven lines: the opening bracket, five entries and the closing bracket.
    ASSERT_EQ(rows.size(), 7u) << r.out;
    // before_iso is the time the file held before the write, with nine digits of fraction.
    const std::string before = R"("before_iso": "2016-02-06T07:08:09.000000000")";
    EXPECT_EQ(rows[1], R"(  {"name": "a.txt", "line": 1, "old": "01.02.2016 07:08:09", "new": "01.02.2016 07:08:09", )"
                       R"("old_iso": "2016-02-01T07:08:09", "new_iso": "2016-02-01T07:08:09", "result": "written", )" +
                           before + "},");
    // A line dropped at load has only its name, its line, "failed" and the error; it has no dates.
    EXPECT_EQ(rows[2].rfind(R"(  {"name": "missing.txt", "line": 2, "result": "failed", "error": "Error opening missing.txt: )", 0), 0u) << rows[2];
    EXPECT_EQ(rows[3].rfind(R"(  {"name": "dir", "line": 3, "result": "failed", "error": "Error opening dir: )", 0), 0u) << rows[3];
    EXPECT_NE(rows[4].find(R"("line": 4, )"), std::string::npos) << rows[4];
    EXPECT_NE(rows[4].find(R"("result": "written")"), std::string::npos) << rows[4];
    // A file that already held the date it was given.
    EXPECT_NE(rows[5].find(R"("line": 5, )"), std::string::npos) << rows[5];
    EXPECT_NE(rows[5].find(R"("result": "unchanged")"), std::string::npos) << rows[5];
    // The two dropped lines count as failed, and the unchanged file counts on its own.
    EXPECT_EQ(Lines(r.err).back().rfind("kalvon-cli: 2 written, 2 failed, 1 unchanged; journal: ", 0), 0u) << r.err;
    EXPECT_EQ(Times("a.txt").lastWrite, Written(LocalTicks(2016, 2, 1, 7, 8, 9)));
    EXPECT_EQ(Times("b.txt").lastWrite, Written(LocalTicks(2016, 2, 1, 7, 8, 9)));

    // The table and TSV gain the Result column.
    MakeFile("a.txt", LocalTicks(2016, 2, 6, 7, 8, 9));
    // a.txt was reset to February 6, so it is written again. b.txt kept February 1 from the first
    // run, so it is now unchanged.
    const RunResult table = Run({"list.txt", "-D", "1,0", "--apply"});
    EXPECT_EQ(Lines(table.out).at(0), "Filename  Old date             New date             Result");
    EXPECT_EQ(Lines(table.out).at(1), "a.txt     01.02.2016 07:08:09  01.02.2016 07:08:09  written");
    EXPECT_EQ(Lines(table.out).at(2), "b.txt     01.02.2016 07:08:09  01.02.2016 07:08:09  unchanged");
}

// --files and "-" give the plan the list file gives; a photo given as LISTFILE is named
// as what it is.
TEST_F(CliRun, FilesAndStandardInputAreListsToo) {
    MakeFile("a.txt", LocalTicks(2016, 2, 6, 7, 8, 9));
    MakeFile("b.txt", LocalTicks(2016, 3, 6, 7, 8, 9));
    MakeList({"b.txt", "a.txt"});
    const RunResult fromList = Run({"list.txt", "-D", "1,1", "--format", "json"});
    EXPECT_EQ(fromList.status, ExitDone) << fromList.err;
    // Gives the same names in the same order through --files. Identical JSON means the line
    // numbers match too.
    EXPECT_EQ(Run({"-D", "1,1", "--format", "json", "--files", "b.txt", "a.txt"}).out, fromList.out);
    std::istringstream in("b.txt\na.txt\n");
    std::ostringstream out;
    std::ostringstream err;
    // "-" reads the list from the stream passed as RunCli's last argument, in place of a file.
    EXPECT_EQ(RunCli({u"-D", u"1,1", u"--format", u"json", u"-"}, out, err, platform::SystemFileSystem(), in), ExitDone);
    EXPECT_EQ(out.str(), fromList.out);

    const std::string hint = "LISTFILE is a text file naming the files, one per line; to name files directly, use --files";
    // Each file starts with the bytes of a format that is not text. The std::string(pointer,
    // length) form keeps embedded NUL bytes.
    const struct {
        const char* name;
        std::string bytes;
    } notLists[] = {
        {"photo.jpg", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10)},
        {"photo.png", "\x89PNG\r\n\x1a\n"},
        {"clip.mp4", std::string("\0\0\0\x18" "ftypmp42", 12)},
        {"program", std::string("\x7F" "ELF\x02\x01\x01\0", 8)},
    };
    for (const auto& c : notLists) {
        folder_.Write(c.name, c.bytes);
        const RunResult r = Run({"-M", "0,1", c.name});
        EXPECT_EQ(r.status, ExitUsage) << c.name;
        // The first error line names the file and adds the hint about --files, and the status is
        // ExitUsage.
        EXPECT_EQ(Lines(r.err).at(0), "kalvon-cli: " + std::string(c.name) + " looks like no list file. " + hint);
    }
    // A UTF-16 list holds NUL bytes and is a list.
    folder_.Write("utf16.txt", std::string("\xFF\xFE" "a\0.\0t\0x\0t\0", 12));
    // ExitDone shows the UTF-16 list was read as a list and its entry loaded.
    EXPECT_EQ(Run({"utf16.txt"}).status, ExitDone);
}

TEST_F(CliRun, NamesAreShownRelativeToTheCurrentDirectory) {
    std::filesystem::create_directory(folder_.Path() / "sub");
    MakeFile("sub/b.txt", LocalTicks(2016, 2, 6, 7, 8, 9));
    const std::string sep(1, static_cast<char>(std::filesystem::path::preferred_separator));
    // The folder itself, written with a final separator, is no entry.
    const std::string sub = (folder_.Path() / "sub").string() + sep;
    MakeList({sub + "b.txt", sub});
    const RunResult r = Run({"list.txt", "--format", "tsv"});
    EXPECT_EQ(r.status, ExitDone) << r.err;
    // TSV writes a backslash, the Windows separator, as "\\".
    const std::string shownSep = sep == "\\" ? "\\\\" : sep;
    // The absolute path written in the list is shown relative to the current directory, as "sub",
    // a separator and "b.txt".
    EXPECT_EQ(Lines(r.out).at(1), "sub" + shownSep + "b.txt\t06.02.2016 07:08:09\t06.02.2016 07:08:09");
}

TEST_F(CliRun, NoFileLeftEndsWithTheWindowsMessage) {
    MakeList({"missing.txt"});
    // The only entry is dropped at load, so nothing is left to date: standard output is empty and
    // the window's closing message is the last error line.
    const RunResult r = Run({"list.txt", "-D", "1", "--apply"});
    EXPECT_EQ(r.status, ExitReported);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Lines(r.err).back(), "No file could be added. Exiting.");
}

// Fails SetTimes for one file; everything else goes to the system. Counts the passes and
// the local conversions made outside one.
class FailingSetTimes final : public platform::FileSystem {
public:
    // Remembers each handle's name when it opens, so SetTimes can tell the failing file from the
    // others by name alone.
    explicit FailingSetTimes(std::u16string name) : failing_(std::move(name)) {}
    platform::CallResult Open(std::u16string_view name, platform::OpenMode mode,
                              platform::FileHandle& handle) override {
        const platform::CallResult r = real_.Open(name, mode, handle);
        if (r) names_[handle] = std::u16string(name);
        return r;
    }
    void Close(platform::FileHandle handle) override { real_.Close(handle); }
    platform::CallResult GetTimes(platform::FileHandle h, platform::FileTime* c,
                                  platform::FileTime* a, platform::FileTime* w) override {
        return real_.GetTimes(h, c, a, w);
    }
    platform::CallResult SetTimes(platform::FileHandle h, const platform::FileTime* c,
                                  const platform::FileTime* a, const platform::FileTime* w) override {
        // operator[] gives an empty name for a handle it never saw, so such a handle is forwarded.
        // Close does not erase an entry; a handle value that is reused is renamed at its next
        // successful Open.
        if (names_[h] == failing_) return platform::CallResult::Failure(5);
        return real_.SetTimes(h, c, a, w);
    }
    platform::CallResult FileTimeToLocal(platform::FileTime u, platform::FileTime& l) override {
        // Counts each conversion made while no pass is open. A nonzero count means a run changed
        // the offset it uses between its start and a later read or write.
        if (passDepth_ == 0) ++conversionsOutsidePass;
        return real_.FileTimeToLocal(u, l);
    }
    platform::CallResult LocalToFileTime(platform::FileTime l, platform::FileTime& u) override {
        if (passDepth_ == 0) ++conversionsOutsidePass;
        return real_.LocalToFileTime(l, u);
    }
    void BeginPass() override {
        // passDepth_ tracks nesting, and only a pass that opens from depth 0 counts, so nested
        // BeginPass calls count once.
        if (passDepth_++ == 0) ++outerPasses;
        real_.BeginPass();
    }
    void EndPass() override {
        --passDepth_;
        real_.EndPass();
    }
    platform::CallResult FileTimeToCalendar(platform::FileTime t, SystemTime& c) override {
        return real_.FileTimeToCalendar(t, c);
    }
    platform::CallResult CalendarToFileTime(const SystemTime& c, platform::FileTime& t) override {
        return real_.CalendarToFileTime(c, t);
    }
    bool FindLastWriteTime(std::u16string_view name, platform::FileTime& w) override {
        return real_.FindLastWriteTime(name, w);
    }
    platform::CallResult CreateNewFile(std::u16string_view name, platform::FileHandle& h) override {
        return real_.CreateNewFile(name, h);
    }
    platform::CallResult AppendToFile(platform::FileHandle h, std::string_view bytes) override {
        return real_.AppendToFile(h, bytes);
    }
    platform::CallResult FlushToDisk(platform::FileHandle h) override { return real_.FlushToDisk(h); }

    // The tests read these two counts after a run.
    int outerPasses = 0;
    int conversionsOutsidePass = 0;

private:
    int passDepth_ = 0;
    // Every call this class does not change goes here.
    platform::FileSystem& real_ = platform::SystemFileSystem();
    std::map<platform::FileHandle, std::u16string> names_;
    std::u16string failing_;
};

// SetTimes fails for b.txt only. a, c and d are still written, and the error stream holds b's
// error followed by the summary.
TEST_F(DatedFiles, AFileThatCannotBeWrittenIsReportedAndTheOthersGoOn) {
    FailingSetTimes files(u"b.txt");
    const RunResult r = Run({"list.txt", "-D", "1,0", "--apply", "--format", "tsv"}, files);
    EXPECT_EQ(r.status, ExitReported);
    EXPECT_EQ(Lines(r.err).size(), 2u) << r.err;
    EXPECT_EQ(r.err.rfind("Error setting time of b.txt: ", 0), 0u) << r.err;
    EXPECT_EQ(Lines(r.err).at(1).rfind("kalvon-cli: 3 written, 1 failed, 0 unchanged; journal: ", 0), 0u) << r.err;
    // The row keeps the date the file still holds, and says why it was not written.
    EXPECT_EQ(Lines(r.out).at(2).rfind("b.txt\t29.02.2016 23:59:59\t01.02.2016 23:59:59\tfailed: Error setting time of b.txt: ", 0), 0u)
        << Lines(r.out).at(2);
    EXPECT_EQ(Times("b.txt").lastWrite, Written(LocalTicks(2016, 2, 29, 23, 59, 59)));
    EXPECT_EQ(Times("c.txt").lastWrite, Written(LocalTicks(2016, 12, 1, 0, 0, 1)));
}

// Reading, writing and reading back all take the one offset the run found at its start.
TEST_F(DatedFiles, ARunTakesTheLocalOffsetOnce) {
    // No listed file has this name, so no write fails; the wrapper only counts.
    FailingSetTimes files(u"none of the listed");
    const RunResult r = Run({"list.txt", "-D", "1,0", "--apply"}, files);
    EXPECT_EQ(r.status, ExitDone) << r.err;
    // Reading, writing and reading back all happen within one outer pass, with no conversion
    // outside it.
    EXPECT_EQ(files.outerPasses, 1);
    EXPECT_EQ(files.conversionsOutsidePass, 0);
}

// An empty errStart checks the status alone: substr(0, 0) is always empty.
TEST_F(CliRun, ExitStatusesOfTheCommandLineItself) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string errStart;
    };
    const Case cases[] = {
        {{}, ExitUsage, "kalvon-cli: no list file given\nTry 'kalvon-cli --help'.\n"},
        {{"list.txt", "-D", "0"}, ExitUsage, "kalvon-cli: -D: START must lie within 1 to 31, not 0\n"},
        // A kalvon-cli user is told in the words of a command line, not of a Button Bar.
        {{"nothere.txt"}, ExitUsage, "kalvon-cli: cannot read nothere.txt: "},
        {{"--help"}, ExitDone, ""},
        {{"--version"}, ExitDone, ""},
    };
    // list.txt exists, so the -D 0 case can fail only on its option, and only nothere.txt is
    // missing.
    folder_.Write("list.txt");
    for (const Case& c : cases) {
        const RunResult r = Run(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.err.substr(0, c.errStart.size()), c.errStart);
    }
    // --help writes its usage to standard output.
    EXPECT_EQ(Run({"--help"}).out.rfind("Usage: kalvon-cli [options] LISTFILE\n", 0), 0u);
    EXPECT_EQ(Run({"--version"}).out, "kalvon-cli (Kalvon Viduv) 1.1.4\n"
                                      "Copyright (c) 2026 The Kalvon Viduv developers\n"
                                      "MIT License: free to use, change and share; no warranty. See LICENSE.\n");
}

#ifndef _WIN32
// The FIFO has no writer, so a read of it would block. The test ends only if the program checks
// the file's type and refuses it first.
TEST_F(CliRun, AListFileThatIsAPipeEndsWithTheListErrorAtOnce) {
    // Nobody writes to it: reading it would wait for ever.
    const std::u16string fifo = U16((folder_.Path() / "list.fifo").string());
    // Creates the FIFO with 0600 permissions, readable and writable by its owner only.
    ASSERT_EQ(::mkfifo(Utf16ToUtf8(fifo).c_str(), 0600), 0);
    const RunResult r = Run({"list.fifo"});
    EXPECT_EQ(r.status, ExitUsage);
    EXPECT_EQ(r.err, "kalvon-cli: cannot read list.fifo: It is a pipe, socket or device, not a file\n");
    EXPECT_EQ(r.out, "");
}

// Asking for --creation where the system cannot set it fails as a usage error with ExitUsage,
// before any file is written, so a.txt keeps its date.
TEST_F(DatedFiles, CreationIsAUsageErrorWhereTheSystemCannotSetIt) {
    const RunResult r = Run({"list.txt", "-D", "1", "--creation", "--apply"});
    EXPECT_EQ(r.status, ExitUsage);
    EXPECT_EQ(Lines(r.err).at(0), "kalvon-cli: --creation: this system cannot set the creation time of files");
    EXPECT_EQ(Times("a.txt").lastWrite, Written(LocalTicks(2016, 3, 15, 10, 20, 30)));
}
#endif

}  // namespace
}  // namespace kalvon::cli
