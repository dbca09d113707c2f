// Giving a Start's files their earlier timestamps back, from the record of that Start.
#include "files/restore.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "files/file_dates.h"
#include "files/system_error.h"
#include "files_test_support.h"
#include "memory_file_system.h"

namespace kalvon {
namespace {

using testing::Anchor;
using testing::AsKept;
using testing::ExactFileTimes;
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

// Three files, a.txt, b.txt and c.txt, each holding "content", with a row per file that Start
// applies to the entry of the same index. Start fills record, and the restore tests read their
// entries from it.
class Restore : public ::testing::Test {
protected:
    Restore() {
        for (const char16_t* name : {u"a.txt", u"b.txt", u"c.txt"}) {
            const std::u16string full = folder.Write(name, "content");
            // Each file gets Anchor(i) before it is added, so entries[i] and Anchor(i) share an
            // index, which ExpectRestored relies on.
            SetExactTimesByName(full, Anchor(entries.size()));
            entries.push_back(full);
            // Rows pair with entries by index; one test changes rows[1].newValue to give a second
            // date.
            rows.rows.push_back({0, u"old", LocalDate(2023, 1, 15, 10, 0, 0), u"new"});
        }
    }
    // No message may be shown, so every later check begins after a Start that went through. An
    // ASSERT in a helper only returns from the helper, and gtest still records the failure.
    void Start(const TimestampChoice& choice = TimestampChoice{false, true, true}) {
        ApplyNewDates(entries, rows, choice, messages, TFormatSettings{}, record);
        ASSERT_TRUE(messages.shown.empty());
    }
    // Restored means the times equal what the file system keeps of the anchor (AsKept), not the
    // anchor itself, and the content is untouched.
    void ExpectRestored(std::size_t i) {
        EXPECT_EQ(ReadExactTimesByName(entries[i]), AsKept(Anchor(i))) << Utf16ToUtf8(entries[i]);
        EXPECT_EQ(ReadBytes(testing::ToPath(entries[i])), "content");
    }
    std::vector<RestoreResult> Results(const std::vector<RestoreOutcome>& outcomes) {
        std::vector<RestoreResult> results;
        for (const RestoreOutcome& o : outcomes) results.push_back(o.result);
        return results;
    }

    // folder owns the files for the test's lifetime; record is filled only by Start.
    TempFolder folder;
    RecordingMessages messages;
    VectorRows rows;
    FileList entries;
    StartRecord record;
};

constexpr RestoreResult Restored = RestoreResult::Restored;
constexpr RestoreResult ChangedSince = RestoreResult::ChangedSince;

TEST_F(Restore, GivesEveryWrittenTimestampItsValueBackToTheLastDigit) {
    Start();
    // Start must have changed the times, or a restore would have nothing to undo.
    ASSERT_NE(ReadExactTimesByName(entries[0]), AsKept(Anchor(0)));
    EXPECT_EQ(Results(RestoreEntries(record.entries, false)),
              (std::vector<RestoreResult>{Restored, Restored, Restored}));
    for (std::size_t i = 0; i < 3; ++i) ExpectRestored(i);
}

TEST_F(Restore, LeavesATimestampThatWasNotWrittenAsItIs) {
    Start(TimestampChoice{});
    // The access time is set by hand after Start, while the write time keeps what Start left. Only
    // the write time goes back; the hand-set access time stays, compared through AsKept because
    // the file system may not keep every digit.
    const platform::ExactTime access{UnixTicks(1650000000, 5), 7};
    SetExactTimesByName(entries[0], {access, ReadExactTimesByName(entries[0]).lastWrite});
    EXPECT_EQ(RestoreEntry(record.entries[0], false).result, Restored);
    const ExactFileTimes after = ReadExactTimesByName(entries[0]);
    EXPECT_EQ(after.lastWrite, AsKept(Anchor(0)).lastWrite);
    EXPECT_EQ(after.lastAccess, AsKept({access, access}).lastAccess);
}

TEST_F(Restore, AFileTouchedAfterStartIsLeftAloneUnlessForced) {
    Start();
    // b.txt gets times Start never wrote. Without force it is ChangedSince and untouched, while
    // the others are restored; forced, it is restored too.
    const ExactFileTimes touched{{UnixTicks(1700000000), 0}, {UnixTicks(1700000000), 0}};
    SetExactTimesByName(entries[1], touched);
    EXPECT_EQ(Results(RestoreEntries(record.entries, false)),
              (std::vector<RestoreResult>{Restored, ChangedSince, Restored}));
    EXPECT_EQ(ReadExactTimesByName(entries[1]), touched);
    ExpectRestored(0);
    ExpectRestored(2);
    EXPECT_EQ(RestoreEntry(record.entries[1], true).result, Restored);
    ExpectRestored(1);
}

TEST_F(Restore, RestoringTwiceChangesNothingTheSecondTime) {
    Start();
    // After the first restore each file holds its earlier times rather than what Start left, so
    // the second pass reports ChangedSince for each, writes nothing and leaves no handle open.
    RestoreEntries(record.entries, false);
    FaultableFileSystem files;
    EXPECT_EQ(Results(RestoreEntries(record.entries, false, files)),
              (std::vector<RestoreResult>{ChangedSince, ChangedSince, ChangedSince}));
    EXPECT_EQ(files.setTimesCalls, 0);
    EXPECT_EQ(files.openHandles, 0);
    for (std::size_t i = 0; i < 3; ++i) ExpectRestored(i);
}

// A file listed twice is written twice by one Start: it goes back through its middle value.
TEST_F(Restore, AFileWrittenTwiceGoesBackToItsFirstValue) {
    // a.txt is listed twice and its second row gets another date, so one Start writes it twice and
    // the record keeps one entry per write, three in all.
    entries[1] = entries[0];
    rows.rows[1].newValue = LocalDate(2024, 6, 1, 12, 0, 0);
    Start();
    ASSERT_EQ(record.entries.size(), 3u);
    EXPECT_EQ(Results(RestoreEntries(record.entries, false)),
              (std::vector<RestoreResult>{Restored, Restored, Restored}));
    ExpectRestored(0);
}

// arm breaks b.txt on disk or in the file system before the restore; result is the outcome
// expected for b.txt, and restored tells whether its times are back in spite of it.
struct RestoreFault {
    const char* name;
    std::function<void(FaultableFileSystem&, const std::u16string& file)> arm;
    RestoreResult result;
    bool restored;  // the file has its earlier times back all the same
};

class RestoreWithFault : public Restore, public ::testing::WithParamInterface<RestoreFault> {};

TEST_P(RestoreWithFault, IsThatFilesOutcomeAndTheOthersAreRestored) {
    Start();
    const ExactFileTimes afterStart = ReadExactTimesByName(entries[1]);
    FaultableFileSystem files;
    GetParam().arm(files, entries[1]);
    const std::vector<RestoreOutcome> outcomes = RestoreEntries(record.entries, false, files);
    EXPECT_EQ(Results(outcomes), (std::vector<RestoreResult>{Restored, GetParam().result, Restored}));
    ExpectRestored(0);
    ExpectRestored(2);
    // A file that is no longer a regular file (removed, or a directory) has no times to compare.
    if (GetParam().restored) {
        ExpectRestored(1);
    } else if (fs::is_regular_file(testing::ToPath(entries[1]))) {
        EXPECT_EQ(ReadExactTimesByName(entries[1]), afterStart);
    }
    // Every fault gets a report, and every handle opened is closed even when a step fails.
    EXPECT_FALSE(RestoreReport(entries[1], outcomes[1]).empty());
    EXPECT_EQ(files.openHandles, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RestoreWithFault,
    ::testing::Values(
        RestoreFault{"Vanished",
                     [](FaultableFileSystem&, const std::u16string& b) { fs::remove(testing::ToPath(b)); },
                     RestoreResult::OpenFailed, false},
        RestoreFault{"ReplacedByADirectory",
                     [](FaultableFileSystem&, const std::u16string& b) {
                         fs::remove(testing::ToPath(b));
                         fs::create_directory(testing::ToPath(b));
                     },
                     RestoreResult::OpenFailed, false},
        RestoreFault{"WriteFails",
                     [](FaultableFileSystem& f, const std::u16string& b) { f.setTimesFaults[b] = 5; },
                     RestoreResult::WriteFailed, false},
        RestoreFault{"ReadingBackFails",
                     [](FaultableFileSystem& f, const std::u16string& b) { f.readBackFaults[b] = 5; },
                     RestoreResult::ReadBackFailed, true},
        // Times that cannot be read first are not written over: nothing says they still
        // hold what Start left in them.
        RestoreFault{"ReadingFirstFails",
                     [](FaultableFileSystem& f, const std::u16string& b) { f.firstReadFaults[b] = 5; },
                     RestoreResult::ReadFailed, false}),
    [](const ::testing::TestParamInfo<RestoreFault>& info) { return std::string(info.param.name); });

// A file system that does not keep the earlier value: the file is named, not counted restored.
TEST_F(Restore, AnEarlierValueTheFileSystemDidNotKeepIsReported) {
    Start(TimestampChoice{});
    FaultableFileSystem files;
    // Each write lands 30 s late: 30 * 10000000 ticks, with 10000000 ticks taken as one second, as
    // in the rounding test below.
    files.keepOnly = [](platform::FileTime t) { return t + 30 * 10000000; };
    EXPECT_EQ(RestoreEntry(record.entries[0], false, files).result, RestoreResult::NotKept);
    // The file holds the shifted time and nothing puts it back, so the result is NotKept rather
    // than Restored.
    EXPECT_EQ(ReadExactTimesByName(entries[0]).lastWrite.ticks, AsKept(Anchor(0)).lastWrite.ticks + 30 * 10000000);
}

// A file system that rounds (FAT to two seconds; here one second down): the record holds
// what it kept, and a restore looks for that, not for the time asked for.
TEST_F(Restore, LooksForWhatTheFileSystemKeptNotWhatWasAskedFor) {
    FaultableFileSystem rounding;
    rounding.keepOnly = [](platform::FileTime t) { return t - 10000000; };
    // The record keeps, for each time, both the time asked for and the time the file system kept,
    // here one second less.
    ApplyNewDates(entries, rows, TimestampChoice{}, messages, TFormatSettings{}, record, rounding);
    ASSERT_TRUE(messages.shown.empty());
    const RecordedTime& written = record.entries[1].Time(Timestamp::LastWrite);
    ASSERT_EQ(written.kept->ticks, written.asked.ticks - 10000000);
    // Someone gave b.txt exactly the time asked for: that is not what Start left in it.
    SetExactTimesByName(entries[1], {ReadExactTimesByName(entries[1]).lastAccess, written.asked});
    EXPECT_EQ(Results(RestoreEntries(record.entries, false)),
              (std::vector<RestoreResult>{Restored, ChangedSince, Restored}));
    ExpectRestored(0);
    ExpectRestored(2);
}

// What the file system kept never reached the record (the run ended between the write and
// its read-back): the file is restored when it holds the time asked for or a rounding of
// it, left quietly when it holds its earlier times, and reported otherwise.
TEST_F(Restore, AFileWhoseKeptTimesAreUnknownIsJudgedByTheTimeAskedFor) {
    Start();
    // A copy of a.txt's entry with every kept time cleared, as if the run had ended before the
    // read-back.
    StartRecordEntry entry = record.entries[0];
    for (RecordedTime& t : entry.times) t.kept.reset();
    const platform::ExactTime asked = entry.Time(Timestamp::LastWrite).asked;
    // The time asked for, moved by the given ticks (10000000 to a second).
    const auto shifted = [&](std::int64_t ticks) {
        return platform::ExactTime{static_cast<platform::FileTime>(static_cast<std::int64_t>(asked.ticks) + ticks), 0};
    };
    struct Case {
        const char* what;
        ExactFileTimes holds;
        RestoreResult result;
    };
    // Being up to one second under or two seconds over the time asked for still counts as what
    // Start left, but one tick beyond two seconds does not. A file holding all its earlier times
    // is StillBefore, while a mix of earlier and later times is ChangedSince.
    const Case cases[] = {
        {"the time asked for", {asked, asked}, Restored},
        {"rounded down to the second before", {shifted(-10000000), shifted(-10000000)}, Restored},
        {"rounded up to two seconds", {shifted(20000000), shifted(20000000)}, Restored},
        {"beyond any rounding", {shifted(20000001), shifted(20000001)}, ChangedSince},
        {"its earlier times", AsKept(Anchor(0)), RestoreResult::StillBefore},
        {"its earlier write time, another access time", {shifted(0), AsKept(Anchor(0)).lastWrite}, ChangedSince},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetExactTimesByName(entries[0], c.holds);
        FaultableFileSystem files;
        const RestoreOutcome outcome = RestoreEntry(entry, false, files);
        EXPECT_EQ(outcome.result, c.result);
        if (c.result == Restored) {
            ExpectRestored(0);
        } else {
            EXPECT_EQ(files.setTimesCalls, 0);
            EXPECT_EQ(ReadExactTimesByName(entries[0]), AsKept(c.holds));
        }
        // Among these outcomes only ChangedSince is reported, and the report text is empty exactly
        // when the outcome is not reported.
        EXPECT_EQ(RestoreReport(entries[0], outcome).empty(), !RestoreReported(outcome));
        EXPECT_EQ(RestoreReported(outcome), c.result == ChangedSince);
    }
}

// The name was made to lead to another file that holds exactly what Start left in its own:
// that file is never written, with or without force.
TEST_F(Restore, ANameThatNowLeadsToAnotherFileIsNeverWrittenEvenWhenForced) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& name, const fs::path& other)> replace;
    };
    std::vector<Case> cases{
        {"another file renamed to its name",
         [](const fs::path& name, const fs::path& other) {
             fs::remove(name);
             fs::rename(other, name);
         }},
    };
#ifndef _WIN32
    // Symbolic links are exercised only off Windows.
    cases.push_back({"a link to another file", [](const fs::path& name, const fs::path& other) {
                         fs::remove(name);
                         fs::create_symlink(other, name);
                     }});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh record and the anchor times, so it does not see the
        // previous case's Start.
        record.entries.clear();
        for (std::size_t i = 0; i < 3; ++i) SetExactTimesByName(entries[i], Anchor(i));
        Start();
        const ExactFileTimes left = ReadExactTimesByName(entries[0]);
        const std::u16string other = folder.Write(u"other.txt", "other");
        // other.txt gets exactly the times Start left in a.txt, so matching times cannot tell the
        // two files apart.
        SetExactTimesByName(other, left);
        c.replace(testing::ToPath(entries[0]), testing::ToPath(other));
        // Both without and with force the entry is OtherFile, and nothing is opened or written.
        for (const bool force : {false, true}) {
            FaultableFileSystem files;
            const RestoreOutcome outcome = RestoreEntry(record.entries[0], force, files);
            EXPECT_EQ(outcome.result, RestoreResult::OtherFile) << force;
            EXPECT_EQ(files.setTimesCalls, 0) << force;
            EXPECT_EQ(files.openHandles, 0);
        }
        EXPECT_EQ(ReadExactTimesByName(entries[0]), left);
        EXPECT_EQ(testing::ReadBytes(testing::ToPath(entries[0])), "other");
        // The other two entries still restore, so one file that now names another does not stop
        // the rest.
        EXPECT_EQ(Results(RestoreEntries({record.entries[1], record.entries[2]}, false)),
                  (std::vector<RestoreResult>{Restored, Restored}));
        // a.txt is written anew and other.txt dropped if it is still there (a rename has already
        // moved it), so the next case starts from the same files.
        fs::remove(testing::ToPath(entries[0]));
        folder.Write(u"a.txt", "content");
        if (fs::exists(testing::ToPath(other))) fs::remove(testing::ToPath(other));
    }
}

// Each timestamp the file system did not keep on the way back makes the file reported,
// the creation and the last access time as much as the last write time.
TEST(RestoreReadBack, ATimestampNotKeptOnTheWayBackIsReportedWhicheverItIs) {
    using Times = testing::MemoryFileSystem::Times;
    const platform::ExactTime before{UnixTicks(1500000000), 0};
    const platform::ExactTime left{UnixTicks(1600000000), 0};
    for (const Timestamp t : Timestamps) {
        SCOPED_TRACE(static_cast<int>(t));
        testing::MemoryFileSystem files;
        // One in-memory file whose three times all hold left, the value the entry says Start left.
        files.Add(u"/m/a.txt", Times{left, left, left});
        StartRecordEntry entry;
        entry.name = u"/m/a.txt";
        // The entry takes the in-memory file's identity, so only the kept value decides the
        // outcome.
        entry.identity = files.files.at(u"/m/a.txt").identity;
        // Every time of the entry gets the same recorded values: before as the earlier value and
        // left as what Start wrote and kept.
        for (RecordedTime& time : entry.times) time = {true, before, left, left};
        // Only timestamp t is shifted 30 seconds on write, so each pass shows that this one time
        // alone makes the file NotKept.
        files.keep[static_cast<std::size_t>(t)] = [](platform::ExactTime v) {
            return platform::ExactTime{v.ticks + 30 * 10000000, 0};
        };
        const RestoreOutcome outcome = RestoreEntry(entry, false, files);
        EXPECT_EQ(outcome.result, RestoreResult::NotKept);
        // The heading and the reason are separated by "\r\r".
        EXPECT_EQ(RestoreReport(u"/m/a.txt", outcome),
                  u"Error restoring time of /m/a.txt\r\rIts dates were set back, but the file system kept other values");
    }
}

// ChangedSince, OpenFailed, NotKept and OtherFile each give the heading and a reason, OpenFailed
// taking its reason from SystemErrorText of the code; Restored and StillBefore give empty text.
TEST(RestoreReportText, SaysWhyAFileWasNotRestored) {
    const std::u16string name = u"/x/a.txt";
    const std::u16string prefix = u"Error restoring time of /x/a.txt\r\r";
    EXPECT_EQ(RestoreReport(name, {RestoreResult::ChangedSince, 0}),
              prefix + u"Its dates changed after they were written, so they were left as they are");
    EXPECT_EQ(RestoreReport(name, {RestoreResult::OpenFailed, 5}), prefix + SystemErrorText(5));
    EXPECT_EQ(RestoreReport(name, {RestoreResult::NotKept, 0}),
              prefix + u"Its dates were set back, but the file system kept other values");
    EXPECT_EQ(RestoreReport(name, {RestoreResult::OtherFile, 0}),
              prefix + u"The name no longer leads to the file whose dates were changed, so nothing was written");
    EXPECT_EQ(RestoreReport(name, {RestoreResult::Restored, 0}), u"");
    EXPECT_EQ(RestoreReport(name, {RestoreResult::StillBefore, 0}), u"");
}

}  // namespace
}  // namespace kalvon
