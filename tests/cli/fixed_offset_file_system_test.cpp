#include <gtest/gtest.h>

#include <limits>

#include "cli/fixed_offset_file_system.h"

namespace kalvon::cli {
namespace {

using platform::CallResult;
using platform::FileTime;

constexpr std::int64_t Hour = 3600LL * 10000000;
constexpr FileTime MaxTime = static_cast<FileTime>(std::numeric_limits<std::int64_t>::max());

// A system whose offset is whatever the test says at the moment it is asked, and which
// refuses a shift that leaves the range of file times, as the real ones do.
class SystemWithOffset final : public platform::FileSystem {
public:
    std::int64_t offset = 2 * Hour;
    int conversions = 0;

    CallResult FileTimeToLocal(FileTime utc, FileTime& local) override { return Shift(utc, offset, local); }
    CallResult LocalToFileTime(FileTime local, FileTime& utc) override { return Shift(local, -offset, utc); }

    CallResult Open(std::u16string_view, platform::OpenMode, platform::FileHandle&) override { return {}; }
    void Close(platform::FileHandle) override {}
    CallResult GetTimes(platform::FileHandle, FileTime*, FileTime*, FileTime*) override { return {}; }
    CallResult SetTimes(platform::FileHandle, const FileTime*, const FileTime*, const FileTime*) override {
        return {};
    }
    CallResult FileTimeToCalendar(FileTime, SystemTime&) override { return {}; }
    CallResult CalendarToFileTime(const SystemTime&, FileTime&) override { return {}; }
    bool FindLastWriteTime(std::u16string_view, FileTime&) override { return false; }

private:
    CallResult Shift(FileTime from, std::int64_t by, FileTime& to) {
        ++conversions;
        const auto start = static_cast<std::int64_t>(from);
        if (from > MaxTime || (by > 0 && start > std::numeric_limits<std::int64_t>::max() - by) ||
            start + by < 0) {
            return CallResult::Failure(75);
        }
        to = static_cast<FileTime>(start + by);
        return {};
    }
};

TEST(FixedOffsetFileSystem, AsksForTheOffsetOnceAndKeepsItForTheRun) {
    SystemWithOffset system;
    FixedOffsetFileSystem files(system);
    const FileTime t = 131000000000000000ULL;  // 2016
    FileTime local = 0;
    FileTime utc = 0;
    ASSERT_TRUE(files.FileTimeToLocal(t, local));
    EXPECT_EQ(local, t + 2 * Hour);
    // The offset changes meanwhile (a daylight-saving switch): the run keeps its own, so
    // what it writes reads back unchanged.
    system.offset = 3 * Hour;
    for (FileTime x = t; x < t + 1000; ++x) {
        ASSERT_TRUE(files.LocalToFileTime(x, utc));
        EXPECT_EQ(utc, x - 2 * Hour);
        ASSERT_TRUE(files.FileTimeToLocal(utc, local));
        EXPECT_EQ(local, x);
    }
    EXPECT_EQ(system.conversions, 1);
}

TEST(FixedOffsetFileSystem, LeavesTheEndsOfTheRangeToTheSystem) {
    SystemWithOffset system;
    system.offset = -5 * Hour;
    FixedOffsetFileSystem files(system);
    FileTime out = 123;
    // A time near 1601 that the shift would take below the first file time.
    EXPECT_FALSE(files.FileTimeToLocal(Hour, out));
    EXPECT_EQ(out, 123u);
    EXPECT_FALSE(files.LocalToFileTime(MaxTime - Hour, out));
    EXPECT_FALSE(files.FileTimeToLocal(MaxTime + 1, out));
    // Just inside, the system's own result.
    ASSERT_TRUE(files.FileTimeToLocal(6 * Hour, out));
    EXPECT_EQ(out, static_cast<FileTime>(Hour));
}

}  // namespace
}  // namespace kalvon::cli
