// Local times on POSIX follow the zone's rules for each date, as ls and stat show them: both
// directions on either side of a change, inside the gap of a spring-forward change and in
// the doubled hour of a fall-back one, in a northern and a southern zone.
#ifndef _WIN32

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "files/file_dates.h"
#include "files_test_support.h"

namespace kalvon {
namespace {

using platform::FileTime;
using platform::SystemFileSystem;
using testing::LocalDate;
using testing::RecordingMessages;
using testing::ScopedTimeZone;
using testing::UnixTicks;
using testing::VectorRows;

enum class Direction { Both, ToUtc, ToLocal };

struct ZoneCase {
    const char* zone;
    std::int64_t local;  // the clock's reading, counted as if it were UTC
    std::int64_t utc;
    Direction direction;
};

void PrintTo(const ZoneCase& c, std::ostream* os) { *os << c.zone << ' ' << c.local << ' ' << c.utc; }

class ZoneRulesTest : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(ZoneRulesTest, ConvertEachDateByItsOwnRulesInAndOutsideAPass) {
    const ZoneCase& c = GetParam();
    const ScopedTimeZone zone(c.zone);
    platform::FileSystem& files = SystemFileSystem();
    // Below the second the ticks go along unchanged.
    const FileTime utc = UnixTicks(c.utc, 1234567);
    const FileTime local = UnixTicks(c.local, 1234567);
    for (const bool inPass : {false, true}) {
        std::optional<platform::LocalOffsetPass> pass;
        if (inPass) pass.emplace(files);
        if (c.direction != Direction::ToUtc) {
            FileTime toLocal = 0;
            ASSERT_TRUE(files.FileTimeToLocal(utc, toLocal));
            EXPECT_EQ(toLocal, local) << "in pass " << inPass;
        }
        if (c.direction != Direction::ToLocal) {
            FileTime toUtc = 0;
            ASSERT_TRUE(files.LocalToFileTime(local, toUtc));
            EXPECT_EQ(toUtc, utc) << "off by " << (static_cast<std::int64_t>(toUtc) - static_cast<std::int64_t>(utc)) / 10000000
                                  << " s, in pass " << inPass;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    BerlinAndSydney, ZoneRulesTest,
    ::testing::Values(
        ZoneCase{"Europe/Berlin", 1452859200, 1452855600, Direction::Both},     // 2016-01-15 12:00:00, winter
        ZoneCase{"Europe/Berlin", 1467360000, 1467352800, Direction::Both},     // 2016-07-01 08:00:00, summer
        ZoneCase{"Europe/Berlin", 1459043999, 1459040399, Direction::Both},     // 2016-03-27 01:59:59, last second before the gap
        ZoneCase{"Europe/Berlin", 1459047600, 1459040400, Direction::Both},     // 2016-03-27 03:00:00, first second after the gap
        ZoneCase{"Europe/Berlin", 1459045800, 1459042200, Direction::ToUtc},    // 2016-03-27 02:30:00, in the gap: 03:30 +0200
        ZoneCase{"Europe/Berlin", 1459044000, 1459040400, Direction::ToUtc},    // 2016-03-27 02:00:00, in the gap: 03:00 +0200
        ZoneCase{"Europe/Berlin", 1477794600, 1477787400, Direction::Both},     // 2016-10-30 02:30:00, doubled hour, first (+0200)
        ZoneCase{"Europe/Berlin", 1477794600, 1477791000, Direction::ToLocal},  // 2016-10-30 02:30:00, doubled hour, second (+0100)
        ZoneCase{"Europe/Berlin", 1477798200, 1477794600, Direction::Both},     // 2016-10-30 03:30:00, after the doubled hour
        ZoneCase{"Australia/Sydney", 1452859200, 1452819600, Direction::Both},     // 2016-01-15 12:00:00, summer
        ZoneCase{"Australia/Sydney", 1467374400, 1467338400, Direction::Both},     // 2016-07-01 12:00:00, winter
        ZoneCase{"Australia/Sydney", 1475375400, 1475339400, Direction::ToUtc},    // 2016-10-02 02:30:00, in the gap: 03:30 +1100
        ZoneCase{"Australia/Sydney", 1475377200, 1475337600, Direction::Both},     // 2016-10-02 03:00:00, first second after the gap
        ZoneCase{"Australia/Sydney", 1459650600, 1459611000, Direction::Both},     // 2016-04-03 02:30:00, doubled hour, first (+1100)
        ZoneCase{"Australia/Sydney", 1459650600, 1459614600, Direction::ToLocal},  // 2016-04-03 02:30:00, doubled hour, second (+1000)
        ZoneCase{"Australia/Sydney", 1459654200, 1459618200, Direction::Both}));   // 2016-04-03 03:30:00, after the doubled hour

// In Berlin a summer file shows its own summer time, and Start writes 12:00 so that ls shows
// 12:00:00 +0200 for a July date and 12:00:00 +0100 for a January one, whatever month it is.
TEST(ZoneRules, StartWritesTheTimeThatLsShowsInSummerAndWinter) {
    const ScopedTimeZone berlin("Europe/Berlin");
    const testing::TempFolder folder;
    const std::u16string summerFile = folder.Write(u"summer.txt", "s");
    const std::u16string winterFile = folder.Write(u"winter.txt", "w");
    testing::SetTimesByName(summerFile, UnixTicks(1467352800), UnixTicks(1467352800));  // 2016-07-01 06:00 UTC
    testing::SetTimesByName(winterFile, UnixTicks(1452837600), UnixTicks(1452837600));  // 2016-01-15 06:00 UTC

    RecordingMessages messages;
    EXPECT_EQ(ReadOldDate(summerFile, messages), LocalDate(2016, 7, 1, 8, 0, 0));
    EXPECT_EQ(ReadOldDate(winterFile, messages), LocalDate(2016, 1, 15, 7, 0, 0));

    const FileList entries{summerFile, winterFile};
    VectorRows rows;
    rows.rows.push_back({0, u"", LocalDate(2016, 7, 1, 12, 0, 0), u"07/01/16 12:00:00"});
    rows.rows.push_back({0, u"", LocalDate(2016, 1, 15, 12, 0, 0), u"01/15/16 12:00:00"});
    ApplyNewDates(entries, rows, TimestampChoice{}, messages);
    EXPECT_EQ(testing::ReadTimesByName(summerFile).lastWrite, UnixTicks(1467367200));  // 10:00 UTC
    EXPECT_EQ(testing::ReadTimesByName(winterFile).lastWrite, UnixTicks(1452859200 - 3600));  // 11:00 UTC
    RefreshOldDates(entries, rows, messages, TFormatSettings{});
    EXPECT_EQ(rows.rows[0].oldValue, LocalDate(2016, 7, 1, 12, 0, 0));
    EXPECT_EQ(rows.rows[1].oldValue, LocalDate(2016, 1, 15, 12, 0, 0));
    EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
}  // namespace kalvon

#endif
