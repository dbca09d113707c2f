// The journal on the system's own files: long enough to outgrow the space reserved for it
// piece by piece, read back exactly once closed, and readable when its run died before
// closing it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/journal_file.h"
#include "session/journal_format.h"
#include "session/journal_reader.h"
#include "platform/system_family.h"
#include "support/temp_folder.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace kalvon {
namespace {

// Lines of about 2 KB: 1,500 of them pass two pieces of a megabyte, one line across each
// boundary.
constexpr std::size_t Count = 1500;

StartRecordEntry Entry(std::size_t i) {
    StartRecordEntry e;
    // An absolute name, as a journal's reader asks.
    const std::u16string root = platform::SystemName == u"windows" ? u"C:\\" : u"/tmp/";
    e.name = root + std::u16string(2000, u'a' + static_cast<char16_t>(i % 26)) + u"." +
             std::u16string(1, u'0' + static_cast<char16_t>(i % 10));
    e.identity = platform::FileIdentity{1, i};
    RecordedTime& w = e.Time(Timestamp::LastWrite);
    w.written = true;
    w.before = {130000000000000000 + i, 0};
    w.asked = {131000000000000000 + i, 0};
    return e;
}

StartRecordEntry Kept(StartRecordEntry e) {
    e.Time(Timestamp::LastWrite).kept = e.Time(Timestamp::LastWrite).asked;
    return e;
}

// Writes `count` entries, each kept, and returns the text the journal holds after Finish.
std::string WriteEntries(JournalFile& journal, std::size_t count) {
    std::string text = JournalHeaderLine(u"tool", platform::SystemName, {0, 0});
    for (std::size_t i = 0; i < count; ++i) {
        const StartRecordEntry e = Entry(i);
        EXPECT_TRUE(journal.Ahead(e));
        journal.Written(Kept(e));
        text += JournalAheadLine(e) + JournalKeptLine(Kept(e));
    }
    return text;
}

TEST(JournalOnDisk, ALongJournalHoldsExactlyItsLinesOnceClosed) {
    testing::TempFolder folder;
    const std::u16string name = folder.Name(u"j.jsonl");
    std::string expected;
    {
        JournalFile journal(platform::SystemFileSystem());
        ASSERT_TRUE(journal.Create(name, u"tool", {0, 0}));
        expected = WriteEntries(journal, Count);
        ASSERT_TRUE(journal.Finish());
    }
    ASSERT_GT(expected.size(), std::size_t{2} << 20);
    const std::string text = testing::ReadBytes(testing::ToPath(name));
    EXPECT_EQ(text.size(), expected.size());
    EXPECT_TRUE(text == expected);
    const JournalReading reading = ReadJournal(text, platform::SystemName);
    ASSERT_FALSE(reading.refusal);
    ASSERT_EQ(reading.entries.size(), Count);
    EXPECT_EQ(reading.entries[Count - 1], Kept(Entry(Count - 1)));
}

#ifndef _WIN32
// The process ends in the middle of its run, as a crash or a kill ends it: every line handed
// over is in the file, the last entry without its closing line, and the journal reads.
TEST(JournalOnDisk, ARunThatDiesLeavesEveryLineItWrote) {
    testing::TempFolder folder;
    const std::u16string name = folder.Name(u"j.jsonl");
    std::string expected;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        JournalFile journal(platform::SystemFileSystem());
        if (!journal.Create(name, u"tool", {0, 0})) ::_exit(1);
        WriteEntries(journal, Count);
        ::_exit(0);  // no Finish, no close
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    JournalFile model(platform::SystemFileSystem());
    ASSERT_TRUE(model.Create(folder.Name(u"model.jsonl"), u"tool", {0, 0}));
    expected = WriteEntries(model, Count);
    const std::string lastKept = JournalKeptLine(Kept(Entry(Count - 1)));
    expected.resize(expected.size() - lastKept.size());  // it waited for the next line

    const std::string text = testing::ReadBytes(testing::ToPath(name));
    ASSERT_GE(text.size(), expected.size());
    EXPECT_TRUE(text.compare(0, expected.size(), expected) == 0);
    EXPECT_EQ(text.find_first_not_of('\0', expected.size()), std::string::npos);
    const JournalReading reading = ReadJournal(text, platform::SystemName);
    ASSERT_FALSE(reading.refusal);
    ASSERT_EQ(reading.entries.size(), Count);
    EXPECT_EQ(reading.entries[Count - 2], Kept(Entry(Count - 2)));
    EXPECT_EQ(reading.entries[Count - 1], Entry(Count - 1));
}
#endif

}  // namespace
}  // namespace kalvon
