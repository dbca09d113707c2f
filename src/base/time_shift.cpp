/*
 * Reads, writes and applies a signed shift in seconds. ParseTimeShift reads "[+|-][D ]H:MM[:SS]"
 * with ReadNumber and ReadSixtieth moving one cursor through the trimmed text, TimeShiftText
 * writes a shift in that form, and TryApplyShift moves a date by it, refusing a result outside the
 * calendar.
 */
#include "base/time_shift.h"

#include <cmath>

#include "dates/errors.h"

namespace kalvon::base {
namespace {

// A run of ASCII digits of at most `maxDigits`, at `at`; none where there is no digit.
std::optional<std::int64_t> ReadNumber(std::u16string_view text, std::size_t& at, std::size_t maxDigits) {
    std::int64_t value = 0;
    std::size_t digits = 0;
    while (at < text.size() && text[at] >= u'0' && text[at] <= u'9') {
        // Digits beyond maxDigits fail the whole number rather than stop it: with maxDigits 2,
        // "123" gives none.
        if (++digits > maxDigits) return std::nullopt;
        value = value * 10 + (text[at] - u'0');
        ++at;
    }
    if (digits == 0) return std::nullopt;
    return value;
}

// Exactly two digits below 60, after a colon.
std::optional<std::int64_t> ReadSixtieth(std::u16string_view text, std::size_t& at) {
    if (at >= text.size() || text[at] != u':') return std::nullopt;
    ++at;
    const std::size_t start = at;
    const auto value = ReadNumber(text, at, 2);
    // at - start counts the digits read, so "1:5" fails for having one.
    if (!value || at - start != 2 || *value >= 60) return std::nullopt;
    return value;
}

std::u16string_view Trimmed(std::u16string_view text) {
    while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<TimeShift> ParseTimeShift(std::u16string_view text) {
    text = Trimmed(text);
    std::size_t at = 0;
    int sign = 1;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
        sign = text[at] == u'-' ? -1 : 1;
        ++at;
    }
    const auto first = ReadNumber(text, at, 5);
    if (!first) return std::nullopt;
    std::int64_t days = 0;
    std::int64_t hours = *first;
    // A space after the first number makes it the day count, and hours of one or two digits below
    // 24 follow after any spaces; without days hours go to 999. Example: "-1 02:30" gives ((1 * 24
    // + 2) * 60 + 30) * 60 = 95400, so -95400 seconds.
    const bool hasDays = at < text.size() && text[at] == u' ';
    if (hasDays) {
        days = *first;
        while (at < text.size() && text[at] == u' ') ++at;
        const auto h = ReadNumber(text, at, 2);
        if (!h || *h >= 24) return std::nullopt;
        hours = *h;
    } else if (hours > 999) {
        return std::nullopt;
    }
    const auto minutes = ReadSixtieth(text, at);
    if (!minutes) return std::nullopt;
    std::int64_t seconds = 0;
    // Anything after the minutes must be one ":SS" and then the end, so "1:00:00:00" fails.
    if (at < text.size()) {
        const auto s = ReadSixtieth(text, at);
        if (!s) return std::nullopt;
        seconds = *s;
    }
    if (at != text.size()) return std::nullopt;
    const std::int64_t total = ((days * 24 + hours) * 60 + *minutes) * 60 + seconds;
    if (total > MaxShiftSeconds) return std::nullopt;
    return TimeShift{sign * total};
}

std::u16string TimeShiftText(TimeShift shift) {
    const std::int64_t magnitude = shift.seconds < 0 ? -shift.seconds : shift.seconds;
    const std::int64_t days = magnitude / 86400;
    const std::int64_t hours = magnitude % 86400 / 3600;
    const std::int64_t minutes = magnitude % 3600 / 60;
    const std::int64_t seconds = magnitude % 60;
    std::string text(shift.seconds < 0 ? "-" : "+");
    if (days != 0) text += std::to_string(days) + " ";
    // Hours are not padded and seconds are written only when not zero: -95400 gives "-1 2:30",
    // which ParseTimeShift reads back to the same shift; zero gives "+0:00".
    text += std::to_string(hours) + ":" + (minutes < 10 ? "0" : "") + std::to_string(minutes);
    if (seconds != 0) text += std::string(":") + (seconds < 10 ? "0" : "") + std::to_string(seconds);
    return std::u16string(text.begin(), text.end());
}

bool TryApplyShift(TDateTime value, TimeShift shift, TDateTime& result) {
    // A zero shift returns the value without the range check below.
    if (shift.IsZero()) {
        result = value;
        return true;
    }
    TDateTime moved = 0;
    try {
        moved = AddSeconds(value, shift.seconds);
    } catch (const Exception&) {
        return false;  // below the calendar's first day
    }
    if (!std::isfinite(moved) || moved < MinDateTime || moved > MaxDateTime) return false;
    result = moved;
    return true;
}

}  // namespace kalvon::base
