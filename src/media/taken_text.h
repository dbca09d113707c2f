#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "media/taken_date.h"

// The date texts inside media files: EXIF's "YYYY:MM:DD HH:MM:SS" with its sub-second and
// offset texts, and QuickTime's ISO 8601 date. Each reader returns none for anything but
// a whole valid date, so blanks, zeros and cut-off texts are simply no date.
namespace kalvon::media {

struct ClockTime {
    std::uint16_t year = 0;
    std::uint16_t month = 0;
    std::uint16_t day = 0;
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    friend bool operator==(const ClockTime&, const ClockTime&) = default;
};

// "2021:03:04 05:06:07"; a date part separated by '-' or '/' and a 'T' before the time
// are taken too. Whatever follows the seconds is not looked at.
std::optional<ClockTime> ParseExifDateTime(std::string_view text);

// EXIF sub-seconds: the digits of a decimal fraction ("123" is .123 s), as nanoseconds.
std::optional<std::uint32_t> ParseSubSeconds(std::string_view text);

// "+02:00", "-0530", "+09", "Z": minutes east of UTC.
std::optional<std::int16_t> ParseUtcOffset(std::string_view text);

struct IsoDateTime {
    ClockTime clock;
    std::optional<std::uint32_t> nanoseconds;
    std::optional<std::int16_t> utcOffsetMinutes;
};

// "2022-07-08T09:10:11+0200", with optional fraction and offset.
std::optional<IsoDateTime> ParseIso8601(std::string_view text);

// The UTC clock time `seconds` after 1970-01-01 00:00:00; none outside years 1..9999.
std::optional<ClockTime> ClockFromUnixSeconds(std::int64_t seconds);

// A taken date of that clock time, without sub-seconds or offset.
TakenDate MakeTakenDate(const ClockTime& clock, TakenDateSource source, MediaFormat format);

}  // namespace kalvon::media
