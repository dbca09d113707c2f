// Giving a Start's files their earlier timestamps back, from the record of that Start.
#include "files/restore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/file_dates.h"
#include "files/system_error.h"
#include "files_test_support.h"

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

class Restore : public ::testing::Test {
protected:
    Restore() {
        for (const char16_t* name : {u"a.txt", u"b.txt", u"c.txt"}) {
            const std::u16string full = folder.Write(name, "content");
            SetExactTimesByName(full, Anchor(entries.size()));
            entries.push_back(full);
            rows.rows.push_back({0, u"old", LocalDate(2023, 1, 15, 10, 0, 0), u"new"});
        }
    }
    void Start(const TimestampChoice& choice = TimestampChoice{false, true, true}) {
        ApplyNewDates(entries, rows, choice, messages, TFormatSettings{}, record);
        ASSERT_TRUE(messages.shown.empty());
    }
    void ExpectRestored(std::size_t i) {
        EXPECT_EQ(ReadExactTimesByName(entries[i]), AsKept(Anchor(i))) << Utf16ToUtf8(entries[i]);
        EXPECT_EQ(ReadBytes(testing::ToPath(entries[i])), "content");
    }
    std::vector<RestoreResult> Results(const std::vector<RestoreOutcome>& outcomes) {
        std::vector<RestoreResult> results;
        for (const RestoreOutcome& o : outcomes) results.push_back(o.result);
        return results;
    }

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
    ASSERT_NE(ReadExactTimesByName(entries[0]), AsKept(Anchor(0)));
    EXPECT_EQ(Results(RestoreEntries(record.entries, false)),
              (std::vector<RestoreResult>{Restored, Restored, Restored}));
    for (std::size_t i = 0; i < 3; ++i) ExpectRestored(i);
}

TEST_F(Restore, LeavesATimestampThatWasNotWrittenAsItIs) {
    Start(TimestampChoice{});
    const platform::ExactTime access{UnixTicks(1650000000, 5), 7};
    SetExactTimesByName(entries[0], {access, ReadExactTimesByName(entries[0]).lastWrite});
    EXPECT_EQ(RestoreEntry(record.entries[0], false).result, Restored);
    const ExactFileTimes after = ReadExactTimesByName(entries[0]);
    EXPECT_EQ(after.lastWrite, AsKept(Anchor(0)).lastWrite);
    EXPECT_EQ(after.lastAccess, AsKept({access, access}).lastAccess);
}

TEST_F(Restore, AFileTouchedAfterStartIsLeftAloneUnlessForced) {
    Start();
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
    entries[1] = entries[0];
    rows.rows[1].newValue = LocalDate(2024, 6, 1, 12, 0, 0);
    Start();
    ASSERT_EQ(record.entries.size(), 3u);
    EXPECT_EQ(Results(RestoreEntries(record.entries, false)),
              (std::vector<RestoreResult>{Restored, Restored, Restored}));
    ExpectRestored(0);
}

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
    if (GetParam().restored) {
        ExpectRestored(1);
    } else if (fs::is_regular_file(testing::ToPath(entries[1]))) {
        EXPECT_EQ(ReadExactTimesByName(entries[1]), afterStart);
    }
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
                     RestoreResult::ReadBackFailed, true}),
    [](const ::testing::TestParamInfo<RestoreFault>& info) { return std::string(info.param.name); });

// A file system that does not keep the earlier value: the file is named, not counted restored.
TEST_F(Restore, AnEarlierValueTheFileSystemDidNotKeepIsReported) {
    Start(TimestampChoice{});
    FaultableFileSystem files;
    files.keepOnly = [](platform::FileTime t) { return t + 30 * 10000000; };
    EXPECT_EQ(RestoreEntry(record.entries[0], false, files).result, RestoreResult::NotKept);
    EXPECT_EQ(ReadExactTimesByName(entries[0]).lastWrite.ticks, AsKept(Anchor(0)).lastWrite.ticks + 30 * 10000000);
}

TEST(RestoreReportText, SaysWhyAFileWasNotRestored) {
    const std::u16string name = u"/x/a.txt";
    const std::u16string prefix = u"Error restoring time of /x/a.txt\r\r";
    EXPECT_EQ(RestoreReport(name, {RestoreResult::ChangedSince, 0}),
              prefix + u"Its dates changed after they were written, so they were left as they are");
    EXPECT_EQ(RestoreReport(name, {RestoreResult::OpenFailed, 5}), prefix + SystemErrorText(5));
    EXPECT_EQ(RestoreReport(name, {RestoreResult::NotKept, 0}),
              prefix + u"Its dates were set back, but the file system kept other values");
    EXPECT_EQ(RestoreReport(name, {RestoreResult::Restored, 0}), u"");
}

}  // namespace
}  // namespace kalvon
