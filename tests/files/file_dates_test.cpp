/*
 * Tests reading a file's last-write time as a local date-time and writing new dates onto files,
 * both on the real file system and through a faultable one. The faultable one fails chosen steps
 * and counts open handles, passes and calls. The fixture builds a list of entries with one fake
 * row each. Start runs ApplyNewDates, which writes each row's new date, and then RefreshOldDates,
 * which rereads each file's date into its row's old value and text. The tests pin exact report
 * texts and check that a failure leaves its file and row as they were, does not stop later
 * entries, and leaves no handle open. They also cover how dates are rounded, cut and bounded, and
 * platform cases for read-only, unreadable and held-open files.
 */
#include "files/file_dates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "files/file_base_dates.h"
#include "files/file_list.h"
#include "files/system_error.h"
#include "files_test_support.h"

#ifndef _WIN32
#include <grp.h>
#include <sys/wait.h>
#endif

namespace kalvon {
namespace {

using testing::FaultableFileSystem;
using testing::FakeRow;
using testing::LocalDate;
using testing::ReadBytes;
using testing::ReadTimesByName;
using testing::RecordingMessages;
using testing::SetTimesByName;
using testing::TempFolder;
using testing::UnixTicks;
using testing::VectorRows;

#ifdef _WIN32
// Wine has texts of its own for these codes, so they are named by their codes here.
const std::u16string NotFoundText = SystemErrorText(ERROR_FILE_NOT_FOUND);
// An empty name gives the path-not-found code, while a missing file gives the file-not-found code;
// the directory, read-only and code-5 texts below all come from the same access-denied code.
const std::u16string EmptyNameText = SystemErrorText(ERROR_PATH_NOT_FOUND);
const std::u16string DirectoryText = SystemErrorText(ERROR_ACCESS_DENIED);
const std::u16string ReadOnlyText = SystemErrorText(ERROR_ACCESS_DENIED);
const std::u16string SharingText = SystemErrorText(ERROR_SHARING_VIOLATION);
// The faultable file system is armed with code 5 below, which on Windows is the access-denied
// code, so its reports end in this text.
const std::u16string Code5Text = SystemErrorText(ERROR_ACCESS_DENIED);
#else
// Elsewhere the expected causes are written as fixed strings in the C library's wording.
const std::u16string NotFoundText = u"No such file or directory";
const std::u16string EmptyNameText = u"No such file or directory";
const std::u16string DirectoryText = u"Is a directory";
const std::u16string ReadOnlyText = u"Permission denied";
const std::u16string Code5Text = u"Input/output error";  // EIO
#endif

// Fixed instants the files start with, to 100 ns.
constexpr std::uint64_t AccessAnchor = UnixTicks(1600000000, 1234567);  // 2020-09-13 12:26:40.1234567 UTC
// The readers keep milliseconds, so this anchor's 0.7654321 s reads back as 765 ms, which is what
// WriteAnchorLocal builds.
constexpr std::uint64_t WriteAnchor = UnixTicks(1500000000, 7654321);   // 2017-07-14 02:40:00.7654321 UTC
// File times count 100 ns ticks, so one second is 10^7 ticks.
constexpr std::int64_t TicksPerSecond = 10000000;

// A UTC file time from a local wall-clock reading in winter taken as if it were UTC.
std::uint64_t UtcOf(std::int64_t localAsUnixSeconds) {
    // Subtracts the zone's winter offset from the local reading. With a one-hour offset, a local
    // 10:00 taken as if it were UTC becomes the UTC instant 09:00, expressed in ticks.
    return UnixTicks(localAsUnixSeconds - testing::TestZoneOffset(testing::Season::Winter));
}

// The date texts the rows get: ISO order, 24-hour clock.
TFormatSettings IsoSettings() {
    TFormatSettings s;
    // Together with LongTimeFormat below, this makes the old texts look like the expected
    // 2023-01-15 10:00:00 form.
    s.ShortDateFormat = u"yyyy-mm-dd";
    s.LongTimeFormat = u"hh:mm:ss";
    return s;
}

// Dates are compared through their split parts rather than as raw floating-point day counts.
DateTimeParts Parts(TDateTime value) { return SplitDateTime(value); }

// WriteAnchor as the local date-time that the readers give: milliseconds kept.
TDateTime WriteAnchorLocal() {
    // The anchor lies in summer, so the summer offset is added to the local reading that was built
    // as if it were UTC.
    return AddSeconds(LocalDate(2017, 7, 14, 2, 40, 0, 765), testing::TestZoneOffset(testing::Season::Summer));
}

class FileDatesTest : public ::testing::Test {
protected:
    // A file with content and fixed last-access and last-write times, and its row.
    std::u16string AddFile(std::u16string_view name, TDateTime newDate = 0,
                           std::u16string newText = u"new") {
        // The content names the file, so a later byte check can show that re-dating did not
        // rewrite it.
        const std::u16string full = folder.Write(name, "content of " + Utf16ToUtf8(name));
        // Fixed access and write times let tests check that unchosen timestamps stay put and that
        // a failed write leaves WriteAnchor.
        SetTimesByName(full, AccessAnchor, WriteAnchor);
        AddEntry(full, newDate, std::move(newText));
        return full;
    }
    void AddEntry(std::u16string name, TDateTime newDate = 0, std::u16string newText = u"new") {
        entries.push_back(std::move(name));
        // Each row starts with value 0 and the text old; a row that still says old afterwards was
        // not refreshed.
        rows.rows.push_back({0, u"old", newDate, std::move(newText)});
    }
    // Applies the new dates first and then rereads them, both through the same file system, so
    // fault counters and pass counts cover both halves.
    void Start(const TimestampChoice& choice, platform::FileSystem& files = platform::SystemFileSystem()) {
        ApplyNewDates(entries, rows, choice, messages, files);
        RefreshOldDates(entries, rows, messages, settings, files);
    }

#ifndef _WIN32
    // A POSIX TZ string for a fixed zone three hours east of UTC with no daylight rule; it is in
    // force in every test unless a test sets its own zone.
    testing::ScopedTimeZone zone{"XST-3"};
#endif
    TempFolder folder;
    RecordingMessages messages;
    VectorRows rows;
    FileList entries;
    TFormatSettings settings = IsoSettings();
};

// Builds an expected report: the prefix and name, two carriage returns, then the cause text.
std::u16string Report(std::u16string_view prefix, std::u16string_view name, std::u16string_view text) {
    return std::u16string(prefix) + std::u16string(name) + u"\r\r" + std::u16string(text);
}

// --- ReadOldDate and ReadFileDate ---------------------------------------------------------

TEST_F(FileDatesTest, ReadOldDateGivesTheLastWriteTimeAsLocalTimeToTheMillisecond) {
    const std::u16string file = AddFile(u"a.txt");
    const std::optional<TDateTime> date = ReadOldDate(file, messages);
    ASSERT_TRUE(date);
    EXPECT_EQ(Parts(*date), Parts(WriteAnchorLocal()));
    // ReadFileDate gives the same value as ReadOldDate on a readable file, but takes no message
    // sink.
    EXPECT_EQ(Parts(ReadFileDate(file)), Parts(WriteAnchorLocal()));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(FileDatesTest, ReadOldDateReportsEntriesThatCannotBeOpened) {
    const std::u16string missing = folder.Name(u"missing.txt");
    const std::u16string directory = folder.Text();
    EXPECT_FALSE(ReadOldDate(missing, messages));
    // An empty name is reported like any other entry, with its own cause text.
    EXPECT_FALSE(ReadOldDate(u"", messages));
    EXPECT_FALSE(ReadOldDate(directory, messages));
    EXPECT_EQ(messages.Texts(), (std::vector<std::u16string>{
                                    Report(u"Error opening ", missing, NotFoundText),
                                    Report(u"Error opening ", u"", EmptyNameText),
                                    Report(u"Error opening ", directory, DirectoryText)}));
    // Every report is shown in the OK style.
    for (const auto& m : messages.shown) EXPECT_EQ(m.style, MessageStyle::Ok);
}

// The fallback is today at midnight; reading midnight both before and after the call keeps the
// test passing if the run crosses midnight.
TEST_F(FileDatesTest, ReadFileDateFallsBackToTodayAtMidnightForAMissingFile) {
    const TDateTime before = ReplaceTimeOfDay(CurrentDateTime(), 0, 0, 0, 0);
    const TDateTime date = ReadFileDate(folder.Name(u"missing.txt"));
    const TDateTime after = ReplaceTimeOfDay(CurrentDateTime(), 0, 0, 0, 0);
    EXPECT_TRUE(date == before || date == after);
}

// Even when opening fails, the date still comes out as the anchor, so the date does not depend on
// the file being opened.
TEST_F(FileDatesTest, ReadFileDateTakesTheDirectoryEntryWhenTheFileCannotBeOpened) {
    const std::u16string file = AddFile(u"locked.txt");
    FaultableFileSystem files;
    // Code 5 is what every armed fault in this file uses.
    files.openError = 5;
    EXPECT_EQ(Parts(ReadFileDate(file, files)), Parts(WriteAnchorLocal()));
}

// A fault of one step of reading, put in front of the real file system, and the report
// that it gives.
struct ReadFault {
    // Names the parameter, and becomes the suffix of each generated test name.
    const char* step;
    // Sets one fault on the faultable file system before the call.
    std::function<void(FaultableFileSystem&)> arm;
    // Builds the single report expected for a given file name.
    std::function<std::u16string(const std::u16string&)> report;
};

class ReadFaultTest : public FileDatesTest, public ::testing::WithParamInterface<ReadFault> {};

TEST_P(ReadFaultTest, ReadOldDateReportsItAndClosesTheFile) {
    const std::u16string file = AddFile(u"a.txt");
    FaultableFileSystem files;
    GetParam().arm(files);
    EXPECT_FALSE(ReadOldDate(file, messages, files));
    EXPECT_EQ(messages.Texts(), std::vector<std::u16string>{GetParam().report(file)});
    // Even on failure, every handle opened along the way has been closed.
    EXPECT_EQ(files.openHandles, 0);
}

TEST_P(ReadFaultTest, RefreshOldDatesReportsItAndTheRowKeepsItsDates) {
    const std::u16string bad = AddFile(u"a.txt");
    FaultableFileSystem files;
    GetParam().arm(files);
    RefreshOldDates(entries, rows, messages, settings, files);
    EXPECT_EQ(messages.Texts(), std::vector<std::u16string>{GetParam().report(bad)});
    // The failed read leaves the row's initial text in place.
    EXPECT_EQ(rows.rows[0].oldText, u"old");
    EXPECT_EQ(files.openHandles, 0);
}

TEST_P(ReadFaultTest, ReadFileDateFallsBackToTodayQuietly) {
    const std::u16string file = AddFile(u"a.txt");
    FaultableFileSystem files;
    GetParam().arm(files);
    const TDateTime before = ReplaceTimeOfDay(CurrentDateTime(), 0, 0, 0, 0);
    const TDateTime date = ReadFileDate(file, files);
    const TDateTime after = ReplaceTimeOfDay(CurrentDateTime(), 0, 0, 0, 0);
    // Unlike ReadOldDate, this fallback shows no message; it only gives today's midnight.
    EXPECT_TRUE(date == before || date == after);
    EXPECT_EQ(files.openHandles, 0);
}

// Each step fails with code 5 and is reported with that code's text, except the year case, whose
// report ends with the name and has no cause.
INSTANTIATE_TEST_SUITE_P(
    Steps, ReadFaultTest,
    ::testing::Values(
        ReadFault{"GetFileTime", [](FaultableFileSystem& f) { f.getTimesError = 5; },
                  [](const std::u16string& n) { return Report(u"Error getting timestamp of ", n, Code5Text); }},
        ReadFault{"ToLocal", [](FaultableFileSystem& f) { f.toLocalError = 5; },
                  [](const std::u16string& n) {
                      // Named after the Windows call that converts a UTC file time to a local one.
                      return Report(u"FileTimeToLocalFileTime error on file ", n, Code5Text);
                  }},
        ReadFault{"ToCalendar", [](FaultableFileSystem& f) { f.toCalendarError = 5; },
                  [](const std::u16string& n) {
                      // Named after the Windows call that splits a local file time into calendar
                      // fields.
                      return Report(u"LocalFileTimeToSystemTime error on file ", n, Code5Text);
                  }},
        // About the year 11107: a file time holds it, a date-time does not.
        ReadFault{"YearAbove9999",
                  [](FaultableFileSystem& f) { f.lastWriteOverride = 3000000000000000000ULL; },
                  [](const std::u16string& n) { return u"SystemTimeToDateTime error on file " + n; }}),
    [](const ::testing::TestParamInfo<ReadFault>& info) { return std::string(info.param.step); });

// --- Start: ApplyNewDates, then RefreshOldDates ---------------------------------------------

// Each date moves by the rules in force at that date, one hour in winter and two in summer.
TEST_F(FileDatesTest, StartRedatesWinterAndSummerAndRereadsThemUnchanged) {
#ifdef _WIN32
    testing::ExpectBerlinZone();
#else
    // Central European rules, written out so that no time-zone database is needed.
    testing::ScopedTimeZone berlin("CET-1CEST,M3.5.0,M10.5.0/3");
#endif
    const TDateTime winter = LocalDate(2023, 1, 15, 10, 0, 0);
    const TDateTime summer = LocalDate(2023, 7, 15, 10, 0, 0);
    const std::u16string winterFile = AddFile(u"winter.txt", winter, u"winter text");
    const std::u16string summerFile = AddFile(u"summer.txt", summer, u"summer text");
    const auto winterBefore = ReadTimesByName(winterFile);
    const auto summerBefore = ReadTimesByName(summerFile);

    // As the checks below show, the default choice changes the last-write time and leaves last
    // access and creation as they were.
    Start(TimestampChoice{});

    EXPECT_TRUE(messages.shown.empty());
    const auto winterAfter = ReadTimesByName(winterFile);
    const auto summerAfter = ReadTimesByName(summerFile);
    // Gives the local reading as ticks minus the UTC time that was written, which is positive east
    // of Greenwich. A local 10:00 written as UTC 09:00 gives 3600 s, or 36,000,000,000 ticks.
    const auto offsetOf = [](std::int64_t localAsUnix, std::uint64_t utc) {
        return static_cast<std::int64_t>(UnixTicks(localAsUnix)) - static_cast<std::int64_t>(utc);
    };
    const std::int64_t winterOffset = offsetOf(1673776800, winterAfter.lastWrite);  // 2023-01-15 10:00
    const std::int64_t summerOffset = offsetOf(1689415200, summerAfter.lastWrite);  // 2023-07-15 10:00
    EXPECT_EQ(winterOffset, 3600 * TicksPerSecond);
    EXPECT_EQ(summerOffset, 7200 * TicksPerSecond);
    // The timestamps not chosen, the content and the size stay as they were.
    EXPECT_EQ(winterAfter.lastAccess, winterBefore.lastAccess);
    EXPECT_EQ(winterAfter.creation, winterBefore.creation);
    EXPECT_EQ(summerAfter.lastAccess, summerBefore.lastAccess);
    EXPECT_EQ(summerAfter.creation, summerBefore.creation);
    EXPECT_EQ(ReadBytes(testing::ToPath(winterFile)), "content of winter.txt");
    EXPECT_EQ(ReadBytes(testing::ToPath(summerFile)), "content of summer.txt");

    // Each "Old date" now equals its "New date"; the "New date" texts are not touched.
    EXPECT_EQ(rows.rows[0].oldValue, winter);
    EXPECT_EQ(rows.rows[0].oldText, u"2023-01-15 10:00:00");
    EXPECT_EQ(rows.rows[1].oldValue, summer);
    EXPECT_EQ(rows.rows[1].oldText, u"2023-07-15 10:00:00");
    EXPECT_EQ(rows.rows[0].newText, u"winter text");
    // All rows are updated inside one batch, and every batch that was opened has been closed
    // again.
    EXPECT_EQ(rows.batches, 1);
    EXPECT_EQ(rows.depth, 0);
}

// Each of Start's halves and each schedule pass over the files takes the local offset once,
// not at every file.
TEST_F(FileDatesTest, StartAndASchedulePassConvertEveryDateInsideOnePass) {
    // Settings under which no component is checked, so recomputation keeps each file's base date
    // as its new value, as the last check shows.
    class NothingChecked final : public ComponentSettings {
    public:
        bool IsChecked(DateComponent) const override { return false; }
        std::int32_t StartValue(DateComponent) const override { return 0; }
        std::int32_t IncrementValue(DateComponent) const override { return 0; }
    };
    for (const char16_t* name : {u"a.txt", u"b.txt", u"c.txt"}) {
        AddFile(name, LocalDate(2023, 1, 15, 10, 0, 0));
    }
    FaultableFileSystem files;
    Start(TimestampChoice{}, files);
    // One pass for each half of Start.
    EXPECT_EQ(files.passes, 2);
    RecomputeNewDates(FileBaseDates(entries, files), NothingChecked(), rows, true);
    // The recomputation adds exactly one more pass for all three files.
    EXPECT_EQ(files.passes, 3);
    EXPECT_EQ(files.passDepth, 0);
    // No date conversion happened outside a pass, and all passes were closed.
    EXPECT_EQ(files.conversionsOutsidePass, 0);
    EXPECT_TRUE(messages.shown.empty());
    for (const FakeRow& row : rows.rows) EXPECT_EQ(row.newValue, LocalDate(2023, 1, 15, 10, 0, 0));
}

TEST_F(FileDatesTest, StartWritesTheValueRoundedToTheMillisecondAndCutToTheSecond) {
    // The 600 ms are cut away when the date is written, so the file gets 08:09:10 exactly.
    const std::u16string cut = AddFile(u"cut.txt", LocalDate(2023, 3, 10, 8, 9, 10, 600));
    // 09:59:59.9996 rounds to 10:00:00.000 before the cut.
    const std::u16string rounded =
        AddFile(u"rounded.txt", LocalDate(2023, 1, 15, 9, 59, 59, 999) + 0.6 / 86400000.0);
    Start(TimestampChoice{});
    EXPECT_TRUE(messages.shown.empty());
    // UtcOf turns the local reading, taken as Unix seconds, into the UTC file time expected for
    // it.
    EXPECT_EQ(ReadTimesByName(cut).lastWrite, UtcOf(1678435750));      // 2023-03-10 08:09:10
    EXPECT_EQ(ReadTimesByName(rounded).lastWrite, UtcOf(1673776800));  // 2023-01-15 10:00:00
    EXPECT_EQ(rows.rows[0].oldText, u"2023-03-10 08:09:10");
    EXPECT_EQ(rows.rows[1].oldText, u"2023-01-15 10:00:00");
}

TEST_F(FileDatesTest, StartReportsDatesOutsideTheWritableYearsAndGoesOn) {
    struct Case {
        TDateTime value;
        std::u16string text;
    };
    // Each row's new text is set to the text the report should quote, so the message repeats the
    // row's own text rather than a formatted value.
    std::vector<Case> unwritable{
        {LocalDate(1600, 12, 31, 23, 0, 0), u"1600-12-31 23:00:00"},
        // Rounds to the millisecond into the year 10000.
        {LocalDate(9999, 12, 31, 23, 59, 59, 999) + 0.6 / 86400000.0, u"10000-01-01 00:00:00"},
        // Far beyond the calendar, where a 16-bit year would wrap round into range.
        {1.0e12, u"far"},
        {-1.0e12, u"far back"},
        {std::numeric_limits<double>::quiet_NaN(), u"not a date"},
    };
    // Local midnight of 1601-01-01 lies before 1601 in UTC east of Greenwich.
    unwritable.push_back({LocalDate(1601, 1, 1, 0, 0, 0), u"1601-01-01 00:00:00"});
    const std::u16string good = AddFile(u"good.txt", LocalDate(2023, 1, 15, 10, 0, 0));
    std::vector<std::u16string> bad;
    for (std::size_t i = 0; i < unwritable.size(); ++i) {
        // The file names are bad0, bad1 and so on, using one digit per index; this only works
        // while there are fewer than ten cases.
        bad.push_back(AddFile(u"bad" + std::u16string(1, static_cast<char16_t>(u'0' + i)) + u".txt",
                              unwritable[i].value, unwritable[i].text));
    }
    FaultableFileSystem files;
    ApplyNewDates(entries, rows, TimestampChoice{}, messages, files);

    std::vector<std::u16string> expected;
    for (std::size_t i = 0; i < unwritable.size(); ++i) {
        expected.push_back(Report(u"Error setting time of ", bad[i],
                                  u"The date " + unwritable[i].text +
                                      u" cannot be written: file dates must lie within the years "
                                      u"1601 to 9999"));
        // A refused date leaves the file's last-write time at its anchor.
        EXPECT_EQ(ReadTimesByName(bad[i]).lastWrite, WriteAnchor);
    }
    EXPECT_EQ(messages.Texts(), expected);
    EXPECT_EQ(ReadTimesByName(good).lastWrite, UtcOf(1673776800));
    // Only the good file reaches the call that sets times; out-of-range dates are refused before
    // anything is opened for writing.
    EXPECT_EQ(files.setTimesCalls, 1);
    // No handle stays open after the refusals.
    EXPECT_EQ(files.openHandles, 0);
}

TEST_F(FileDatesTest, StartReportsEntriesThatCannotBeOpenedTwiceAndRedatesTheOthers) {
    const TDateTime date = LocalDate(2023, 1, 15, 10, 0, 0);
    const std::u16string missing = folder.Name(u"missing.txt");
    const std::u16string directory = folder.Text();
    // Rows 0, 2 and 3 are the entries that cannot be opened; rows 1 and 4 are real files.
    AddEntry(missing, date);
    const std::u16string first = AddFile(u"first.txt", date);
    AddEntry(u"", date);
    AddEntry(directory, date);
    const std::u16string last = AddFile(u"last.txt", date);

    Start(TimestampChoice{});

    const std::vector<std::u16string> once{Report(u"Error opening ", missing, NotFoundText),
                                           Report(u"Error opening ", u"", EmptyNameText),
                                           Report(u"Error opening ", directory, DirectoryText)};
    std::vector<std::u16string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    // Each failing entry is reported once by ApplyNewDates and once by RefreshOldDates, in list
    // order each time.
    EXPECT_EQ(messages.Texts(), twice);
    EXPECT_EQ(ReadTimesByName(first).lastWrite, UtcOf(1673776800));
    EXPECT_EQ(ReadTimesByName(last).lastWrite, UtcOf(1673776800));
    // Failed entries keep their initial text, while the files around them are refreshed.
    for (std::size_t row : {0u, 2u, 3u}) EXPECT_EQ(rows.rows[row].oldText, u"old");
    for (std::size_t row : {1u, 4u}) EXPECT_EQ(rows.rows[row].oldText, u"2023-01-15 10:00:00");
}

TEST_F(FileDatesTest, AFailedSetFileTimeIsReportedAndTheNextEntryGoesOn) {
    const std::u16string a = AddFile(u"a.txt", LocalDate(2023, 1, 15, 10, 0, 0));
    const std::u16string b = AddFile(u"b.txt", LocalDate(2023, 1, 15, 10, 0, 0));
    FaultableFileSystem files;
    files.setTimesError = 5;
    ApplyNewDates(entries, rows, TimestampChoice{}, messages, files);
    EXPECT_EQ(messages.Texts(), (std::vector<std::u16string>{Report(u"Error setting time of ", a, Code5Text),
                                                             Report(u"Error setting time of ", b, Code5Text)}));
    // Both files reach the set call, so the failure on the first file did not stop the second.
    EXPECT_EQ(files.setTimesCalls, 2);
    EXPECT_EQ(files.openHandles, 0);
}

TEST_F(FileDatesTest, StartWithOnlyLastAccessLeavesTheLastWriteTime) {
    const std::u16string file = AddFile(u"a.txt", LocalDate(2023, 1, 15, 10, 0, 0));
    // This choice sets last access only, as the checks below show.
    Start(TimestampChoice{false, true, false});
    EXPECT_TRUE(messages.shown.empty());
    const auto after = ReadTimesByName(file);
    EXPECT_EQ(after.lastAccess, UtcOf(1673776800));
    EXPECT_EQ(after.lastWrite, WriteAnchor);
    // The old value still comes from the unchanged last-write time.
    EXPECT_EQ(Parts(rows.rows[0].oldValue), Parts(WriteAnchorLocal()));
}

TEST_F(FileDatesTest, StartWithOnlyCreationLeavesLastWriteAndAccess) {
    const std::u16string file = AddFile(u"a.txt", LocalDate(2023, 1, 15, 10, 0, 0));
    const auto before = ReadTimesByName(file);
    Start(TimestampChoice{true, false, false});
    const auto after = ReadTimesByName(file);
    EXPECT_EQ(after.lastWrite, before.lastWrite);
    EXPECT_EQ(after.lastAccess, before.lastAccess);
    EXPECT_EQ(Parts(rows.rows[0].oldValue), Parts(WriteAnchorLocal()));
    // Where creation time can be set, an empty creation time read back means this file system
    // keeps none.
    if (platform::CanSetCreationTime()) {
        if (!after.creation) {
            // Wine on a POSIX file system keeps no creation time: Start finds so when it
            // reads the time back, and says so.
            ASSERT_EQ(messages.shown.size(), 1u);
            // Checking rfind at position 0 against 0 is a prefix test: the report must begin with
            // this text.
            EXPECT_EQ(messages.shown[0].text.rfind(u"Error setting time of " + file + u"\r\rThe date new was asked "
                                                   u"for, but the file system kept ", 0), 0u);
            EXPECT_NE(messages.shown[0].text.find(u" as the creation time"), std::u16string::npos);
            GTEST_SKIP() << "this file system keeps no creation time to compare";
        }
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_EQ(after.creation, UtcOf(1673776800));
    } else {
        EXPECT_EQ(messages.Texts(),
                  std::vector<std::u16string>{Report(u"Error setting time of ", file,
                                                     u"The creation time of a file cannot be set on this system")});
        EXPECT_EQ(after.creation, before.creation);
    }
}

TEST_F(FileDatesTest, RelativeEntriesAreResolvedAgainstTheCurrentDirectory) {
    const std::u16string full = AddFile(u"a.txt", LocalDate(2023, 1, 15, 10, 0, 0));
    // The full name is swapped for a relative one, so only resolution against the current
    // directory can find the file.
    entries[0] = u"a.txt";
    // The previous current directory comes back when this scope ends.
    testing::ScopedCurrentDirectory inFolder(folder.Path());
    Start(TimestampChoice{});
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(ReadTimesByName(full).lastWrite, UtcOf(1673776800));
    EXPECT_EQ(rows.rows[0].oldText, u"2023-01-15 10:00:00");
}

// A name longer than 260 code units: on Windows it gets the long-path prefix from the list
// and is read and written through it; elsewhere it is used as it is.
TEST_F(FileDatesTest, ALongNameFromTheListIsReadAndWrittenThroughThePrefix) {
    const PathRules& rules = NativePathRules();
    const std::u16string sep(1, rules.separator);
    const std::u16string directory = std::u16string(100, u'd');
    // Picks the file name's length so the full name has 261 code units. For example, a folder text
    // of 40 gives 261 - 40 - 2 - 100 = 119, where 2 counts the two separators and 100 is the
    // directory name.
    const std::size_t fileLength = 261 - folder.Text().size() - 2 - directory.size();
    // The file name must keep a few characters; a deeper temporary folder would leave too little
    // room.
    ASSERT_GT(fileLength, 4u);
    const std::u16string name = folder.Text() + sep + directory + sep + std::u16string(fileLength, u'f');
    ASSERT_EQ(name.size(), 261u);
#ifdef _WIN32
    // Creating a name this long on Windows needs the prefix.
    const std::u16string reachable = u"\\\\?\\" + name;
#else
    const std::u16string reachable = name;
#endif
    testing::fs::create_directory(testing::ToPath(reachable).parent_path());
    {
        std::ofstream out(testing::ToPath(reachable), std::ios::binary);
        out << "long";
    }
    // The list file holds the long name as UTF-8 on one CRLF-ended line.
    const std::u16string list = folder.Write(u"list.txt", "\xEF\xBB\xBF" + Utf16ToUtf8(name) + "\r\n");
    const LoadedFileList loaded =
        LoadFileList(CommandLine{u"kalvon", {list}}, platform::CurrentDirectory(), rules);
    ASSERT_EQ(loaded.entries.size(), 1u);
#ifdef _WIN32
    // A prefixed name is never made relative.
    EXPECT_EQ(loaded.entries[0], reachable);
#else
    // Off Windows, loading adds no prefix.
    EXPECT_EQ(loaded.entries[0].find(u"\\\\?\\"), std::u16string::npos);
#endif

    entries = loaded.entries;
    // The row is added by hand, because the entries come from the loaded list rather than from
    // AddFile.
    rows.rows.push_back({0, u"old", LocalDate(2023, 1, 15, 10, 0, 0), u"new"});
    // The date must read back through the name exactly as the list gave it.
    ASSERT_TRUE(ReadOldDate(entries[0], messages));
    Start(TimestampChoice{});
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(ReadTimesByName(reachable).lastWrite, UtcOf(1673776800));
    EXPECT_EQ(rows.rows[0].oldText, u"2023-01-15 10:00:00");
}

// --- A read-only file among writable ones --------------------------------------------------

#ifdef _WIN32
TEST_F(FileDatesTest, AReadOnlyFileIsReportedTwiceAndLeftUnchanged) {
    const TDateTime date = LocalDate(2023, 1, 15, 10, 0, 0);
    const std::u16string first = AddFile(u"first.txt", date);
    const std::u16string readOnly = AddFile(u"read-only.txt", date);
    const std::u16string last = AddFile(u"last.txt", date);
    const std::wstring wide(readOnly.begin(), readOnly.end());
    ASSERT_TRUE(::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY));
    // Windows refuses to open it for writing. Wine run by root opens it (root may write any
    // file): there the seam refuses it as Windows does, so the rest runs either way.
    FaultableFileSystem files;
    // A probe for write access: if it opens, the read-only attribute is not being enforced here,
    // so the faultable file system refuses this one name with access denied instead.
    const HANDLE probe = ::CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        ::CloseHandle(probe);
        files.writeOpenFaults[readOnly] = ERROR_ACCESS_DENIED;
    }
    const auto before = ReadTimesByName(readOnly);
    Start(TimestampChoice{}, files);
    ::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(messages.Texts(), (std::vector<std::u16string>{Report(u"Error opening ", readOnly, ReadOnlyText),
                                                             Report(u"Error opening ", readOnly, ReadOnlyText)}));
    EXPECT_EQ(ReadTimesByName(readOnly), before);
    EXPECT_EQ(ReadTimesByName(first).lastWrite, UtcOf(1673776800));
    EXPECT_EQ(ReadTimesByName(last).lastWrite, UtcOf(1673776800));
    // The read-only row keeps its initial text, while its neighbours are refreshed.
    EXPECT_EQ(rows.rows[1].oldText, u"old");
    EXPECT_EQ(rows.rows[2].oldText, u"2023-01-15 10:00:00");
}
#else
// Runs `work` in a child process as the user nobody when the tests run as root, who may
// write to any file; otherwise right here. Returns what `work` returned.
std::string RunUnprivileged(const std::function<std::string()>& work) {
    // A user who is not root is already bound by file permissions, so no child process is needed.
    if (::geteuid() != 0) return work();
    int pipeEnds[2];
    // This text cannot match any expected output, so the caller's comparison fails.
    if (::pipe(pipeEnds) != 0) return "pipe failed";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        std::string result = "could not become nobody";
        // Supplementary groups and the group id are dropped before the user id, because once the
        // user id is nobody the process can no longer change its groups.
        if (::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0) result = work();
        const char* p = result.data();
        std::size_t left = result.size();
        // Loops because a single write may take only part of the text.
        while (left > 0) {
            const ssize_t n = ::write(pipeEnds[1], p, left);
            if (n <= 0) break;
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    // The parent closed its own write end above, so read reaches end of file once the child exits.
    std::string output;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return output;
}

TEST_F(FileDatesTest, AReadOnlyFileIsReportedTwiceAndLeftUnchanged) {
    const TDateTime date = LocalDate(2023, 1, 15, 10, 0, 0);
    const std::u16string first = AddFile(u"first.txt", date);
    const std::u16string readOnly = AddFile(u"read-only.txt", date);
    const std::u16string last = AddFile(u"last.txt", date);
    // As root, the folder and the files are handed to the user nobody, so the child running as
    // nobody owns them.
    if (::geteuid() == 0) {
        // Only the owner may set a file's times: the folder and files become nobody's.
        ASSERT_EQ(::chown(Utf16ToUtf8(folder.Text()).c_str(), 65534, 65534), 0);
        for (const std::u16string& f : entries) ASSERT_EQ(::chown(Utf16ToUtf8(f).c_str(), 65534, 65534), 0);
    }
    // Read permission only, for owner, group and others alike.
    testing::fs::permissions(testing::ToPath(readOnly), testing::fs::perms::owner_read |
                                                            testing::fs::perms::group_read |
                                                            testing::fs::perms::others_read);
    const auto before = ReadTimesByName(readOnly);

    // Messages, then the rows' old texts, one a line.
    const std::string output = RunUnprivileged([&] {
        // In the root case this runs in a forked child, so the messages and rows are seen by the
        // caller only through the returned text.
        Start(TimestampChoice{});
        std::string text;
        for (const std::u16string& m : messages.Texts()) text += Utf16ToUtf8(m) + "\n";
        text += "--\n";
        for (const auto& row : rows.rows) text += Utf16ToUtf8(row.oldText) + "\n";
        return text;
    });

    const std::string report = Utf16ToUtf8(Report(u"Error opening ", readOnly, ReadOnlyText));
    // Two reports for the read-only file, then the three old texts: the first and last files
    // refreshed, the read-only row left as old.
    EXPECT_EQ(output, report + "\n" + report + "\n--\n2023-01-15 10:00:00\nold\n2023-01-15 10:00:00\n");
    EXPECT_EQ(ReadTimesByName(readOnly), before);
    // Neither the times nor the content of the read-only file changed.
    EXPECT_EQ(ReadBytes(testing::ToPath(readOnly)), "content of read-only.txt");
    EXPECT_EQ(ReadTimesByName(first).lastWrite, UtcOf(1673776800));
    EXPECT_EQ(ReadTimesByName(last).lastWrite, UtcOf(1673776800));
}

// Here a file's times are read by name, which needs no right to read its data: a file
// its user may only write is listed with its date and re-dated.
TEST_F(FileDatesTest, AFileThatMayNotBeReadIsStillDatedAndWritten) {
    const std::u16string file = AddFile(u"write-only.txt", LocalDate(2023, 1, 15, 10, 0, 0));
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(Utf16ToUtf8(folder.Text()).c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chown(Utf16ToUtf8(file).c_str(), 65534, 65534), 0);
    }
    // The owner may write the file but not read it.
    testing::fs::permissions(testing::ToPath(file), testing::fs::perms::owner_write);
    const std::string output = RunUnprivileged([&] {
        const std::optional<TDateTime> old = ReadOldDate(file, messages);
        Start(TimestampChoice{});
        // Records whether the old date read as the anchor before Start changed it.
        std::string text = old && Parts(*old) == Parts(WriteAnchorLocal()) ? "old date\n" : "no old date\n";
        for (const std::u16string& m : messages.Texts()) text += Utf16ToUtf8(m) + "\n";
        return text + Utf16ToUtf8(rows.rows[0].oldText) + "\n";
    });
    // No message line appears between the two lines: neither the read nor Start reported anything.
    EXPECT_EQ(output, "old date\n2023-01-15 10:00:00\n");
    EXPECT_EQ(ReadTimesByName(file).lastWrite, UtcOf(1673776800));
}
#endif

// --- Files that another program holds open (Windows share modes) ---------------------------

#ifdef _WIN32
class HeldFile {
public:
    // Opens the file with the given access and share mode and keeps it open for the holder's
    // lifetime.
    HeldFile(const std::u16string& name, DWORD access, DWORD share) {
        const std::wstring wide(name.begin(), name.end());
        handle_ = ::CreateFileW(wide.c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(handle_, INVALID_HANDLE_VALUE);
    }
    // Closing at scope end lets the temporary folder's files be released after the test.
    ~HeldFile() { ::CloseHandle(handle_); }

private:
    HANDLE handle_;
};

TEST_F(FileDatesTest, AFileHeldOpenWithSharingIsWrittenButNotRefreshed) {
    const std::u16string file = AddFile(u"held.txt", LocalDate(2023, 1, 15, 10, 0, 0));
    // Another handle shares read and write, so Start can still set the times; the refresh that
    // follows fails to open the file, reports a sharing violation once, and leaves the row as old.
    HeldFile held(file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
    Start(TimestampChoice{});
    EXPECT_EQ(ReadTimesByName(file).lastWrite, UtcOf(1673776800));
    EXPECT_EQ(messages.Texts(), std::vector<std::u16string>{Report(u"Error opening ", file, SharingText)});
    EXPECT_EQ(rows.rows[0].oldText, u"old");
}

// A date is read by name, without opening the file: one that another program holds against
// all sharing is listed with its date, and only Start, which opens it, reports it.
TEST_F(FileDatesTest, AFileHeldOpenWithoutSharingIsListedWithItsDateAndStartReportsIt) {
    const std::u16string file = AddFile(u"held.txt", LocalDate(2023, 1, 15, 10, 0, 0));
    // Share mode 0 denies every other open while this handle lives.
    HeldFile held(file, GENERIC_READ, 0);
    const std::optional<TDateTime> old = ReadOldDate(file, messages);
    ASSERT_TRUE(old);
    EXPECT_EQ(Parts(*old), Parts(WriteAnchorLocal()));
    EXPECT_EQ(Parts(ReadFileDate(file)), Parts(WriteAnchorLocal()));
    EXPECT_TRUE(messages.Texts().empty());
    Start(TimestampChoice{});
    const std::u16string report = Report(u"Error opening ", file, SharingText);
    // Both halves of Start open the file, so the sharing violation is reported twice and the
    // last-write time stays at its anchor.
    EXPECT_EQ(messages.Texts(), (std::vector<std::u16string>{report, report}));
    EXPECT_EQ(ReadTimesByName(file).lastWrite, WriteAnchor);
}
#endif

}  // namespace
}  // namespace kalvon
