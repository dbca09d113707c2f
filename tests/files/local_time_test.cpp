// Local times follow the zone's rules for each date, as ls, stat and Explorer show them:
// both directions on either side of a change, inside the gap of a spring-forward change and
// in the doubled hour of a fall-back one, in a northern and a southern zone, and (on POSIX)
// in hand-written rules whose changes lie hours apart.
//
// On POSIX each case sets its zone. A Windows program has the zone it started in (Wine
// takes it from TZ): scripts/wine-run.sh starts it in Europe/Berlin, and the test list runs
// these tests a second time in Australia/Sydney; each run takes the cases of its zone.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "files/file_dates.h"
#include "files_test_support.h"

namespace kalvon {
namespace {

using platform::FileTime;
using platform::SystemFileSystem;
using testing::LocalDate;
using testing::RecordingMessages;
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

// Whether a case of `zone` runs here: on POSIX every case, which sets its zone; on Windows
// those of the zone the program runs in.
bool RunsHere(const char* zone) {
#ifdef _WIN32
    return testing::WindowsZoneName() == zone;
#else
    (void)zone;
    return true;
#endif
}

template <typename Case>
std::vector<Case> CasesHere(const std::vector<Case>& all) {
    std::vector<Case> here;
    for (const Case& c : all) {
        if (RunsHere(c.zone)) here.push_back(c);
    }
    return here;
}

#ifdef _WIN32
TEST(ZoneRules, TheProgramRunsInAZoneThatHasCases) {
    EXPECT_NE(testing::WindowsZoneName(), "")
        << "run the Windows tests through scripts/wine-run.sh, which sets TZ=Europe/Berlin "
           "(KALVON_WINE_TZ=Australia/Sydney for the second run)";
}
#endif

class ZoneRulesTest : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(ZoneRulesTest, ConvertEachDateByItsOwnRulesInAndOutsideAPass) {
    const ZoneCase& c = GetParam();
#ifndef _WIN32
    const testing::ScopedTimeZone zone(c.zone);
#endif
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

const std::vector<ZoneCase> ZoneCases{
        ZoneCase{"Europe/Berlin", 1452859200, 1452855600, Direction::Both},     // 2016-01-15 12:00:00, winter
        ZoneCase{"Europe/Berlin", 1467360000, 1467352800, Direction::Both},     // 2016-07-01 08:00:00, summer
        ZoneCase{"Europe/Berlin", 1459043999, 1459040399, Direction::Both},     // 2016-03-27 01:59:59, last second before the gap
        ZoneCase{"Europe/Berlin", 1459047600, 1459040400, Direction::Both},     // 2016-03-27 03:00:00, first second after the gap
        ZoneCase{"Europe/Berlin", 1459045800, 1459042200, Direction::ToUtc},    // 2016-03-27 02:30:00, in the gap: 03:30 +0200
        ZoneCase{"Europe/Berlin", 1459044000, 1459040400, Direction::ToUtc},    // 2016-03-27 02:00:00, in the gap: 03:00 +0200
        ZoneCase{"Europe/Berlin", 1477791000, 1477783800, Direction::Both},     // 2016-10-30 01:30:00, before the doubled hour
        ZoneCase{"Europe/Berlin", 1477794600, 1477787400, Direction::Both},     // 2016-10-30 02:30:00, doubled hour, first (+0200)
        ZoneCase{"Europe/Berlin", 1477794600, 1477791000, Direction::ToLocal},  // 2016-10-30 02:30:00, doubled hour, second (+0100)
        ZoneCase{"Europe/Berlin", 1477798200, 1477794600, Direction::Both},     // 2016-10-30 03:30:00, after the doubled hour
        ZoneCase{"Australia/Sydney", 1452859200, 1452819600, Direction::Both},     // 2016-01-15 12:00:00, summer
        ZoneCase{"Australia/Sydney", 1467374400, 1467338400, Direction::Both},     // 2016-07-01 12:00:00, winter
        ZoneCase{"Australia/Sydney", 1475373599, 1475337599, Direction::Both},     // 2016-10-02 01:59:59, last second before the gap
        ZoneCase{"Australia/Sydney", 1475375400, 1475339400, Direction::ToUtc},    // 2016-10-02 02:30:00, in the gap: 03:30 +1100
        ZoneCase{"Australia/Sydney", 1475377200, 1475337600, Direction::Both},     // 2016-10-02 03:00:00, first second after the gap
        ZoneCase{"Australia/Sydney", 1459647000, 1459607400, Direction::Both},     // 2016-04-03 01:30:00, before the doubled hour
        ZoneCase{"Australia/Sydney", 1459650600, 1459611000, Direction::Both},     // 2016-04-03 02:30:00, doubled hour, first (+1100)
        ZoneCase{"Australia/Sydney", 1459650600, 1459614600, Direction::ToLocal},  // 2016-04-03 02:30:00, doubled hour, second (+1000)
        ZoneCase{"Australia/Sydney", 1459654200, 1459618200, Direction::Both},     // 2016-04-03 03:30:00, after the doubled hour
        // Summer time for one day from 2016-04-10 00:00: the offsets a day either side agree.
        ZoneCase{"XST0XDT,J100/0,J101/0", 1460289600, 1460286000, Direction::Both},     // 04-10 12:00:00, summer: 11:00 UTC
        ZoneCase{"XST0XDT,J100/0,J101/0", 1460248200, 1460248200, Direction::ToUtc},    // 04-10 00:30:00, in the gap: 01:30 XDT
        ZoneCase{"XST0XDT,J100/0,J101/0", 1460250000, 1460246400, Direction::Both},     // 04-10 01:00:00, first second after the gap
        ZoneCase{"XST0XDT,J100/0,J101/0", 1460331000, 1460327400, Direction::Both},     // 04-10 23:30:00, doubled hour, first (XDT)
        ZoneCase{"XST0XDT,J100/0,J101/0", 1460331000, 1460331000, Direction::ToLocal},  // 04-10 23:30:00, doubled hour, second (XST)
        ZoneCase{"XST0XDT,J100/0,J101/0", 1460334600, 1460334600, Direction::Both},     // 04-11 00:30:00, winter again
        // Summer time for one hour of 2016-04-10, five hours west: from 10:00 YST to 12:00 YDT.
        ZoneCase{"YST5YDT,J100/10,J100/12", 1460280600, 1460298600, Direction::Both},     // 09:30:00, before
        ZoneCase{"YST5YDT,J100/10,J100/12", 1460284200, 1460302200, Direction::ToUtc},    // 10:30:00, in the gap: 11:30 YDT
        ZoneCase{"YST5YDT,J100/10,J100/12", 1460287800, 1460302200, Direction::Both},     // 11:30:00, doubled hour, first (YDT)
        ZoneCase{"YST5YDT,J100/10,J100/12", 1460287800, 1460305800, Direction::ToLocal},  // 11:30:00, doubled hour, second (YST)
        ZoneCase{"YST5YDT,J100/10,J100/12", 1460291400, 1460309400, Direction::Both},     // 12:30:00, after
};

INSTANTIATE_TEST_SUITE_P(BerlinSydneyAndWrittenRules, ZoneRulesTest, ::testing::ValuesIn(CasesHere(ZoneCases)));

// A summer file and a winter file each show the time of their own date, and Start writes
// 12:00 so that ls and Explorer show 12:00 at each date, whatever month it is now.
struct StartCase {
    const char* zone;
    TDateTime julyShown;       // the July file, 2016-07-01 06:00 UTC
    TDateTime januaryShown;    // the January file, 2016-01-15 06:00 UTC
    std::int64_t julyNoon;     // 2016-07-01 12:00 local, in UTC
    std::int64_t januaryNoon;  // 2016-01-15 12:00 local, in UTC
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.zone; }

class ZoneRulesStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(ZoneRulesStart, WritesTheTimeThatTheSystemShowsInSummerAndWinter) {
    const StartCase& c = GetParam();
#ifndef _WIN32
    const testing::ScopedTimeZone zone(c.zone);
#endif
    const testing::TempFolder folder;
    const std::u16string julyFile = folder.Write(u"july.txt", "s");
    const std::u16string januaryFile = folder.Write(u"january.txt", "w");
    testing::SetTimesByName(julyFile, UnixTicks(1467352800), UnixTicks(1467352800));
    testing::SetTimesByName(januaryFile, UnixTicks(1452837600), UnixTicks(1452837600));

    RecordingMessages messages;
    EXPECT_EQ(ReadOldDate(julyFile, messages), c.julyShown);
    EXPECT_EQ(ReadOldDate(januaryFile, messages), c.januaryShown);

    const FileList entries{julyFile, januaryFile};
    VectorRows rows;
    rows.rows.push_back({0, u"", LocalDate(2016, 7, 1, 12, 0, 0), u"07/01/16 12:00:00"});
    rows.rows.push_back({0, u"", LocalDate(2016, 1, 15, 12, 0, 0), u"01/15/16 12:00:00"});
    ApplyNewDates(entries, rows, TimestampChoice{}, messages);
    EXPECT_EQ(testing::ReadTimesByName(julyFile).lastWrite, UnixTicks(c.julyNoon));
    EXPECT_EQ(testing::ReadTimesByName(januaryFile).lastWrite, UnixTicks(c.januaryNoon));
    RefreshOldDates(entries, rows, messages, TFormatSettings{});
    EXPECT_EQ(rows.rows[0].oldValue, LocalDate(2016, 7, 1, 12, 0, 0));
    EXPECT_EQ(rows.rows[1].oldValue, LocalDate(2016, 1, 15, 12, 0, 0));
    EXPECT_TRUE(messages.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(
    BerlinAndSydney, ZoneRulesStart,
    ::testing::ValuesIn(CasesHere(std::vector<StartCase>{
        // Two hours east in July, one in January.
        {"Europe/Berlin", LocalDate(2016, 7, 1, 8, 0, 0), LocalDate(2016, 1, 15, 7, 0, 0), 1467367200, 1452855600},
        // Ten hours east in July, eleven in January.
        {"Australia/Sydney", LocalDate(2016, 7, 1, 16, 0, 0), LocalDate(2016, 1, 15, 17, 0, 0), 1467338400,
         1452819600},
    })));

}  // namespace
}  // namespace kalvon
