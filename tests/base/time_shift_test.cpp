/*
 * Tests time shifts in three ways. ParseTimeShift must accept exactly the forms it knows, and
 * TimeShiftText must produce text that reads back to the same seconds. TryApplyShift must move a
 * date across day, month and year ends, and refuse to move it past either end of the calendar.
 */
#include "base/time_shift.h"

#include <optional>
#include <string_view>

#include <gtest/gtest.h>

#include "dates/datetime.h"

namespace kalvon::base {
namespace {

// Builds a date with zero milliseconds; parts the calendar refuses fail the test here and leave
// the value 0.
TDateTime At(std::uint16_t year, std::uint16_t month, std::uint16_t day, std::uint16_t hour,
             std::uint16_t minute = 0, std::uint16_t second = 0) {
    TDateTime value = 0;
    EXPECT_TRUE(TryMakeDateTime(DateTimeParts{year, month, day, hour, minute, second, 0}, value));
    return value;
}

struct ShiftCase {
    std::u16string_view text;
    // No value means the text must be refused.
    std::optional<std::int64_t> seconds;
};

TEST(TimeShift, ReadsTheFormAndRefusesEverythingElse) {
    // Worked: "2 3:04" is 2*86400 + 3*3600 + 4*60 = 183840 seconds. A day count of 36600 is still
    // accepted; 36601 is not.
    const ShiftCase cases[] = {
        {u"1:00", 3600},
        {u"-1:00", -3600},
        {u"+0:30:15", 1815},
        {u"2 3:04", 2 * 86400 + 3 * 3600 + 4 * 60},
        {u"-2 3:04:05", -(2 * 86400 + 3 * 3600 + 4 * 60 + 5)},
        {u"  -0:01  ", -60},
        {u"36:00", 36 * 3600},       // hours alone may pass a day
        {u"999:59:59", 999 * 3600 + 59 * 60 + 59},
        {u"0:00", 0},
        {u"", std::nullopt},
        {u"-", std::nullopt},
        {u"1", std::nullopt},         // minutes are not optional
        {u"1:", std::nullopt},
        {u"1:5", std::nullopt},       // two digits of minutes
        {u"1:60", std::nullopt},
        {u"1:00:60", std::nullopt},
        {u"1:00:", std::nullopt},
        {u"1:00:00:00", std::nullopt},
        {u"1000:00", std::nullopt},   // hours past 999 without a day count
        {u"1 24:00", std::nullopt},   // a day count takes hours below 24
        {u"+-1:00", std::nullopt},
        {u"1h", std::nullopt},
        {u"1:00x", std::nullopt},
        {u"\uFF11:00", std::nullopt}, // a full-width digit is no digit here
        {u"36601 0:00", std::nullopt},  // past the largest shift
        {u"36600 0:00", 36600LL * 86400},
    };
    for (const ShiftCase& c : cases) {
        const auto shift = ParseTimeShift(c.text);
        const std::string shown(c.text.begin(), c.text.end());
        // Acceptance is compared first, so a wrong acceptance or refusal is reported without
        // reading a missing value.
        EXPECT_EQ(shift.has_value(), c.seconds.has_value()) << shown;
        if (shift && c.seconds) {
            EXPECT_EQ(shift->seconds, *c.seconds) << shown;
        }
    }
}

TEST(TimeShift, TextReadsBackAsTheSameShift) {
    // Covers zero, negative, sub-hour and multi-day shifts.
    for (std::int64_t seconds : {0LL, 60LL, -3600LL, 1815LL, -(2 * 86400LL + 3 * 3600 + 4 * 60 + 5), 86400LL}) {
        const std::u16string text = TimeShiftText(TimeShift{seconds});
        const auto back = ParseTimeShift(text);
        ASSERT_TRUE(back) << seconds;
        EXPECT_EQ(back->seconds, seconds);
    }
    EXPECT_EQ(TimeShiftText(TimeShift{-3600}), u"-1:00");
    // A positive shift carries its plus sign, and a day count comes before a space.
    EXPECT_EQ(TimeShiftText(TimeShift{2 * 86400 + 3 * 3600 + 4 * 60 + 5}), u"+2 3:04:05");
}

TEST(TimeShift, MovesADateAcrossDayMonthAndYearBoundaries) {
    TDateTime moved = 0;
    const TDateTime newYear = At(2016, 1, 1, 0, 30, 0);
    // One hour back from 00:30 on 1 January crosses into the previous year.
    ASSERT_TRUE(TryApplyShift(newYear, TimeShift{-3600}, moved));
    EXPECT_EQ(SplitDateTime(moved), SplitDateTime(At(2015, 12, 31, 23, 30, 0)));

    const TDateTime leap = At(2016, 2, 28, 23, 0, 0);
    // 2016 is a leap year, so one day on from 28 February lands on the 29th.
    ASSERT_TRUE(TryApplyShift(leap, TimeShift{86400}, moved));
    EXPECT_EQ(SplitDateTime(moved), SplitDateTime(At(2016, 2, 29, 23, 0, 0)));

    // Before 1899-12-30 the value's day and time run apart; the shift still moves forward.
    const TDateTime early = At(1850, 6, 1, 12, 0, 0);
    // Thirteen hours back from noon crosses both the day and the month end.
    ASSERT_TRUE(TryApplyShift(early, TimeShift{-13 * 3600}, moved));
    EXPECT_EQ(SplitDateTime(moved), SplitDateTime(At(1850, 5, 31, 23, 0, 0)));
}

TEST(TimeShift, RefusesToLeaveTheCalendar) {
    // Preset to a value no case produces, to show that a refused shift does not write the result.
    TDateTime moved = 42;
    EXPECT_FALSE(TryApplyShift(MinDateTime, TimeShift{-1}, moved));
    EXPECT_FALSE(TryApplyShift(At(9999, 12, 31, 23, 59, 59), TimeShift{1}, moved));
    EXPECT_EQ(moved, 42);  // a refused shift leaves the result as it was
    // A zero shift at MinDateTime is accepted, so the lower edge itself lies inside the calendar.
    ASSERT_TRUE(TryApplyShift(MinDateTime, TimeShift{0}, moved));
    EXPECT_EQ(moved, MinDateTime);
}

}  // namespace
}  // namespace kalvon::base
