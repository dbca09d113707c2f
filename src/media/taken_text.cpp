/*
 * Parses the date texts found in media files into ClockTime values and builds TakenDate from them.
 * DateAndTime reads the fixed 19-character layout by position. Digits reads each field, and Clock
 * checks the ranges, including the length of the month, so each parser returns none for anything
 * but a whole valid date. ParseIso8601 reuses DateAndTime with '-' only, then takes an optional
 * fraction and offset through Fraction and ParseUtcOffset. ClockFromUnixSeconds splits a count of
 * seconds into days and a time of day, and it too goes through Clock.
 */
#include "media/taken_text.h"

#include "dates/datetime.h"

namespace kalvon::media {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number written by `count` digits at `at`; none unless all are digits.
std::optional<int> Digits(std::string_view text, std::size_t at, std::size_t count) {
    // The test is written as count > size - at, so at + count can never overflow. An `at` past the
    // end gives none.
    if (at > text.size() || count > text.size() - at) return std::nullopt;
    // Callers ask for at most four digits, so the value stays below 10000 and fits an int.
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (!IsDigit(text[i])) return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Writers pad their texts with NULs and blanks.
std::string_view Trimmed(std::string_view text) {
    // Both ends are trimmed, so "2021:03:04 05:06:07\0\0" comes back as its 19 characters.
    const auto padding = [](char c) { return c == '\0' || c == ' '; };
    while (!text.empty() && padding(text.back())) text.remove_suffix(1);
    while (!text.empty() && padding(text.front())) text.remove_prefix(1);
    return text;
}

std::optional<ClockTime> Clock(int y, int mo, int d, int h, int mi, int s) {
    // The day is checked against DaysInMonth for that year and month, not against a fixed 31.
    if (y < 1 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo)) return std::nullopt;
    // Digits never yields a negative number, so only upper bounds are needed. A second of 60 is
    // refused.
    if (h > 23 || mi > 59 || s > 59) return std::nullopt;
    return ClockTime{static_cast<std::uint16_t>(y), static_cast<std::uint16_t>(mo),
                     static_cast<std::uint16_t>(d), static_cast<std::uint16_t>(h),
                     static_cast<std::uint16_t>(mi), static_cast<std::uint16_t>(s)};
}

// "YYYY?MM?DD?HH:MM:SS" at the start of `text`, the date separated by `dateSeparators`.
std::optional<ClockTime> DateAndTime(std::string_view text, std::string_view dateSeparators) {
    // Separators are expected at 4 and 7, the date-time split at 10 and colons at 13 and 16. Both
    // date separators must be the same character, so "2021-03/04" is none.
    if (text.size() < 19) return std::nullopt;
    const char separator = text[4];
    if (dateSeparators.find(separator) == std::string_view::npos || text[7] != separator) return std::nullopt;
    if (text[10] != ' ' && text[10] != 'T') return std::nullopt;
    if (text[13] != ':' || text[16] != ':') return std::nullopt;
    const auto y = Digits(text, 0, 4);
    const auto mo = Digits(text, 5, 2);
    const auto d = Digits(text, 8, 2);
    const auto h = Digits(text, 11, 2);
    const auto mi = Digits(text, 14, 2);
    const auto s = Digits(text, 17, 2);
    if (!y || !mo || !d || !h || !mi || !s) return std::nullopt;
    return Clock(*y, *mo, *d, *h, *mi, *s);
}

// The first digit is worth 10^8 ns. For example, "123" gives 1×10^8 + 2×10^7 + 3×10^6 = 123000000.
std::optional<std::uint32_t> Fraction(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    std::uint32_t nanoseconds = 0;
    std::uint32_t scale = 100000000;
    for (const char c : digits) {
        if (!IsDigit(c)) return std::nullopt;
        // Digits past the nanosecond are dropped, not rounded: the clock read that far.
        nanoseconds += static_cast<std::uint32_t>(c - '0') * scale;
        // After the ninth digit the scale reaches 0, so later digits add nothing but must still be
        // digits. The largest sum, 999999999, fits in uint32.
        scale /= 10;
    }
    return nanoseconds;
}

}  // namespace

std::optional<ClockTime> ParseExifDateTime(std::string_view text) {
    return DateAndTime(Trimmed(text), ":-/");
}

std::optional<std::uint32_t> ParseSubSeconds(std::string_view text) { return Fraction(Trimmed(text)); }

std::optional<std::int16_t> ParseUtcOffset(std::string_view text) {
    text = Trimmed(text);
    // "Z" means UTC, an offset of zero.
    if (text == "Z") return std::int16_t{0};
    // Only three lengths are taken: 3 ("+09"), 5 ("-0530") and 6 with a colon at 3 ("+02:00"). A
    // length of 6 without the colon, or any other length, is none.
    if (text.size() < 3 || (text[0] != '+' && text[0] != '-')) return std::nullopt;
    const auto hours = Digits(text, 1, 2);
    // Starts at 0 for the hours-only form "+09".
    std::optional<int> minutes = 0;
    if (text.size() == 6 && text[3] == ':') {
        minutes = Digits(text, 4, 2);
    } else if (text.size() == 5) {
        minutes = Digits(text, 3, 2);
    } else if (text.size() != 3) {
        return std::nullopt;
    }
    // Offsets in use lie within 14 hours; 18 is the bound ISO 8601 gives.
    if (!hours || !minutes || *hours > 18 || *minutes > 59) return std::nullopt;
    // For "-0530", 5×60 + 30 = 330, returned as -330. The largest total, 18×60 + 59 = 1139, fits
    // in int16.
    const int total = *hours * 60 + *minutes;
    return static_cast<std::int16_t>(text[0] == '-' ? -total : total);
}

std::optional<IsoDateTime> ParseIso8601(std::string_view text) {
    text = Trimmed(text);
    IsoDateTime result;
    const auto clock = DateAndTime(text, "-");
    if (!clock) return std::nullopt;
    result.clock = *clock;
    // DateAndTime has already required at least 19 characters, so this substr cannot throw.
    std::string_view rest = text.substr(19);
    if (!rest.empty() && rest.front() == '.') {
        std::size_t end = 1;
        while (end < rest.size() && IsDigit(rest[end])) ++end;
        // A '.' with no digits after it gives an empty span, Fraction returns none, and so does
        // the whole parse.
        result.nanoseconds = Fraction(rest.substr(1, end - 1));
        if (!result.nanoseconds) return std::nullopt;
        rest.remove_prefix(end);
    }
    // Whatever follows the seconds and fraction must be a whole offset. "2022-07-08T09:10:11+0200"
    // leaves "+0200", which is 120; trailing text such as "x" makes the whole date none.
    if (!rest.empty()) {
        result.utcOffsetMinutes = ParseUtcOffset(rest);
        if (!result.utcOffsetMinutes) return std::nullopt;
    }
    return result;
}

// The nanoseconds and the offset stay empty; callers that have them set them afterwards.
TakenDate MakeTakenDate(const ClockTime& clock, TakenDateSource source, MediaFormat format) {
    TakenDate date;
    date.year = clock.year;
    date.month = clock.month;
    date.day = clock.day;
    date.hour = clock.hour;
    date.minute = clock.minute;
    date.second = clock.second;
    date.source = source;
    date.format = format;
    return date;
}

std::optional<ClockTime> ClockFromUnixSeconds(std::int64_t seconds) {
    // Years 1..9999 lie well within these bounds; outside them the arithmetic below could
    // overflow.
    constexpr std::int64_t Limit = 400000000000;
    if (seconds < -Limit || seconds > Limit) return std::nullopt;
    // Division truncates toward zero, so a negative count gives a negative remainder. It is moved
    // up by one day: -1 gives days -1 and rest 86399, which is 23:59:59 on the day before
    // 1970-01-01.
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    std::int64_t y = 0;
    unsigned m = 0;
    unsigned d = 0;
    CivilFromDays(days, y, m, d);
    if (y < 1 || y > 9999) return std::nullopt;
    // For example, a rest of 3661 gives 01:01:01.
    return Clock(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d),
                 static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60),
                 static_cast<int>(rest % 60));
}

}  // namespace kalvon::media
