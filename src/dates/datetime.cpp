/*
 * Converts between TDateTime doubles and calendar and clock components, and does calendar
 * arithmetic on them. Every split follows one path: the value is rounded to a whole-millisecond
 * count since the epoch, then divided into a day number counted from 0001-01-01 and a millisecond
 * of the day, and those become components. Building goes the other way, through the civil-day
 * functions and CombineDayAndTime, which applies the sign rule for days before the epoch. The
 * recode and add operations split, change and rebuild, so they share the split's rounding.
 * ReplaceParts reads the global LocaleFormats only to word its error message.
 */
#include "dates/datetime.h"

#include <cmath>
#include <string>

#include "dates/errors.h"
#include "dates/format_settings.h"
#include "platform/clock.h"

namespace kalvon {
namespace {

static_assert(sizeof(TDateTime) == 8, "TDateTime is an IEEE 754 double");

// Day numbers count 0001-01-01 as day 1; the civil-day functions count from 1970-01-01.
constexpr std::int64_t DayNumberOf1970 = 1 - DaysFromCivil(1, 1, 1);

// Milliseconds since 1899-12-30 00:00:00.000, rounded to the nearest, ties to even.
std::int64_t ToMillisecondGrid(TDateTime value) {
    // Scaling by 86400000 puts the value on the millisecond grid before rounding; for example 0.5
    // becomes 43200000.
    const double x = value * static_cast<double>(MillisecondsPerDay);
    // Far outside any calendar year the count is only kept finite; no caller meets it.
    constexpr double kLimit = 9.0e17;
    // NaN is the only value unequal to itself; it maps to the epoch instant.
    if (!(x == x)) return 0;
    if (x > kLimit) return static_cast<std::int64_t>(kLimit);
    if (x < -kLimit) return -static_cast<std::int64_t>(kLimit);
    double whole = std::floor(x);
    const double fraction = x - whole;
    // Ties go to the even neighbour: 2.5 stays 2, 3.5 becomes 4, and -2.5 (floor -3, odd) becomes
    // -2.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
    return static_cast<std::int64_t>(whole);
}

// Day number (0001-01-01 is day 1) and milliseconds since midnight of a value.
struct DayAndMilliseconds {
    std::int64_t day;
    std::int64_t milliseconds;  // [0, 86399999]
};

DayAndMilliseconds ToDayAndMilliseconds(TDateTime value) {
    const std::int64_t t = ToMillisecondGrid(value);
    // Division truncates toward zero and the remainder is taken of the absolute count, which
    // matches the sign rule. For example -1.25 gives t = -108000000, day 693593 (1899-12-29) and
    // 21600000 ms (06:00); both 0.25 and -0.25 split to 1899-12-30 06:00.
    return {t / MillisecondsPerDay + EpochDayNumber, (t < 0 ? -t : t) % MillisecondsPerDay};
}

CalendarDate DateOfDayNumber(std::int64_t day) {
    // Day numbers of 0 and below lie before 0001-01-01 and split to year, month and day 0.
    if (day <= 0) return {};
    std::int64_t year = 0;
    unsigned month = 0;
    unsigned dayOfMonth = 0;
    CivilFromDays(day - DayNumberOf1970, year, month, dayOfMonth);
    return {static_cast<std::uint16_t>(year), static_cast<std::uint16_t>(month),
            static_cast<std::uint16_t>(dayOfMonth)};
}

// Expects ms in [0, 86399999]; for example 45296789 splits to 12:34:56.789.
TimeOfDay TimeOfMilliseconds(std::int64_t ms) {
    return {static_cast<std::uint16_t>(ms / 3600000), static_cast<std::uint16_t>(ms / 60000 % 60),
            static_cast<std::uint16_t>(ms % 60000 / 1000), static_cast<std::uint16_t>(ms % 1000)};
}

// Joins a day value and a time value by the sign rule: before the epoch the time of day
// counts away from zero.
TDateTime CombineDayAndTime(TDateTime day, TDateTime time) {
    // For example day -1 and time 0.25 give -1.25, that is 1899-12-29 06:00, not -0.75.
    return day >= 0 ? day + time : day - time;
}

// Two's-complement wrap, as the 64-bit integer arithmetic of the counts is defined to do.
std::int64_t WrappingMultiply(std::int64_t a, std::int64_t b) {
    // The multiply runs in unsigned 64-bit arithmetic, where overflow wraps instead of being
    // undefined, and the bits are cast back.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}

std::int64_t WrappingAdd(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

std::u16string Decimal(std::int64_t n) {
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

std::u16string InvalidTimestampMessage(std::int64_t day, std::int64_t ms) {
    return u"'" + Decimal(day) + u"." + Decimal(ms) + u"' is not a valid timestamp";
}

void AppendSeparator(std::u16string& text, char16_t separator) {
    if (separator != u'\0') text += separator;
}

}  // namespace

bool TryMakeDate(std::uint16_t year, std::uint16_t month, std::uint16_t day, TDateTime& result) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month)) {
        return false;
    }
    // Days since 1970 plus DayNumberOf1970 give the day number; subtracting EpochDayNumber counts
    // from 1899-12-30, so 1899-12-30 gives 0 and 1900-01-01 gives 2.
    result = static_cast<TDateTime>(DaysFromCivil(year, month, day) + DayNumberOf1970 - EpochDayNumber);
    return true;
}

TDateTime MakeDate(std::uint16_t year, std::uint16_t month, std::uint16_t day) {
    TDateTime result = 0;
    if (!TryMakeDate(year, month, day, result)) throw EConvertError(u"Invalid argument to date encode");
    return result;
}

bool TryMakeTime(std::uint16_t hour, std::uint16_t minute, std::uint16_t second,
                 std::uint16_t millisecond, TDateTime& result) {
    if (hour > 23 || minute > 59 || second > 59 || millisecond > 999) return false;
    // For example 12:00:00.000 is 43200000 ms, which gives 0.5.
    const std::int64_t ms = hour * 3600000LL + minute * 60000LL + second * 1000LL + millisecond;
    result = static_cast<double>(ms) / static_cast<double>(MillisecondsPerDay);
    return true;
}

TDateTime MakeTime(std::uint16_t hour, std::uint16_t minute, std::uint16_t second,
                   std::uint16_t millisecond) {
    TDateTime result = 0;
    if (!TryMakeTime(hour, minute, second, millisecond, result)) {
        throw EConvertError(u"Invalid argument to time encode");
    }
    return result;
}

bool TryMakeDateTime(const DateTimeParts& p, TDateTime& result) {
    TDateTime day = 0;
    TDateTime time = 0;
    // Both parts are validated before `result` is written, so a failure leaves it untouched.
    if (!TryMakeDate(p.year, p.month, p.day, day)) return false;
    if (!TryMakeTime(p.hour, p.minute, p.second, p.millisecond, time)) return false;
    result = CombineDayAndTime(day, time);
    return true;
}

CalendarDate SplitDate(TDateTime value) { return DateOfDayNumber(ToDayAndMilliseconds(value).day); }

TimeOfDay SplitTime(TDateTime value) {
    return TimeOfMilliseconds(ToDayAndMilliseconds(value).milliseconds);
}

DateTimeParts SplitDateTime(TDateTime value) {
    const DayAndMilliseconds dm = ToDayAndMilliseconds(value);
    const CalendarDate d = DateOfDayNumber(dm.day);
    const TimeOfDay t = TimeOfMilliseconds(dm.milliseconds);
    return {d.year, d.month, d.day, t.hour, t.minute, t.second, t.millisecond};
}

std::uint16_t YearPart(TDateTime value) { return SplitDate(value).year; }
std::uint16_t MonthPart(TDateTime value) { return SplitDate(value).month; }
std::uint16_t DayPart(TDateTime value) { return SplitDate(value).day; }
std::uint16_t HourPart(TDateTime value) { return SplitTime(value).hour; }
std::uint16_t MinutePart(TDateTime value) { return SplitTime(value).minute; }
std::uint16_t SecondPart(TDateTime value) { return SplitTime(value).second; }

int WeekdayNumber(TDateTime value) {
    // Day 1, 0001-01-01, is a Monday and gives 1 % 7 + 1 = 2; the epoch day 693594 leaves 6 and
    // gives 7, Saturday.
    return static_cast<int>(ToDayAndMilliseconds(value).day % 7) + 1;
}

bool TryReplaceParts(TDateTime value, std::int64_t year, std::int64_t month, std::int64_t day,
                     std::int64_t hour, std::int64_t minute, std::int64_t second,
                     std::int64_t millisecond, TDateTime& result) {
    DateTimeParts parts = SplitDateTime(value);
    // Each argument is cut to 16 bits first, so 65535 and -1 both keep the component and 65541
    // becomes 5.
    const auto replace = [](std::uint16_t& component, std::int64_t argument) {
        const auto reduced = static_cast<std::uint16_t>(argument);  // modulo 65536
        if (reduced != KeepComponent) component = reduced;
    };
    replace(parts.year, year);
    replace(parts.month, month);
    replace(parts.day, day);
    replace(parts.hour, hour);
    replace(parts.minute, minute);
    replace(parts.second, second);
    replace(parts.millisecond, millisecond);
    // The rebuilt parts are validated as a whole, so replacing the month of 2024-01-31 with 2
    // fails because February has no day 31.
    return TryMakeDateTime(parts, result);
}

TDateTime ReplaceParts(TDateTime value, std::int64_t year, std::int64_t month, std::int64_t day,
                       std::int64_t hour, std::int64_t minute, std::int64_t second,
                       std::int64_t millisecond) {
    TDateTime result = 0;
    if (TryReplaceParts(value, year, month, day, hour, minute, second, millisecond, result)) {
        return result;
    }
    // The message shows the passed components as passed and the kept ones as the value has
    // them, except that a value of exactly 0.0 shows "?" for every kept one.
    const DateTimeParts own = SplitDateTime(value);
    // The error text repeats the inputs without padding; with the default settings
    // ReplaceMonth(2024-01-31, 2) reports '2024/2/31 0:0:0.0'.
    const auto component = [value](std::int64_t argument, std::uint16_t ownComponent) {
        const auto reduced = static_cast<std::uint16_t>(argument);
        if (reduced != KeepComponent) return Decimal(reduced);
        // So ReplaceDay(0.0, 40) reports '?/?/40 ?:?:?.?', although 0.0 splits to 1899-12-30
        // 00:00.
        if (value == 0.0) return std::u16string(u"?");
        return Decimal(ownComponent);
    };
    // The separators come from the shared locale record, so the message follows whatever locale
    // was loaded into it.
    const TFormatSettings& fs = LocaleFormats;
    std::u16string text = component(year, own.year);
    AppendSeparator(text, fs.DateSeparator);
    text += component(month, own.month);
    AppendSeparator(text, fs.DateSeparator);
    text += component(day, own.day);
    text += u' ';
    text += component(hour, own.hour);
    AppendSeparator(text, fs.TimeSeparator);
    text += component(minute, own.minute);
    AppendSeparator(text, fs.TimeSeparator);
    text += component(second, own.second);
    AppendSeparator(text, fs.DecimalSeparator);
    text += component(millisecond, own.millisecond);
    throw EConvertError(u"'" + text + u"' is not a valid date and time");
}

TDateTime ReplaceYear(TDateTime v, std::int64_t year) {
    return ReplaceParts(v, year, KeepComponent, KeepComponent, KeepComponent, KeepComponent,
                        KeepComponent, KeepComponent);
}

TDateTime ReplaceMonth(TDateTime v, std::int64_t month) {
    return ReplaceParts(v, KeepComponent, month, KeepComponent, KeepComponent, KeepComponent,
                        KeepComponent, KeepComponent);
}

TDateTime ReplaceDay(TDateTime v, std::int64_t day) {
    return ReplaceParts(v, KeepComponent, KeepComponent, day, KeepComponent, KeepComponent,
                        KeepComponent, KeepComponent);
}

TDateTime ReplaceHour(TDateTime v, std::int64_t hour) {
    return ReplaceParts(v, KeepComponent, KeepComponent, KeepComponent, hour, KeepComponent,
                        KeepComponent, KeepComponent);
}

TDateTime ReplaceMinute(TDateTime v, std::int64_t minute) {
    return ReplaceParts(v, KeepComponent, KeepComponent, KeepComponent, KeepComponent, minute,
                        KeepComponent, KeepComponent);
}

TDateTime ReplaceSecond(TDateTime v, std::int64_t second) {
    return ReplaceParts(v, KeepComponent, KeepComponent, KeepComponent, KeepComponent,
                        KeepComponent, second, KeepComponent);
}

TDateTime ReplaceTimeOfDay(TDateTime v, std::int64_t hour, std::int64_t minute,
                           std::int64_t second, std::int64_t millisecond) {
    return ReplaceParts(v, KeepComponent, KeepComponent, KeepComponent, hour, minute, second,
                        millisecond);
}

TDateTime AddMonths(TDateTime value, std::int32_t months) {
    const CalendarDate date = SplitDate(value);
    // For example 2024-03 plus -13 months gives year 2023 and month 2; January plus -2 gives month
    // -1, which the step below turns into November of the year before.
    std::int64_t year = date.year + months / 12;   // quotient toward zero
    std::int64_t month = date.month + months % 12;  // remainder with the sign of `months`
    if (month < 1) {
        --year;
        month += 12;
    } else if (month > 12) {
        ++year;
        month -= 12;
    }
    // The year is checked here, before it is narrowed to a 16-bit component.
    if (year < 1 || year > 9999 || month < 1 || month > 12) {
        throw EConvertError(u"Invalid argument to date encode");
    }
    std::uint16_t day = date.day;
    const int length = DaysInMonth(year, static_cast<int>(month));
    // The day is clamped to the target month's length, so 2024-01-31 plus one month gives
    // 2024-02-29.
    if (day > length) day = static_cast<std::uint16_t>(length);
    const TDateTime dayValue =
        MakeDate(static_cast<std::uint16_t>(year), static_cast<std::uint16_t>(month), day);
    // The time of day is carried over exactly as it was, without rounding.
    const TDateTime fraction = std::fabs(value - std::trunc(value));
    // The fraction is the absolute time of day, and CombineDayAndTime re-signs it for the new day,
    // so a result before the epoch still counts its time away from zero.
    return CombineDayAndTime(dayValue, fraction);
}

TDateTime AddHours(TDateTime value, std::int64_t hours) {
    // Hours, minutes and seconds are scaled down the chain to milliseconds, each step wrapping on
    // overflow rather than failing.
    return AddMinutes(value, WrappingMultiply(hours, 60));
}

TDateTime AddMinutes(TDateTime value, std::int64_t minutes) {
    return AddSeconds(value, WrappingMultiply(minutes, 60));
}

TDateTime AddSeconds(TDateTime value, std::int64_t seconds) {
    return AddMilliseconds(value, WrappingMultiply(seconds, 1000));
}

TDateTime AddMilliseconds(TDateTime value, std::int64_t milliseconds) {
    const DayAndMilliseconds dm = ToDayAndMilliseconds(value);
    // Values before 0001-01-01 are refused with their split day and millisecond in the message.
    if (dm.day <= 0) throw EConvertError(InvalidTimestampMessage(dm.day, dm.milliseconds));
    const std::int64_t sum =
        WrappingAdd(dm.day * MillisecondsPerDay + dm.milliseconds, milliseconds);
    // The total counts milliseconds from the start of day 0, so 0001-01-01 00:00 is 86400000; a
    // negative total raises EDivByZero.
    if (sum < 0) throw EDivByZero();
    // A total within day 0 lies before 0001-01-01: subtracting 1 ms from MinDateTime gives
    // 86399999 and the message "'0.86399999' is not a valid timestamp".
    if (sum < MillisecondsPerDay) throw EConvertError(InvalidTimestampMessage(0, sum));
    const std::int64_t day = sum / MillisecondsPerDay;
    const std::int64_t ms = sum % MillisecondsPerDay;
    // Rebuilds the value by the sign rule: 0.5 plus 13 hours gives day 693595 and 3600000 ms, so m
    // = 86400000 and the result is 1.0416..., 1899-12-31 01:00; for a negative m the milliseconds
    // are subtracted.
    const std::int64_t m = (day - EpochDayNumber) * MillisecondsPerDay;
    return static_cast<double>(m >= 0 ? m + ms : m - ms) / static_cast<double>(MillisecondsPerDay);
}

TDateTime CurrentDateTime() {
    // MakeDate or MakeTime raise EConvertError if the clock reports an invalid component.
    const SystemTime st = platform::ReadLocalClock();
    return MakeDate(st.wYear, st.wMonth, st.wDay) +
           MakeTime(st.wHour, st.wMinute, st.wSecond, st.wMilliseconds);
}

SystemTime DateToSystemTime(TDateTime value) {
    const DateTimeParts p = SplitDateTime(value);
    SystemTime st;
    st.wYear = p.year;
    st.wMonth = p.month;
    // WeekdayNumber counts Sunday as 1, so subtracting 1 gives a day of week with Sunday as 0.
    st.wDayOfWeek = static_cast<std::uint16_t>(WeekdayNumber(value) - 1);
    st.wDay = p.day;
    st.wHour = p.hour;
    st.wMinute = p.minute;
    st.wSecond = p.second;
    st.wMilliseconds = p.millisecond;
    return st;
}

// The day of week in `st` is not consulted; `result` is written only once both date and time
// validate.
bool SystemTimeToDate(const SystemTime& st, TDateTime& result) {
    TDateTime day = 0;
    TDateTime time = 0;
    if (!TryMakeDate(st.wYear, st.wMonth, st.wDay, day)) return false;
    if (!TryMakeTime(st.wHour, st.wMinute, st.wSecond, st.wMilliseconds, time)) return false;
    result = CombineDayAndTime(day, time);
    return true;
}

}  // namespace kalvon
