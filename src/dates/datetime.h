#pragma once

#include <cstdint>

#include "core/civil_days.h"
#include "platform/system_time.h"

namespace kalvon {

// Days since 1899-12-30 in the integer part, time of day as a fraction of 24 hours. A
// negative value is a day before the epoch whose time of day is the absolute fraction.
using TDateTime = double;

// Calendar components are unsigned 16-bit. A value before 0001-01-01 splits into year,
// month and day 0; a value after 9999-12-31 splits into a year of 10000 or more.
struct CalendarDate {
    std::uint16_t year = 0;
    std::uint16_t month = 0;
    std::uint16_t day = 0;
    friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

struct TimeOfDay {
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t millisecond = 0;
    friend bool operator==(const TimeOfDay&, const TimeOfDay&) = default;
};

struct DateTimeParts {
    std::uint16_t year = 0;
    std::uint16_t month = 0;
    std::uint16_t day = 0;
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t millisecond = 0;
    friend bool operator==(const DateTimeParts&, const DateTimeParts&) = default;
};

// In the recode operations a component of 65535 (or any integer congruent to it modulo
// 65536, such as -1) keeps the component the value already has.
inline constexpr std::int64_t KeepComponent = 65535;

inline constexpr std::int64_t MillisecondsPerDay = 86400000;
// Day number of 1899-12-30 when 0001-01-01 is day 1.
inline constexpr std::int64_t EpochDayNumber = 693594;
inline constexpr TDateTime MinDateTime = -693593.0;                                   // 0001-01-01
inline constexpr TDateTime MaxDateTime = 2958465.0 + 86399999.0 / 86400000.0;         // 9999-12-31 23:59:59.999

// Building values. A failed Try form returns false and leaves `result` untouched.
bool TryMakeDate(std::uint16_t year, std::uint16_t month, std::uint16_t day, TDateTime& result);
TDateTime MakeDate(std::uint16_t year, std::uint16_t month, std::uint16_t day);
bool TryMakeTime(std::uint16_t hour, std::uint16_t minute, std::uint16_t second,
                 std::uint16_t millisecond, TDateTime& result);
TDateTime MakeTime(std::uint16_t hour, std::uint16_t minute, std::uint16_t second,
                   std::uint16_t millisecond);
bool TryMakeDateTime(const DateTimeParts& parts, TDateTime& result);

// Splitting values: every split first rounds to the nearest millisecond, ties to even.
// These never fail.
CalendarDate SplitDate(TDateTime value);
TimeOfDay SplitTime(TDateTime value);
DateTimeParts SplitDateTime(TDateTime value);
std::uint16_t YearPart(TDateTime value);
std::uint16_t MonthPart(TDateTime value);
std::uint16_t DayPart(TDateTime value);
std::uint16_t HourPart(TDateTime value);
std::uint16_t MinutePart(TDateTime value);
std::uint16_t SecondPart(TDateTime value);
int WeekdayNumber(TDateTime value);  // 1 = Sunday .. 7 = Saturday

// Recoding: components arrive in wide integers and are taken modulo 65536.
bool TryReplaceParts(TDateTime value, std::int64_t year, std::int64_t month, std::int64_t day,
                     std::int64_t hour, std::int64_t minute, std::int64_t second,
                     std::int64_t millisecond, TDateTime& result);
TDateTime ReplaceParts(TDateTime value, std::int64_t year, std::int64_t month, std::int64_t day,
                       std::int64_t hour, std::int64_t minute, std::int64_t second,
                       std::int64_t millisecond);
TDateTime ReplaceYear(TDateTime value, std::int64_t year);
TDateTime ReplaceMonth(TDateTime value, std::int64_t month);
TDateTime ReplaceDay(TDateTime value, std::int64_t day);
TDateTime ReplaceHour(TDateTime value, std::int64_t hour);
TDateTime ReplaceMinute(TDateTime value, std::int64_t minute);
TDateTime ReplaceSecond(TDateTime value, std::int64_t second);
TDateTime ReplaceTimeOfDay(TDateTime value, std::int64_t hour, std::int64_t minute,
                           std::int64_t second, std::int64_t millisecond);

// Advancing. AddMonths clamps the day to the target month and keeps the time of day as it
// is; the others count on a clock without time zones and have no upper limit.
TDateTime AddMonths(TDateTime value, std::int32_t months);
TDateTime AddHours(TDateTime value, std::int64_t hours);
TDateTime AddMinutes(TDateTime value, std::int64_t minutes);
TDateTime AddSeconds(TDateTime value, std::int64_t seconds);
TDateTime AddMilliseconds(TDateTime value, std::int64_t milliseconds);

// Clock and system time.
TDateTime CurrentDateTime();
SystemTime DateToSystemTime(TDateTime value);
bool SystemTimeToDate(const SystemTime& st, TDateTime& result);

}  // namespace kalvon
