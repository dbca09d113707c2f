// Faults on the write path of Start: each gives its per-file report, the other files are
// written, and nothing else about any file changes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dates/date_text.h"
#include "files/file_dates.h"
#include "files/start_record.h"
#include "files/system_error.h"
#include "files_test_support.h"
#include "memory_file_system.h"

namespace kalvon {
namespace {

using testing::Anchor;
using testing::AsKept;
using testing::ExactFileTimes;
using testing::FakeRow;
using testing::FaultableFileSystem;
using testing::LocalDate;
using testing::ReadBytes;
using testing::ReadExactTimesByName;
using testing::RecordingMessages;
using testing::SetExactTimesByName;
using testing::TempFolder;
using testing::UnixTicks;
using testing::VectorRows;
namespace fs = testing::fs;

#ifdef _WIN32
// On Windows the expected texts come from the system for the error codes. On POSIX they are the
// fixed strerror texts for a missing file and a directory.
const std::u16string NotFoundText = SystemErrorText(ERROR_FILE_NOT_FOUND);
const std::u16string DirectoryText = SystemErrorText(ERROR_ACCESS_DENIED);
#else
const std::u16string NotFoundText = u"No such file or directory";
const std::u16string DirectoryText = u"Is a directory";
#endif
// The fault code the faulty file system returns. Its text is looked up the same way the program
// looks it up, so the expectations match on each platform.
constexpr platform::ErrorCode Code5 = 5;
const std::u16string Code5Text = SystemErrorText(Code5);

// A UTC wall-clock reading as the rows show it in local time.
std::u16string LocalText(testing::Season season, int y, int mo, int d, int h, int mi, int s) {
    // Uses the same date and time formats as the fixture's settings, so the text matches what the
    // rows show.
    TFormatSettings settings;
    settings.ShortDateFormat = u"yyyy-mm-dd";
    settings.LongTimeFormat = u"hh:mm:ss";
    // The given parts are read as UTC: adding the test zone's offset for that season gives the
    // local clock reading the rows display.
    return DateToText(PreviewDateFormat, AddSeconds(LocalDate(y, mo, d, h, mi, s), testing::TestZoneOffset(season)),
                      settings);
}

// A report is the prefix and the full name, two carriage returns, then the reason text.
std::u16string Report(std::u16string_view prefix, std::u16string_view name, std::u16string_view text) {
    return std::u16string(prefix) + std::u16string(name) + u"\r\r" + std::u16string(text);
}

class StartFaults : public ::testing::Test {
protected:
    // Each file gets the same Anchor times and a row with old text "old", the new date NewDate and
    // the shown text "new text". Rows and entries then pair up by index.
    StartFaults() {
        for (const char16_t* name : {u"a.txt", u"b.txt", u"c.txt"}) {
            const std::u16string full = folder.Write(name, "content of " + Utf16ToUtf8(name));
            SetExactTimesByName(full, Anchor());
            entries.push_back(full);
            rows.rows.push_back({0, u"old", NewDate, u"new text"});
        }
    }
    const std::u16string& A() const { return entries[0]; }
    const std::u16string& B() const { return entries[1]; }
    const std::u16string& C() const { return entries[2]; }

    // Both passes use the same file system, so a fault armed for a file can hit the write, the
    // refresh, or both; that is why some faults give two identical reports.
    void Start(platform::FileSystem& files) {
        ApplyNewDates(entries, rows, TimestampChoice{}, messages, settings, record, files);
        RefreshOldDates(entries, rows, messages, settings, files);
    }
    // The last-write time a file holds after it received NewDate, 2023-01-15 10:00 local.
    platform::ExactTime Redated() const {
        // 1673776800 is 2023-01-15 10:00:00 UTC. Taking away the winter offset turns that
        // wall-clock reading into the instant that shows as 10:00 local.
        return {UnixTicks(1673776800 - testing::TestZoneOffset(testing::Season::Winter)), 0};
    }
    void ExpectRedated(const std::u16string& name) {
        const ExactFileTimes t = ReadExactTimesByName(name);
        EXPECT_EQ(t.lastWrite, Redated());
        // The default TimestampChoice writes only the last-write time, so the last-access time
        // must still be the anchor's as the file system keeps it.
        EXPECT_EQ(t.lastAccess, AsKept(Anchor()).lastAccess) << "a time not chosen changed";
        EXPECT_EQ(ReadBytes(testing::ToPath(name)), "content of " + Utf16ToUtf8(fs::path(name).filename().u16string()));
    }
    void ExpectUntouched(const std::u16string& name) {
        EXPECT_EQ(ReadExactTimesByName(name), AsKept(Anchor()));
        EXPECT_EQ(ReadBytes(testing::ToPath(name)), "content of " + Utf16ToUtf8(fs::path(name).filename().u16string()));
    }

    const TDateTime NewDate = LocalDate(2023, 1, 15, 10, 0, 0);
#ifndef _WIN32
    // The POSIX TZ "XST-3" puts local time three hours east of UTC, with no daylight saving, so
    // winter and summer readings share one offset.
    testing::ScopedTimeZone zone{"XST-3"};
#endif
    TempFolder folder;
    RecordingMessages messages;
    VectorRows rows;
    FileList entries;
    StartRecord record;
    // These formats turn NewDate into "2023-01-15 10:00:00", the text the expectations compare
    // against.
    TFormatSettings settings = [] {
        TFormatSettings s;
        s.ShortDateFormat = u"yyyy-mm-dd";
        s.LongTimeFormat = u"hh:mm:ss";
        return s;
    }();
};

// One fault on the second of three files, and the reports it gives.
struct WriteFault {
    const char* name;
    std::function<void(FaultableFileSystem&, const std::u16string& file)> arm;
    std::function<std::vector<std::u16string>(const std::u16string& file)> reports;
    bool fileWritten;        // the faulty file got its new date all the same
    const char16_t* oldText; // its row's "Old date" afterwards; null: its own date
};

class StartWriteFault : public StartFaults, public ::testing::WithParamInterface<WriteFault> {};

TEST_P(StartWriteFault, IsReportedForThatFileAndTheOthersAreWritten) {
    FaultableFileSystem files;
    // Every fault targets B, the middle file, so a stop or skip after a fault would show up as C
    // left unwritten.
    GetParam().arm(files, B());
    Start(files);

    EXPECT_EQ(messages.Texts(), GetParam().reports(B()));
    ExpectRedated(A());
    ExpectRedated(C());
    // A removed file or a directory has no times or bytes to compare, so only the reports and rows
    // are checked for it.
    if (!fs::is_regular_file(testing::ToPath(B()))) {
        // Gone or a directory: nothing to look at.
    } else if (GetParam().fileWritten) {
        ExpectRedated(B());
    } else {
        ExpectUntouched(B());
    }
    // The refresh reads the written files back, so their rows show the new date in place of "old".
    EXPECT_EQ(rows.rows[0].oldText, u"2023-01-15 10:00:00");
    // Without a text of its own, the file's own date read again.
    EXPECT_EQ(rows.rows[1].oldText,
              GetParam().oldText ? std::u16string(GetParam().oldText) : LocalText(testing::Season::Summer, 2017, 7, 14, 2, 40, 0));
    EXPECT_EQ(rows.rows[2].oldText, u"2023-01-15 10:00:00");
    for (const FakeRow& row : rows.rows) EXPECT_EQ(row.newText, u"new text");
    // The record holds exactly the files written.
    std::vector<std::u16string> recorded;
    for (const StartRecordEntry& e : record.entries) recorded.push_back(e.name);
    std::vector<std::u16string> expected{A(), B(), C()};
    // A file whose write failed is absent from the record, since there is no change to take back.
    if (!GetParam().fileWritten) expected.erase(expected.begin() + 1);
    EXPECT_EQ(recorded, expected);
    // Every handle opened on any path, fault or not, is closed by the end of Start.
    EXPECT_EQ(files.openHandles, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, StartWriteFault,
    ::testing::Values(
        WriteFault{"WriteFails",
                   [](FaultableFileSystem& f, const std::u16string& b) { f.setTimesFaults[b] = Code5; },
                   [](const std::u16string& b) {
                       // The set fails once and the refresh still reads B, so there is one report
                       // and no open fault.
                       return std::vector<std::u16string>{Report(u"Error setting time of ", b, Code5Text)};
                   },
                   false, nullptr},
        WriteFault{"VanishesBeforeStart",
                   [](FaultableFileSystem& f, const std::u16string& b) {
                       // B is removed on its first open of any mode, so the write and the refresh
                       // each fail to open it, giving two reports while the row keeps "old".
                       f.beforeOpen = [b](std::u16string_view name, platform::OpenMode) {
                           if (name == b) fs::remove(testing::ToPath(b));
                       };
                   },
                   [](const std::u16string& b) {
                       const std::u16string r = Report(u"Error opening ", b, NotFoundText);
                       return std::vector<std::u16string>{r, r};
                   },
                   false, u"old"},
        WriteFault{"ReplacedByADirectory",
                   [](FaultableFileSystem& f, const std::u16string& b) {
                       f.beforeOpen = [b](std::u16string_view name, platform::OpenMode) {
                           // The guard keeps later opens from removing the directory made by the
                           // first one, so both passes see a directory and report the same text.
                           if (name != b || fs::is_directory(testing::ToPath(b))) return;
                           fs::remove(testing::ToPath(b));
                           fs::create_directory(testing::ToPath(b));
                       };
                   },
                   [](const std::u16string& b) {
                       const std::u16string r = Report(u"Error opening ", b, DirectoryText);
                       return std::vector<std::u16string>{r, r};
                   },
                   false, u"old"},
        WriteFault{"ReadingBackFails",
                   [](FaultableFileSystem& f, const std::u16string& b) { f.readBackFaults[b] = Code5; },
                   [](const std::u16string& b) {
                       return std::vector<std::u16string>{Report(u"Error getting timestamp of ", b, Code5Text)};
                   },
                   true, u"2023-01-15 10:00:00"},
        WriteFault{"VanishesBeforeTheRefresh",
                   [](FaultableFileSystem& f, const std::u16string& b) {
                       f.beforeOpen = [b](std::u16string_view name, platform::OpenMode mode) {
                           // B is removed only on a WriteExclusive open. The expectations show the
                           // new date still recorded for B, a single not-found report, and the row
                           // left at "old".
                           if (name == b && mode == platform::OpenMode::WriteExclusive) {
                               fs::remove(testing::ToPath(b));
                           }
                       };
                   },
                   [](const std::u16string& b) {
                       return std::vector<std::u16string>{Report(u"Error opening ", b, NotFoundText)};
                   },
                   true, u"old"}),
    [](const ::testing::TestParamInfo<WriteFault>& info) { return std::string(info.param.name); });

// A read-back failure leaves what was kept unknown, so that a restore takes the file back
// only if it holds the value asked for or the file system's rounding of it.
TEST_F(StartFaults, AFailedReadBackLeavesWhatWasKeptUnknown) {
    FaultableFileSystem files;
    // Only the read-back of B fails, so the other two entries keep a known kept value.
    files.readBackFaults[B()] = Code5;
    Start(files);
    ASSERT_EQ(record.entries.size(), 3u);
    const RecordedTime& t = record.entries[1].Time(Timestamp::LastWrite);
    EXPECT_FALSE(t.kept);
    // The asked value is still recorded when the kept one is unknown, so a restore can compare the
    // file against it.
    EXPECT_EQ(t.asked, Redated());
    EXPECT_TRUE(record.entries[0].KeptKnown());
}

// What is about to be replaced cannot be read: the file is not written, since its change
// could not be taken back.
TEST_F(StartFaults, ATimeThatCannotBeReadBeforeWritingIsNotReplaced) {
    FaultableFileSystem files;
    // Every read of times fails, so each file is reported in order and none is set or recorded.
    files.getTimesError = Code5;
    ApplyNewDates(entries, rows, TimestampChoice{}, messages, settings, record, files);
    EXPECT_EQ(messages.Texts(), (std::vector<std::u16string>{Report(u"Error getting timestamp of ", A(), Code5Text),
                                                             Report(u"Error getting timestamp of ", B(), Code5Text),
                                                             Report(u"Error getting timestamp of ", C(), Code5Text)}));
    EXPECT_EQ(files.setTimesCalls, 0);
    EXPECT_TRUE(record.entries.empty());
    for (const std::u16string& name : entries) ExpectUntouched(name);
}

// A file system that keeps another date than the one asked for: beyond two seconds it is a
// report naming both dates; within two seconds (FAT rounds to two) it is none.
TEST_F(StartFaults, ADateTheFileSystemDidNotKeepIsReportedWithBothDates) {
    struct Case {
        std::int64_t shift;  // ticks the file system moves the time asked for
        bool reported;
    };
    // Ticks are 100 ns, so 20000000 is exactly two seconds and stays silent, while one tick more
    // is reported. +20000001 keeps 10:00:02.0000001, shown as 10:00:02; -20000001 keeps
    // 09:59:57.9999999, shown as 09:59:57.
    const Case cases[] = {{0, false}, {20000000, false}, {-20000000, false}, {20000001, true}, {-20000001, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shift);
        RecordingMessages shown;
        StartRecord kept;
        FaultableFileSystem files;
        files.keepOnly = [&](platform::FileTime t) { return t + c.shift; };
        ApplyNewDates(FileList{A()}, rows, TimestampChoice{}, shown, settings, kept, files);
        ASSERT_EQ(kept.entries.size(), 1u);
        // What is recorded and what the file holds is the shifted value, reported or not.
        const platform::ExactTime keptTime{Redated().ticks + c.shift, 0};
        EXPECT_EQ(kept.entries[0].Time(Timestamp::LastWrite).kept, keptTime);
        EXPECT_EQ(ReadExactTimesByName(A()).lastWrite, keptTime);
        if (!c.reported) {
            EXPECT_TRUE(shown.shown.empty());
            continue;
        }
        const std::u16string keptText = c.shift > 0 ? u"2023-01-15 10:00:02" : u"2023-01-15 09:59:57";
        EXPECT_EQ(shown.Texts(), std::vector<std::u16string>{Report(
                                     u"Error setting time of ", A(),
                                     u"The date new text was asked for, but the file system kept " +
                                         keptText + u" as the last write time")});
    }
}

// The date of the report as a user meets it: ext4 keeps no date before 1901-12-13 20:45:52
// UTC and clamps to it.
TEST_F(StartFaults, AClampedDateIsReportedAndTheOtherFilesGoOn) {
    rows.rows[1].newValue = LocalDate(1861, 1, 15, 10, 0, 0);
    rows.rows[1].newText = u"1861-01-15 10:00:00";
    // 2147483648 seconds before the Unix epoch, in 100 ns ticks: the lowest value a signed 32-bit
    // seconds count holds.
    constexpr platform::FileTime Clamp = UnixTicks(0) - 2147483648ULL * 10000000ULL;
    FaultableFileSystem files;
    // Only dates earlier than the clamp are moved, so A and C keep their 2023 date and only B's
    // 1861 date is raised.
    files.keepOnly = [](platform::FileTime t) { return t < Clamp ? Clamp : t; };
    Start(files);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::u16string>{Report(u"Error setting time of ", B(),
                                                 u"The date 1861-01-15 10:00:00 was asked for, but the file "
                                                 u"system kept " + LocalText(testing::Season::Winter, 1901, 12, 13, 20, 45, 52) +
                                                     u" as the last write time")});
    ExpectRedated(A());
    ExpectRedated(C());
    // The refresh shows the clamped date B holds, not the 1861 date that was asked for.
    EXPECT_EQ(rows.rows[1].oldText, LocalText(testing::Season::Winter, 1901, 12, 13, 20, 45, 52));
}

// Each timestamp is read back, not the last-write time alone: one the file system did not
// keep is reported with its own name.
TEST_F(StartFaults, ATimestampNotKeptIsReportedByItsName) {
    using Times = testing::MemoryFileSystem::Times;
    struct Case {
        Timestamp notKept;
        const char16_t* words;
    };
    const Case cases[] = {{Timestamp::Creation, u" as the creation time"},
                          {Timestamp::LastAccess, u" as the last access time"},
                          {Timestamp::LastWrite, u" as the last write time"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.words));
        testing::MemoryFileSystem files;
        files.Add(u"/m/a.txt", Times{testing::Anchor().lastWrite, testing::Anchor().lastAccess, testing::Anchor().lastWrite});
        // The one timestamp under test is kept 30 s later (30 × 10000000 ticks), so the report
        // shows 10:00:30 and names that timestamp alone.
        files.keep[static_cast<std::size_t>(c.notKept)] = [](platform::ExactTime t) {
            return platform::ExactTime{t.ticks + 30 * 10000000, 0};
        };
        RecordingMessages shown;
        StartRecord kept;
        // All three timestamps are chosen, so each is written and read back.
        ApplyNewDates(FileList{u"/m/a.txt"}, rows, TimestampChoice{true, true, true}, shown, settings, kept, files);
        EXPECT_EQ(shown.Texts(), std::vector<std::u16string>{Report(
                                     u"Error setting time of ", u"/m/a.txt",
                                     u"The date new text was asked for, but the file system kept 2023-01-15 10:00:30" +
                                         std::u16string(c.words))});
        ASSERT_EQ(kept.entries.size(), 1u);
        for (const Timestamp t : Timestamps) {
            const RecordedTime& time = kept.entries[0].Time(t);
            // Only the timestamp not kept differs from its asked value, by the 30 s shift; the
            // other two are kept exactly.
            EXPECT_EQ(time.kept->ticks - time.asked.ticks, t == c.notKept ? 30 * 10000000u : 0u);
        }
    }
}

// The record hears of every file before it changes, and how it ended after: a journal
// that holds a file's line cannot miss its change.
TEST_F(StartFaults, EveryFileIsRecordedAheadOfItsChangeAndClosedAfter) {
    using Times = testing::MemoryFileSystem::Times;
    testing::MemoryFileSystem files;
    class Logging final : public StartRecordSink {
    public:
        // Sink calls go into the file system's own call log, so their order against each open and
        // set shows in one list.
        explicit Logging(std::vector<std::string>& calls) : calls_(calls) {}
        bool Ahead(const StartRecordEntry& e) override {
            calls_.push_back("ahead " + Utf16ToUtf8(e.name) + (e.KeptKnown() ? " kept" : ""));
            return true;
        }
        void Written(const StartRecordEntry& e) override {
            calls_.push_back("written " + Utf16ToUtf8(e.name) + (e.KeptKnown() ? " kept" : ""));
        }
        void NotWritten(const StartRecordEntry& e) override { calls_.push_back("not written " + Utf16ToUtf8(e.name)); }

    private:
        std::vector<std::string>& calls_;
    } logging(files.calls);
    // The three ordinary files are added, plus one device below that is not a regular file.
    for (const char16_t* name : {u"/m/a", u"/m/b", u"/m/c"}) files.Add(name, Times{});
    files.Add(u"/m/device", Times{}, testing::MemoryFileSystem::Kind::Device);
    // Four entries need four rows; the copy repeats the first row's values.
    rows.rows.push_back(rows.rows[0]);
    ApplyNewDates(FileList{u"/m/a", u"/m/device", u"/m/b", u"/m/c"}, rows, TimestampChoice{}, messages, settings,
                  logging, files);
    // For each file the record hears "ahead" after the open and before the set, and "written"
    // after it. The device has no sink call at all.
    EXPECT_EQ(files.calls, (std::vector<std::string>{"open /m/a", "ahead /m/a", "set /m/a", "written /m/a kept",
                                                     "open /m/b", "ahead /m/b", "set /m/b", "written /m/b kept",
                                                     "open /m/c", "ahead /m/c", "set /m/c", "written /m/c kept"}));
    EXPECT_EQ(messages.Texts(), std::vector<std::u16string>{Report(u"Error opening ", u"/m/device",
                                                                   SystemErrorText(platform::ErrorNotAFile))});
}

// --- The second half from what the first read back ----------------------------------------

// Rows of files written show what each kept, read back on the handle that wrote it: no
// second open. A file not written is read again, as RefreshOldDates reads it.
TEST_F(StartFaults, ShowKeptDatesShowsWhatEachFileKeptWithoutOpeningItAgain) {
    FaultableFileSystem files;
    // Every time is kept one second below the one asked for, so rows 0 and 2 show 09:59:59.
    files.keepOnly = [](platform::FileTime t) { return t - 10000000; };  // a second down
    files.setTimesFaults[B()] = Code5;
    const std::vector<KeptLastWrite> kept =
        ApplyNewDates(entries, rows, TimestampChoice{}, messages, settings, record, files);
    // Only the two files written return a kept value; B's set failed.
    ASSERT_EQ(kept.size(), 2u);
    const int opensOfTheWrite = files.opens;
    ShowKeptDates(entries, rows, kept, messages, settings, files);
    // The rows of written files come from the kept values returned by the write, so only B is
    // opened again.
    EXPECT_EQ(files.opens - opensOfTheWrite, 1) << "only the file not written is opened again";
    EXPECT_EQ(rows.rows[0].oldText, u"2023-01-15 09:59:59");
    EXPECT_EQ(rows.rows[1].oldText, LocalText(testing::Season::Summer, 2017, 7, 14, 2, 40, 0));
    EXPECT_EQ(rows.rows[2].oldText, u"2023-01-15 09:59:59");
    EXPECT_EQ(messages.Texts(), std::vector<std::u16string>{Report(u"Error setting time of ", B(), Code5Text)});
    EXPECT_EQ(files.openHandles, 0);
}

// A file written twice (listed twice, or under a second name) holds what its last write
// kept: every row that names it shows that, as reading it again would.
TEST_F(StartFaults, ShowKeptDatesShowsTheLastWriteOfAFileWrittenTwice) {
    // The link gives C a second name, so writing the link also changes C.
    fs::create_hard_link(testing::ToPath(C()), folder.Path() / "c-link.txt");
    const FileList list{A(), C(), A(), folder.Name(u"c-link.txt"), B()};
    rows.rows.clear();
    // Rows get 10:00 to 14:00 in list order: A gets 10 then 12, C gets 11 then 13 by its link, and
    // B gets 14.
    for (int hour = 10; hour < 15; ++hour) {
        rows.rows.push_back({0, u"old", LocalDate(2023, 1, 15, hour, 0, 0), u"new text"});
    }
    const std::vector<KeptLastWrite> kept = ApplyNewDates(list, rows, TimestampChoice{}, messages, settings, record);
    VectorRows reread = rows;
    ShowKeptDates(list, rows, kept, messages, settings);
    RefreshOldDates(list, reread, messages, settings);
    // Each row shows its file's last write, so both A rows show 12:00 and both C rows, by either
    // name, show 13:00.
    const std::vector<std::u16string> expected{u"2023-01-15 12:00:00", u"2023-01-15 13:00:00", u"2023-01-15 12:00:00",
                                               u"2023-01-15 13:00:00", u"2023-01-15 14:00:00"};
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(rows.rows[i].oldText, expected[i]) << i;
        EXPECT_EQ(reread.rows[i].oldText, expected[i]) << i;
    }
    EXPECT_TRUE(messages.shown.empty());
}

// --- The record --------------------------------------------------------------------------

TEST_F(StartFaults, TheRecordHoldsEachWrittenTimeBeforeAskedAndKeptAtFullPrecision) {
    // Runs on the real file system, so the record's before, asked and kept values come from actual
    // times read back.
    Start(platform::SystemFileSystem());
    EXPECT_TRUE(messages.shown.empty());
    ASSERT_EQ(record.entries.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const StartRecordEntry& e = record.entries[i];
        EXPECT_EQ(e.name, entries[i]);
        ASSERT_TRUE(e.identity);
        // Each identity differs from those of the earlier entries, so no two files in the record
        // share one.
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(*record.entries[j].identity, *e.identity) << i << j;
        EXPECT_FALSE(e.Time(Timestamp::Creation).written);
        EXPECT_FALSE(e.Time(Timestamp::LastAccess).written);
        const RecordedTime& w = e.Time(Timestamp::LastWrite);
        EXPECT_TRUE(w.written);
        // before holds the Anchor time as the file system kept it, so a restore can put it back.
        EXPECT_EQ(w.before, AsKept(Anchor()).lastWrite);
        EXPECT_EQ(w.asked, Redated());
        EXPECT_EQ(w.kept, Redated());
    }
}

TEST_F(StartFaults, TheRecordNamesRelativeEntriesByTheirAbsolutePathAndHoldsTheAccessTimeWhenWritten) {
    // The entry names a file relative to the folder, but the record must hold B's absolute path.
    const testing::ScopedCurrentDirectory inFolder(folder.Path());
    const FileList relative{u"b.txt"};
    ApplyNewDates(relative, rows, TimestampChoice{false, true, true}, messages, settings, record);
    EXPECT_TRUE(messages.shown.empty());
    ASSERT_EQ(record.entries.size(), 1u);
    EXPECT_EQ(record.entries[0].name, B());
    EXPECT_EQ(record.entries[0].Time(Timestamp::LastAccess).before, AsKept(Anchor()).lastAccess);
    EXPECT_EQ(record.entries[0].Time(Timestamp::LastWrite).before, AsKept(Anchor()).lastWrite);
    // The last-access time is recorded with a before value and kept as Redated, so it was written
    // as well.
    EXPECT_EQ(record.entries[0].Time(Timestamp::LastAccess).kept, Redated());
}

// Reading before and after the write takes no open of its own.
TEST_F(StartFaults, ReadingBeforeAndAfterTheWriteUsesTheWritingHandle) {
    FaultableFileSystem files;
    ApplyNewDates(entries, rows, TimestampChoice{}, messages, settings, record, files);
    // One open per file; its handle serves one read before and one after each set, six reads in
    // all.
    EXPECT_EQ(files.opens, 3);
    EXPECT_EQ(files.getExactTimesCalls, 6);
    EXPECT_EQ(files.setTimesCalls, 3);
}

// A record that cannot keep an entry stops the writing before that file changes: a change
// it cannot hold could not be taken back.
TEST_F(StartFaults, ARecordThatRefusesAnEntryStopsTheWritingBeforeThatFile) {
    class RefusingSecond final : public StartRecordSink {
    public:
        bool Ahead(const StartRecordEntry& entry) override {
            names.push_back(entry.name);
            // Accepts only the first entry: the refusal of B stops the run, so C is never offered.
            return names.size() < 2;
        }
        void Written(const StartRecordEntry&) override {}
        void NotWritten(const StartRecordEntry&) override {}
        std::vector<std::u16string> names;
    } refusing;
    ApplyNewDates(entries, rows, TimestampChoice{}, messages, settings, refusing);
    EXPECT_EQ(refusing.names, (std::vector<std::u16string>{A(), B()}));
    // A changes because its entry was accepted before the refusal; B and C keep the Anchor times
    // and their content.
    ExpectRedated(A());
    ExpectUntouched(B());
    ExpectUntouched(C());
}

}  // namespace
}  // namespace kalvon
