/*
 * Tests the date-time value, a day count from 1899-12-30 (day 0) whose fraction is the time of
 * day. The tests build values from components and split them back after rounding to the
 * millisecond. They also replace single components, add months and clock steps, convert to and
 * from SystemTime, and read the current clock. Most cases build their expected values with At,
 * which fails the test on an invalid date, and check failures through MessageOf and the exact
 * EConvertError text. The tests that change the global LocaleFormats run in fixtures that hold a
 * LocaleFormatsGuard.
 */
#include "dates/datetime.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "core/utf.h"
#include "dates/dates_test_support.h"
#include "dates/errors.h"
#include "dates/format_settings.h"
#include "support/local_zone.h"

namespace kalvon {
namespace {

using testing_support::At;
using testing_support::MessageOf;

// Keeps the global locale record as it was around tests that change it.
class WithLocaleFormats : public ::testing::Test {
private:
    // The guard is built with the fixture before the test body and destroyed after it, so
    // separator changes made in a test end with that test.
    testing_support::LocaleFormatsGuard guard_;
};

// --- Building values -----------------------------------------------------------------

struct ReferenceDay {
    // Components of the calendar day whose number is value; value is 0 for 1899-12-30 and negative
    // for earlier days.
    int year, month, day;
    double value;
};

class ReferenceDays : public ::testing::TestWithParam<ReferenceDay> {};

// Each anchor is checked in both directions, so MakeDate and SplitDate must agree on every one.
TEST_P(ReferenceDays, MakeDateGivesTheDayNumber) {
    const ReferenceDay& r = GetParam();
    EXPECT_EQ(MakeDate(r.year, r.month, r.day), r.value);
    EXPECT_EQ(SplitDate(r.value), (CalendarDate{static_cast<std::uint16_t>(r.year),
                                                static_cast<std::uint16_t>(r.month),
                                                static_cast<std::uint16_t>(r.day)}));
}

// 1900-01-01 is 2 because Dec 30 is 0 and Dec 31 is 1. The first and last rows are the ends of the
// accepted range, years 1 and 9999.
INSTANTIATE_TEST_SUITE_P(Anchors, ReferenceDays,
                         ::testing::Values(ReferenceDay{1899, 12, 30, 0.0},
                                           ReferenceDay{1899, 12, 29, -1.0},
                                           ReferenceDay{1900, 1, 1, 2.0},
                                           ReferenceDay{2000, 1, 1, 36526.0},
                                           ReferenceDay{2016, 12, 14, 42718.0},
                                           ReferenceDay{1, 1, 1, -693593.0},
                                           ReferenceDay{9999, 12, 31, 2958465.0}));

// The MakeDate cases read a, b and c as year, month and day and leave d at 0; the MakeTime cases
// read all four as hour, minute, second and millisecond.
struct BadComponents {
    int a, b, c, d;
};

TEST(MakeDate, RejectsComponentsOutsideTheirRanges) {
    // Each row breaks one rule: year outside 1..9999, month outside 1..12, April 31, Feb 29 in the
    // common year 2015, Feb 29 in 1900 (a century not divisible by 400), and day 0.
    const BadComponents cases[] = {{0, 1, 1, 0},    {10000, 1, 1, 0}, {2016, 0, 1, 0},
                                   {2016, 13, 1, 0}, {2016, 4, 31, 0}, {2015, 2, 29, 0},
                                   {1900, 2, 29, 0}, {2016, 1, 0, 0}};
    for (const auto& c : cases) {
        // The sentinel shows whether a failing call wrote its output at all.
        TDateTime out = 123.0;
        EXPECT_FALSE(TryMakeDate(c.a, c.b, c.c, out)) << c.a << '-' << c.b << '-' << c.c;
        EXPECT_EQ(out, 123.0) << "a failed TryMakeDate must not write its output";
        // The raising form gives one message whichever component is out of range.
        EXPECT_EQ(MessageOf<EConvertError>([&] { MakeDate(c.a, c.b, c.c); }),
                  "Invalid argument to date encode");
    }
    TDateTime out = 0;
    // 2000 is divisible by 400, so unlike 1900 it keeps its Feb 29.
    EXPECT_TRUE(TryMakeDate(2000, 2, 29, out)) << "2000 is a leap year";
}

TEST(MakeTime, BuildsTheFractionOfTheDayAndRejectsOutOfRange) {
    // The time is milliseconds over 86400000: 12:00 is 43200000 ms, which gives 0.5.
    EXPECT_EQ(MakeTime(12, 0, 0, 0), 0.5);
    EXPECT_EQ(MakeTime(6, 0, 0, 0), 0.25);
    // The last millisecond stays below 1.0, so it does not reach the next day.
    EXPECT_EQ(MakeTime(23, 59, 59, 999), 86399999.0 / 86400000.0);
    // Each row is one past its component's maximum: 24 h, 60 min, 60 s, 1000 ms.
    const BadComponents cases[] = {{24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}};
    for (const auto& c : cases) {
        TDateTime out = 7.0;
        EXPECT_FALSE(TryMakeTime(c.a, c.b, c.c, c.d, out));
        EXPECT_EQ(out, 7.0);
        EXPECT_EQ(MessageOf<EConvertError>([&] { MakeTime(c.a, c.b, c.c, c.d); }),
                  "Invalid argument to time encode");
    }
}

// For days before the epoch, the time is subtracted from the day number. 1899-12-29 is day -1, so
// 06:00 gives -1 - 0.25 = -1.25, not -0.75.
TEST(MakeDateTime, SubtractsTheTimeOfDayBeforeTheEpoch) {
    EXPECT_EQ(At(1899, 12, 29, 6), -1.25);
    EXPECT_EQ(At(1899, 12, 30, 6), 0.25);
    EXPECT_EQ(At(2016, 12, 14, 12), 42718.5);
    TDateTime out = 9.0;
    // Feb 30 and 1000 ms both fail, and the sentinel survives both calls.
    EXPECT_FALSE(TryMakeDateTime({2016, 2, 30, 0, 0, 0, 0}, out));
    EXPECT_FALSE(TryMakeDateTime({2016, 2, 1, 0, 0, 0, 1000}, out));
    EXPECT_EQ(out, 9.0);
}

// --- Splitting values ----------------------------------------------------------------

struct SplitCase {
    // Becomes the suffix of the generated test name.
    const char* name;
    double value;
    DateTimeParts parts;
};

class Splitting : public ::testing::TestWithParam<SplitCase> {};

// Every Part accessor must agree with SplitDateTime, including on values that round up into the
// next day or year.
TEST_P(Splitting, GivesTheComponentsOfTheRoundedValue) {
    const SplitCase& c = GetParam();
    EXPECT_EQ(SplitDateTime(c.value), c.parts);
    EXPECT_EQ(YearPart(c.value), c.parts.year);
    EXPECT_EQ(MonthPart(c.value), c.parts.month);
    EXPECT_EQ(DayPart(c.value), c.parts.day);
    EXPECT_EQ(HourPart(c.value), c.parts.hour);
    EXPECT_EQ(MinutePart(c.value), c.parts.minute);
    EXPECT_EQ(SecondPart(c.value), c.parts.second);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Splitting,
    ::testing::Values(
        SplitCase{"Epoch", 0.0, {1899, 12, 30, 0, 0, 0, 0}},
        SplitCase{"BeforeEpochTimeIsAbsoluteFraction", -1.25, {1899, 12, 29, 6, 0, 0, 0}},
        SplitCase{"NegativeFractionOfEpochDay", -0.25, {1899, 12, 30, 6, 0, 0, 0}},
        SplitCase{"RoundsUpIntoNextDay", 42718.0 + 86399999.6 / 86400000.0, {2016, 12, 15, 0, 0, 0, 0}},
        SplitCase{"RoundsUpPastYear9999", 2958465.0 + 86399999.6 / 86400000.0, {10000, 1, 1, 0, 0, 0, 0}},
        SplitCase{"BeforeYear1IsZeroDate", -693594.0, {0, 0, 0, 0, 0, 0, 0}},
        // 1/2048 and 3/2048 of a day are exactly 42187.5 and 126562.5 ms: ties go to even.
        SplitCase{"TieRoundsUpToEven", 1.0 / 2048, {1899, 12, 30, 0, 0, 42, 188}},
        SplitCase{"TieRoundsDownToEven", 3.0 / 2048, {1899, 12, 30, 0, 2, 6, 562}},
        SplitCase{"NegativeTieRoundsToEven", -3.0 / 2048, {1899, 12, 30, 0, 2, 6, 562}},
        SplitCase{"LastMillisecond", 2958465.0 + 86399999.0 / 86400000.0, {9999, 12, 31, 23, 59, 59, 999}}),
    [](const auto& info) { return std::string(info.param.name); });

// Sunday is 1 and Saturday 7, so the epoch, a Saturday, gives 7. The 23:59 case shows that the
// time of day does not move the weekday.
TEST(WeekdayNumber, CountsFromSundayAsOne) {
    EXPECT_EQ(WeekdayNumber(0.0), 7);                      // 1899-12-30, a Saturday
    EXPECT_EQ(WeekdayNumber(-1.0), 6);                     // Friday
    EXPECT_EQ(WeekdayNumber(At(2016, 12, 14)), 4);         // Wednesday
    EXPECT_EQ(WeekdayNumber(At(2016, 12, 18, 23, 59)), 1); // Sunday
}

// --- Recoding ------------------------------------------------------------------------

TEST(Recode, ReplacesOneComponentAndKeepsTheMilliseconds) {
    // The 5 ms is there to show that every replacement keeps the milliseconds.
    const TDateTime v = At(2016, 4, 10, 8, 5, 9, 5);
    EXPECT_EQ(ReplaceYear(v, 1999), At(1999, 4, 10, 8, 5, 9, 5));
    EXPECT_EQ(ReplaceMonth(v, 12), At(2016, 12, 10, 8, 5, 9, 5));
    EXPECT_EQ(ReplaceDay(v, 30), At(2016, 4, 30, 8, 5, 9, 5));
    EXPECT_EQ(ReplaceHour(v, 23), At(2016, 4, 10, 23, 5, 9, 5));
    EXPECT_EQ(ReplaceMinute(v, 0), At(2016, 4, 10, 8, 0, 9, 5));
    EXPECT_EQ(ReplaceSecond(v, 59), At(2016, 4, 10, 8, 5, 59, 5));
    EXPECT_EQ(ReplaceTimeOfDay(v, 0, 0, 0, 0), At(2016, 4, 10));
}

TEST(Recode, KeepMarkerReturnsTheValueRoundedToTheMillisecond) {
    // 0.4 ms above the grid. Passing the keep marker, 65535, changes nothing but the rounding. The
    // -1 case relies on the component being taken as a 16-bit unsigned value.
    const TDateTime v = At(2016, 4, 10, 8, 5, 9, 5) + 0.4 / 86400000.0;
    EXPECT_EQ(ReplaceDay(v, 65535), At(2016, 4, 10, 8, 5, 9, 5));
    EXPECT_EQ(ReplaceDay(v, -1), At(2016, 4, 10, 8, 5, 9, 5)) << "-1 arrives as 65535";
}

TEST(Recode, TakesWideComponentsModulo65536) {
    // 70000 - 65536 = 4464, and 65539 - 65536 = 3.
    EXPECT_EQ(ReplaceYear(At(2016, 4, 10), 70000), At(4464, 4, 10));
    EXPECT_EQ(ReplaceDay(At(2016, 4, 10), 65536 + 3), At(2016, 4, 3));
}

TEST(Recode, TryFormLeavesTheOutputAloneOnFailure) {
    TDateTime out = 5.0;
    // Feb 29 does not exist in 2015. The second call replaces all seven components, so 2016 makes
    // the same day valid.
    EXPECT_FALSE(TryReplaceParts(At(2015, 1, 1), KeepComponent, 2, 29, KeepComponent,
                                 KeepComponent, KeepComponent, KeepComponent, out));
    EXPECT_EQ(out, 5.0);
    EXPECT_TRUE(TryReplaceParts(At(2015, 1, 1), 2016, 2, 29, 1, 2, 3, 4, out));
    EXPECT_EQ(out, At(2016, 2, 29, 1, 2, 3, 4));
}

struct RecodeFailure {
    const char* name;
    // A lambda without captures converts to this pointer, so each case can sit in the parameter
    // table.
    TDateTime (*action)();
    const char* message;
};

// The guard restores LocaleFormats after each case, because these messages are built with its
// separators, as the locale test below shows.
class RecodeFailures : public ::testing::TestWithParam<RecodeFailure> {
private:
    testing_support::LocaleFormatsGuard guard_;
};

TEST_P(RecodeFailures, NamePassedComponentsAsPassedAndKeptOnesAsTheValueHasThem) {
    EXPECT_EQ(MessageOf<EConvertError>(GetParam().action), GetParam().message);
}

// Passed components appear as passed, and kept components come from the value, all without padding
// (8:5:9.5). For the value 0.0 every kept component shows as '?'. A day of -28 shows as 65536 - 28
// = 65508.
INSTANTIATE_TEST_SUITE_P(
    Messages, RecodeFailures,
    ::testing::Values(
        RecodeFailure{"LeapDayToCommonYear", [] { return ReplaceYear(At(2004, 2, 29, 10, 15, 30, 250), 2003); },
                      "'2003/2/29 10:15:30.250' is not a valid date and time"},
        RecodeFailure{"DayThatAprilLacks", [] { return ReplaceDay(At(2016, 4, 10, 8, 5, 9, 5), 31); },
                      "'2016/4/31 8:5:9.5' is not a valid date and time"},
        RecodeFailure{"ZeroValueShowsQuestionMarks", [] { return ReplaceMonth(0.0, 2); },
                      "'?/2/? ?:?:?.?' is not a valid date and time"},
        RecodeFailure{"NegativeComponentShownReduced", [] { return ReplaceDay(At(2016, 4, 10), -28); },
                      "'2016/4/65508 0:0:0.0' is not a valid date and time"},
        RecodeFailure{"TimeOfDayOutOfRange", [] { return ReplaceTimeOfDay(At(2016, 4, 10), 24, 0, 0, 0); },
                      "'2016/4/10 24:0:0.0' is not a valid date and time"}),
    [](const auto& info) { return std::string(info.param.name); });

// The message reads the date, time and decimal separators from LocaleFormats when the error is
// raised.
TEST_F(WithLocaleFormats, RecodeMessageUsesTheSeparatorsInForceAtTheFailure) {
    LocaleFormats.DateSeparator = u'.';
    LocaleFormats.TimeSeparator = u'-';
    LocaleFormats.DecimalSeparator = u',';
    EXPECT_EQ(MessageOf<EConvertError>([] { ReplaceDay(At(2016, 4, 10, 8, 5, 9, 5), 31); }),
              "'2016.4.31 8-5-9,5' is not a valid date and time");
}

// --- AddMonths -----------------------------------------------------------------------

struct MonthStep {
    TDateTime from;
    std::int32_t months;
    TDateTime to;
};

// The day is clamped only in the month reached. Jan 31 + 2 months is Mar 31, not the Feb 28 that
// lies between. 12 * 9998 + 11 = 119987 months from 0001-01 reaches 9999-12.
TEST(AddMonths, ClampsOnlyOnTheTargetMonth) {
    const MonthStep steps[] = {
        {At(2003, 1, 31), 1, At(2003, 2, 28)},   {At(2004, 1, 31), 1, At(2004, 2, 29)},
        {At(2003, 3, 31), -1, At(2003, 2, 28)},  {At(2003, 1, 15), -13, At(2001, 12, 15)},
        {At(2003, 1, 31), 2, At(2003, 3, 31)},   {At(2003, 12, 15), 1, At(2004, 1, 15)},
        {At(2003, 1, 15), -1, At(2002, 12, 15)}, {At(2003, 6, 15), -12, At(2002, 6, 15)},
        {At(2003, 6, 15), 0, At(2003, 6, 15)},   {At(2004, 2, 29), 12, At(2005, 2, 28)},
        {At(1, 1, 1), 12 * 9998 + 11, At(9999, 12, 1)},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(AddMonths(s.from, s.months), s.to) << s.from << " + " << s.months;
    }
}

// The time of day is carried over as is, with no rounding, so the value off the grid keeps its
// fraction exactly.
TEST(AddMonths, CarriesTheTimeOfDayUnrounded) {
    EXPECT_EQ(AddMonths(At(2003, 5, 10, 14, 30), 12), At(2004, 5, 10, 14, 30));
    const TDateTime offGrid = 42718.0 + 0.1234567891;  // 2016-12-14, not on the millisecond grid
    EXPECT_EQ(AddMonths(offGrid, 1), At(2017, 1, 14) + (offGrid - 42718.0));
    // Before the epoch the time of day is subtracted from the new day value.
    EXPECT_EQ(AddMonths(-1.25, 1), 30.25);   // 1899-12-29 06:00 -> 1900-01-29 06:00
    // 1900-01-01 is day 2 and 1899-12-01 is day -29. The time is subtracted because the new day is
    // negative, which gives -29.25.
    EXPECT_EQ(AddMonths(2.25, -1), -29.25);  // 1900-01-01 06:00 -> 1899-12-01 06:00
}

// 9999-12 + 1 gives year 10000 and 0001-01 - 1 gives year 0. The int32 extremes land far outside
// the range. -693594.0 is the day before year 1, whose split is all zeros.
TEST(AddMonths, RaisesWhenTheYearLeaves1To9999) {
    const MonthStep failing[] = {{At(9999, 12, 1), 1, 0},
                                 {At(1, 1, 15), -1, 0},
                                 {At(2003, 1, 1), std::numeric_limits<std::int32_t>::max(), 0},
                                 {At(2003, 1, 1), std::numeric_limits<std::int32_t>::min(), 0},
                                 {-693594.0, 1, 0}};
    for (const auto& s : failing) {
        EXPECT_EQ(MessageOf<EConvertError>([&] { AddMonths(s.from, s.months); }),
                  "Invalid argument to date encode")
            << s.from << " + " << s.months;
    }
}

// --- AddHours .. AddMilliseconds -----------------------------------------------------

TEST(AddTime, CountsOnAClockWithoutTimeZones) {
    // The 01:30 + 1 h case lands on 02:30 with no zone rule consulted.
    EXPECT_EQ(AddHours(At(2016, 12, 14, 10), 24), At(2016, 12, 15, 10));
    EXPECT_EQ(AddHours(At(2016, 3, 27, 1, 30), 1), At(2016, 3, 27, 2, 30));
    EXPECT_EQ(AddMinutes(At(2016, 12, 31, 23, 59), 2), At(2017, 1, 1, 0, 1));
    EXPECT_EQ(AddSeconds(At(2016, 12, 14, 10), -60), At(2016, 12, 14, 9, 59));
    EXPECT_EQ(AddMilliseconds(At(2016, 12, 14, 10, 0, 0, 999), 1), At(2016, 12, 14, 10, 0, 1, 0));
    // 30 hours before the epoch is 1899-12-28 18:00: day -2 with a time of 0.75, so -2 - 0.75 =
    // -2.75.
    EXPECT_EQ(AddHours(0.0, -30), -2.75);  // 1899-12-28 18:00 by the sign rule
    EXPECT_EQ(AddMilliseconds(At(1, 1, 1, 0, 0, 0, 1), -1), -693593.0);
}

TEST(AddTime, ZeroStepRoundsToTheMillisecondGrid) {
    // 3/2048 of a day is the tie 126562.5 ms, which a zero step rounds to the even 126562. 0.4 ms
    // rounds down to the whole day.
    EXPECT_EQ(AddMilliseconds(3.0 / 2048, 0), 126562.0 / 86400000.0);
    EXPECT_EQ(AddSeconds(42718.0 + 0.4 / 86400000.0, 0), 42718.0);
}

// Unlike AddMonths, a clock step may go past 9999-12-31 and yields year 10000.
TEST(AddTime, HasNoUpperLimit) {
    const TDateTime beyond = AddHours(At(9999, 12, 31, 23), 2);
    EXPECT_EQ(YearPart(beyond), 10000);
    EXPECT_EQ(SplitDateTime(beyond), (DateTimeParts{10000, 1, 1, 1, 0, 0, 0}));
}

TEST(AddTime, CountProductsWrapAsSigned64BitIntegers) {
    // The step is taken in milliseconds, so the wrapped product moves the value one second back.
    const TDateTime v = At(2016, 12, 14, 10);
    // INT64_MAX * 1000 wraps to -1000.
    EXPECT_EQ(AddSeconds(v, std::numeric_limits<std::int64_t>::max()), At(2016, 12, 14, 9, 59, 59));
}

struct TimestampFailure {
    TDateTime value;
    std::int64_t milliseconds;
    const char* message;
};

// The message is 'D.T', where T is the milliseconds into the day and D counts days so that
// -693594.0 is 0 and -693600.0 is -6. A step of exactly one day back from 0001-01-01 gives '0.0'.
TEST(AddTime, FailsBeforeYearOneWithDayAndMilliseconds) {
    const TDateTime first = At(1, 1, 1);
    const TimestampFailure cases[] = {
        {-693594.0, 0, "'0.0' is not a valid timestamp"},                 // 0000-12-31: D = 0
        {-693594.5, 0, "'0.43200000' is not a valid timestamp"},          // D = 0, T = 12:00
        {-693600.0, 0, "'-6.0' is not a valid timestamp"},
        {first, -86400000, "'0.0' is not a valid timestamp"},             // S = 0
        {first, -1, "'0.86399999' is not a valid timestamp"},             // 0 < S < one day
        {At(1, 1, 1, 12), -86400000, "'0.43200000' is not a valid timestamp"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MessageOf<EConvertError>([&] { AddMilliseconds(c.value, c.milliseconds); }),
                  c.message)
            << c.value << " + " << c.milliseconds << " ms";
    }
}

// From 0001-01-01, one day plus one millisecond back raises EDivByZero, while exactly one day back
// raises EConvertError, as the test above shows.
TEST(AddTime, NegativeSumIsADivisionByZero) {
    EXPECT_EQ(MessageOf<EDivByZero>([] { AddMilliseconds(At(1, 1, 1), -86400001); }),
              "Division by zero");
    EXPECT_THROW(AddHours(At(2016, 12, 14), -24LL * 800000), EDivByZero);
    // Both are errors of the one base type the window's report catches.
    EXPECT_THROW(AddMilliseconds(At(1, 1, 1), -86400001), Exception);
    EXPECT_THROW(AddMilliseconds(At(1, 1, 1), -1), Exception);
}

// --- Clock and system time -----------------------------------------------------------

TEST(SystemTimeConversion, FillsEveryFieldIncludingTheDayOfWeek) {
    // SystemTime holds year, month, day of week, day, hour, minute, second and millisecond. Its
    // day of week counts Sunday as 0, so Wednesday is 3 here, where WeekdayNumber gives 4.
    const SystemTime st = DateToSystemTime(At(2016, 12, 14, 10, 15, 30, 250));
    EXPECT_EQ(st, (SystemTime{2016, 12, 3, 14, 10, 15, 30, 250}));
    EXPECT_EQ(DateToSystemTime(0.0).wDayOfWeek, 6);
}

TEST(SystemTimeConversion, BuildsByTheSignRuleAndIgnoresTheDayOfWeek) {
    TDateTime out = 0;
    // The days of week given, 0 and 6, are wrong for both dates, and the results show they are not
    // read.
    ASSERT_TRUE(SystemTimeToDate(SystemTime{1899, 12, 0, 29, 6, 0, 0, 0}, out));
    EXPECT_EQ(out, -1.25);
    ASSERT_TRUE(SystemTimeToDate(SystemTime{2016, 12, 6, 14, 10, 15, 30, 250}, out));
    EXPECT_EQ(out, At(2016, 12, 14, 10, 15, 30, 250));
}

TEST(SystemTimeConversion, YearAbove9999FailsAndLeavesTheOutput) {
    TDateTime out = 77.0;
    // 30827 is above 9999, so the conversion fails and 77.0 stays.
    EXPECT_FALSE(SystemTimeToDate(SystemTime{30827, 12, 0, 31, 23, 59, 59, 999}, out));
    EXPECT_EQ(out, 77.0);
}

// The local clock, worked out apart from the call the code makes: UTC moved by the offset
// of a zone that is not UTC (Asia/Kolkata, five and a half hours east all year, on POSIX;
// Europe/Berlin, where the Windows tests run).
TEST(CurrentDateTime, IsTheLocalWallClockOnTheMillisecondGrid) {
#ifndef _WIN32
    const testing::ScopedTimeZone zone("Asia/Kolkata");
#endif
    // The 5-second tolerance covers the time between this read and the call, plus the milliseconds
    // the expected value lacks.
    const std::time_t before = std::time(nullptr);
    const TDateTime now = CurrentDateTime();
    // gmtime of the time moved by the zone offset gives the local wall clock without calling
    // localtime.
    const std::time_t shifted = before + static_cast<std::time_t>(testing::OffsetNow());
    std::tm local{};
#ifdef _WIN32
    gmtime_s(&local, &shifted);
#else
    gmtime_r(&shifted, &local);
#endif
    const TDateTime expected = At(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                  local.tm_hour, local.tm_min, local.tm_sec);
    EXPECT_NEAR(now, expected, 5.0 / 86400.0);
    // A zero step rounds to the millisecond, so equality means the clock value is already on the
    // grid.
    EXPECT_EQ(AddMilliseconds(now, 0), now) << "the clock gives whole milliseconds";
    const TDateTime midnight = ReplaceTimeOfDay(now, 0, 0, 0, 0);
    // For a non-negative value, midnight of its day equals its floor.
    EXPECT_EQ(midnight, std::floor(now));
}

}  // namespace
}  // namespace kalvon
