// The calendar checked against an independent implementation, std::chrono's civil calendar,
// over every day from 0001-01-01 to well past 9999-12-31.
#include <chrono>

#include <gtest/gtest.h>

#include "dates/datetime.h"

namespace kalvon {
namespace {

using namespace std::chrono;

// A TDateTime counts days from kEpoch, so a day's value is (d - kEpoch).count(). For example,
// 0001-01-01 gives -693593 and 1899-12-30 gives 0.
constexpr sys_days kFirstDay = sys_days{year{1} / January / 1};
constexpr sys_days kEpoch = sys_days{year{1899} / December / 30};

TEST(CalendarOracle, SplitDateMatchesCivilCalendarForEveryDayUpToYear12000) {
    const auto last = sys_days{year{12000} / December / 31};
    int mismatches = 0;
    // The loop stops after five mismatches, so an error that repeats reports a few days rather
    // than millions.
    for (sys_days d = kFirstDay; d <= last && mismatches < 5; d += days{1}) {
        const year_month_day ymd{d};
        // The value is a whole number of days, so only the date part is split.
        const TDateTime value = static_cast<double>((d - kEpoch).count());
        const CalendarDate split = SplitDate(value);
        if (split.year != static_cast<int>(ymd.year()) ||
            split.month != static_cast<unsigned>(ymd.month()) ||
            split.day != static_cast<unsigned>(ymd.day())) {
            ADD_FAILURE() << "day " << value << " split as " << split.year << '-' << split.month
                          << '-' << split.day << ", expected " << static_cast<int>(ymd.year())
                          << '-' << static_cast<unsigned>(ymd.month()) << '-'
                          << static_cast<unsigned>(ymd.day());
            ++mismatches;
        }
    }
}

TEST(CalendarOracle, MakeDateMatchesCivilCalendarForEveryValidDate) {
    const auto last = sys_days{year{9999} / December / 31};
    int mismatches = 0;
    for (sys_days d = kFirstDay; d <= last && mismatches < 5; d += days{1}) {
        const year_month_day ymd{d};
        // -1e9 lies far below any valid day, so a reported success that leaves the value unwritten
        // still fails the comparison.
        TDateTime value = -1e9;
        const bool ok = TryMakeDate(static_cast<std::uint16_t>(static_cast<int>(ymd.year())),
                                    static_cast<std::uint16_t>(static_cast<unsigned>(ymd.month())),
                                    static_cast<std::uint16_t>(static_cast<unsigned>(ymd.day())),
                                    value);
        const double expected = static_cast<double>((d - kEpoch).count());
        if (!ok || value != expected) {
            ADD_FAILURE() << "date " << static_cast<int>(ymd.year()) << '-'
                          << static_cast<unsigned>(ymd.month()) << '-'
                          << static_cast<unsigned>(ymd.day()) << " made " << value
                          << ", expected " << expected;
            ++mismatches;
        }
    }
}

TEST(CalendarOracle, WeekdayMatchesCivilCalendar) {
    // Stepping 997 days keeps the loop short. Because 997 leaves remainder 3 when divided by 7,
    // successive samples shift the weekday by 3 and reach all seven. c_encoding gives Sunday as 0,
    // so WeekdayNumber must give Sunday 1 through Saturday 7.
    for (sys_days d = kFirstDay; d <= sys_days{year{9999} / December / 31}; d += days{997}) {
        const TDateTime value = static_cast<double>((d - kEpoch).count());
        ASSERT_EQ(WeekdayNumber(value), static_cast<int>(weekday{d}.c_encoding()) + 1) << value;
    }
}

TEST(CalendarOracle, DaysThatNoMonthHasAreRejected) {
    // Years step by 7 from 1, which takes in leap year 8, leap century 400 and non-leap century
    // 1100. February's last day is therefore checked both ways, and one day past any month's
    // length must be refused.
    for (int y = 1; y <= 9999; y += 7) {
        for (unsigned m = 1; m <= 12; ++m) {
            const auto length = static_cast<unsigned>(
                year_month_day_last{year{y} / month{m} / last}.day());
            TDateTime value = 0;
            ASSERT_TRUE(TryMakeDate(y, m, length, value)) << y << '-' << m;
            ASSERT_FALSE(TryMakeDate(y, m, length + 1, value)) << y << '-' << m;
        }
    }
}

}  // namespace
}  // namespace kalvon
