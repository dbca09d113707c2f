#pragma once

// Local time in the tests. Every test that converts to or from local time runs in a zone
// that is not UTC, so that a conversion left out or turned round shows, and writes its
// expected instants out for that zone.
//
// POSIX: a test sets TZ for its scope (ScopedTimeZone), a named zone or a written-out rule.
// Windows: the zone is the system's, which a program reads when it starts. Wine takes it
// from TZ, and scripts/wine-run.sh starts every Windows test program in Europe/Berlin (or
// in the zone KALVON_WINE_TZ names: the zone tests run a second time in Australia/Sydney).

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <utility>

#include "support/scoped_environment.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace kalvon::testing {

#ifndef _WIN32
// Sets the TZ variable for a scope and has the C library read it.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) : tz_(std::in_place, "TZ", zone) { ::tzset(); }
    ~ScopedTimeZone() {
        tz_.reset();
        ::tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<ScopedEnvironment> tz_;
};
#endif

// The local clock's offset from UTC now, in seconds east, read apart from the conversions
// under test: on Windows from the zone record, on POSIX as the standard offset of the zone
// TZ names (`timezone`), so a test that asks pins a zone that keeps no summer time now. A
// zone at UTC would hide a conversion left out, so it fails the test.
inline std::int64_t OffsetNow() {
#ifdef _WIN32
    TIME_ZONE_INFORMATION zone{};
    const DWORD kind = ::GetTimeZoneInformation(&zone);
    LONG bias = zone.Bias;
    if (kind == TIME_ZONE_ID_DAYLIGHT) bias += zone.DaylightBias;
    if (kind == TIME_ZONE_ID_STANDARD) bias += zone.StandardBias;
    const std::int64_t offset = -static_cast<std::int64_t>(bias) * 60;
#else
    ::tzset();
    const std::int64_t offset = -static_cast<std::int64_t>(::timezone);
#endif
    EXPECT_NE(offset, 0) << "the tests of local time need a zone that is not UTC";
    return offset;
}

#ifdef _WIN32
// The zones the Windows tests know, by the rules the system reports for them.
struct WindowsTestZone {
    const char* name;
    LONG bias;                 // minutes west of UTC in standard time
    WORD summerTimeBegins;     // month
    WORD summerTimeEnds;       // month
};
inline constexpr WindowsTestZone Berlin{"Europe/Berlin", -60, 3, 10};
inline constexpr WindowsTestZone Sydney{"Australia/Sydney", -600, 10, 4};

// The name of the zone this program runs in, of those above; empty for another.
inline std::string WindowsZoneName() {
    TIME_ZONE_INFORMATION zone{};
    if (::GetTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID) return {};
    for (const WindowsTestZone& known : {Berlin, Sydney}) {
        if (zone.Bias == known.bias && zone.DaylightBias == -60 && zone.StandardBias == 0 &&
            zone.DaylightDate.wMonth == known.summerTimeBegins && zone.StandardDate.wMonth == known.summerTimeEnds) {
            return known.name;
        }
    }
    return {};
}

// Expected instants of the Windows tests are written for Europe/Berlin: one hour east of
// UTC in winter, two in summer. A test that relies on them checks the zone first.
inline constexpr std::int64_t BerlinWinterOffset = 3600;
inline constexpr std::int64_t BerlinSummerOffset = 7200;
inline void ExpectBerlinZone() {
    EXPECT_EQ(WindowsZoneName(), Berlin.name)
        << "the Windows tests' instants are written for Europe/Berlin: run them through "
           "scripts/wine-run.sh, which sets TZ=Europe/Berlin";
}
#endif

}  // namespace kalvon::testing
