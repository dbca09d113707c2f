// The journal file as Start's record: each file's line handed to the system ahead of its
// change, with what the file before it kept; on the disk at the start, at least once a
// second, and at the end.
#include "session/journal_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "session/journal_format.h"
#include "files/memory_file_system.h"
#include "platform/system_family.h"

namespace kalvon {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

StartRecordEntry Entry(std::u16string name) {
    StartRecordEntry e;
    e.name = std::move(name);
    e.identity = platform::FileIdentity{1, 2};
    RecordedTime& w = e.Time(Timestamp::LastWrite);
    w.written = true;
    w.before = {100, 0};
    w.asked = {200000000, 0};
    return e;
}

StartRecordEntry Kept(StartRecordEntry e) {
    e.Time(Timestamp::LastWrite).kept = platform::ExactTime{190000000, 0};
    return e;
}

class JournalFileTest : public ::testing::Test {
protected:
    testing::MemoryFileSystem files;
    Clock::time_point now{};
    JournalFile journal{files, [this] { return now; }};
};

TEST_F(JournalFileTest, WritesEachLineAheadAndFlushesAtTheStartOnceASecondAndAtTheEnd) {
    ASSERT_TRUE(journal.Create(u"/m/j", u"tool", {0, 0}));
    const std::string header = JournalHeaderLine(u"tool", platform::SystemName, {0, 0});
    const StartRecordEntry a = Entry(u"/m/a");
    const StartRecordEntry b = Entry(u"/m/b");
    const StartRecordEntry c = Entry(u"/m/c");
    const StartRecordEntry d = Entry(u"/m/d");

    now += milliseconds(400);
    ASSERT_TRUE(journal.Ahead(a));
    journal.Written(Kept(a));
    now += milliseconds(599);
    ASSERT_TRUE(journal.Ahead(b));  // 999 ms after the flush: none due
    journal.NotWritten(b);
    now += milliseconds(1);
    ASSERT_TRUE(journal.Ahead(c));  // a second: flushed before c changes
    journal.Written(c);             // its read-back failed: nothing known to write
    now += milliseconds(10);
    ASSERT_TRUE(journal.Ahead(d));
    journal.Written(Kept(d));
    ASSERT_TRUE(journal.Finish());

    EXPECT_EQ(files.calls,
              (std::vector<std::string>{
                  "create /m/j", "append " + header, "flush",
                  "append " + JournalAheadLine(a),
                  "append " + JournalKeptLine(Kept(a)) + JournalAheadLine(b),
                  "append " + JournalNotWrittenLine() + JournalAheadLine(c), "flush",
                  "append " + JournalAheadLine(d),
                  "append " + JournalKeptLine(Kept(d)), "flush"}));
}

// A line the system does not take, or a flush that was due and failed, stops the run at
// that file: it is refused, and so is every file after it, without another write.
TEST_F(JournalFileTest, AFailedWriteOrFlushRefusesItsFileAndAllAfter) {
    for (const bool flushFails : {false, true}) {
        SCOPED_TRACE(flushFails);
        testing::MemoryFileSystem failing;
        Clock::time_point at{};
        JournalFile stopping(failing, [&] { return at; });
        ASSERT_TRUE(stopping.Create(u"/m/j", u"tool", {0, 0}));
        ASSERT_TRUE(stopping.Ahead(Entry(u"/m/a")));
        stopping.Written(Kept(Entry(u"/m/a")));
        (flushFails ? failing.flushError : failing.appendError) = 28;
        at += std::chrono::seconds(2);
        EXPECT_FALSE(stopping.Ahead(Entry(u"/m/b")));
        EXPECT_EQ(stopping.Failure().error, 28u);
        EXPECT_EQ(stopping.StoppedAt(), u"/m/b");
        const std::size_t calls = failing.calls.size();
        EXPECT_FALSE(stopping.Ahead(Entry(u"/m/c")));
        EXPECT_FALSE(stopping.Finish());
        EXPECT_EQ(failing.calls.size(), calls);
        EXPECT_EQ(stopping.StoppedAt(), u"/m/b");
    }
}

}  // namespace
}  // namespace kalvon
