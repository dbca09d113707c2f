// The rule both systems' seams follow to turn a local clock reading into UTC, against zones
// written out as their changes, so that it runs the same on every system: changes a day
// apart and hours apart, east and west, with and without the zone's own offsets to check.
#include "platform/local_reading.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

namespace kalvon {
namespace {

constexpr std::int64_t Hour = 3600;

// A zone as the instants where its offset changes, with the offset from each on.
struct Change {
    std::int64_t at;
    std::int64_t offset;
};

struct ReadingCase {
    const char* what;
    std::int64_t standard;  // the offset before the first change
    std::vector<Change> changes;
    std::int64_t local;
    std::int64_t expected;  // the offset the reading is given
};

void PrintTo(const ReadingCase& c, std::ostream* os) { *os << c.what; }

class LocalReading : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(LocalReading, GivesTheFirstOccurrenceOrCountsOnPastAGap) {
    const ReadingCase& c = GetParam();
    std::vector<std::int64_t> known{c.standard};
    for (const Change& change : c.changes) known.push_back(change.offset);
    const auto offsetAt = [&](std::int64_t t) {
        std::int64_t offset = c.standard;
        for (const Change& change : c.changes) {
            if (t >= change.at) offset = change.offset;
        }
        return offset;
    };
    EXPECT_EQ(platform::OffsetOfLocalReading(c.local, offsetAt, known), c.expected);
}

// Summer time of one day: from 00:00 of day 100 to 00:00 summer time of day 101 (UTC 23:00).
constexpr std::int64_t Day100 = 99 * 86400;
const std::vector<Change> OneDay{{Day100, Hour}, {Day100 + 23 * Hour, 0}};
// Five hours west, summer time from 10:00 to 12:00 summer time (15:00 to 16:00 UTC).
const std::vector<Change> OneHourWest{{Day100 + 15 * Hour, -4 * Hour}, {Day100 + 16 * Hour, -5 * Hour}};
// Moved forward by an hour twice, half an hour apart, then back by two.
const std::vector<Change> TwoSteps{{Day100 + 2 * Hour, Hour}, {Day100 + 2 * Hour + 1800, 2 * Hour},
                                   {Day100 + 20 * Hour, 0}};

INSTANTIATE_TEST_SUITE_P(
    WrittenZones, LocalReading,
    ::testing::Values(
        ReadingCase{"one day: noon in summer time", 0, OneDay, Day100 + 12 * Hour, Hour},
        ReadingCase{"one day: in the gap, counted on", 0, OneDay, Day100 + 1800, 0},
        ReadingCase{"one day: first second after the gap", 0, OneDay, Day100 + Hour, Hour},
        ReadingCase{"one day: doubled hour, first occurrence", 0, OneDay, Day100 + 23 * Hour + 1800, Hour},
        ReadingCase{"one day: the day after", 0, OneDay, Day100 + 24 * Hour + 1800, 0},
        ReadingCase{"one hour west: before", -5 * Hour, OneHourWest, Day100 + 9 * Hour + 1800, -5 * Hour},
        ReadingCase{"one hour west: in the gap", -5 * Hour, OneHourWest, Day100 + 10 * Hour + 1800, -5 * Hour},
        ReadingCase{"one hour west: doubled, first", -5 * Hour, OneHourWest, Day100 + 11 * Hour + 1800, -4 * Hour},
        ReadingCase{"one hour west: after", -5 * Hour, OneHourWest, Day100 + 12 * Hour + 1800, -5 * Hour},
        // 02:00 to 03:00 is skipped, and 03:30 to 04:30 (clock at 03:30 jumps to 04:30).
        ReadingCase{"two steps: in the first gap", 0, TwoSteps, Day100 + 2 * Hour + 900, 0},
        ReadingCase{"two steps: between the gaps", 0, TwoSteps, Day100 + 3 * Hour + 900, Hour},
        ReadingCase{"two steps: in the second gap", 0, TwoSteps, Day100 + 4 * Hour, Hour},
        ReadingCase{"two steps: after both", 0, TwoSteps, Day100 + 5 * Hour, 2 * Hour},
        ReadingCase{"two steps: doubled, first", 0, TwoSteps, Day100 + 20 * Hour + 1800, 2 * Hour},
        ReadingCase{"no change at all", 3 * Hour, {}, Day100, 3 * Hour}));

}  // namespace
}  // namespace kalvon
