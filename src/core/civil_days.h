#pragma once

#include <cstdint>

// Days of the proleptic Gregorian calendar counted from 1970-01-01, for the code that turns
// file times into calendar dates and back (the system seam, the date layer and the
// journal's instants). Howard Hinnant's algorithms.
namespace kalvon {

// Days from 1601-01-01, where file times start, to 1970-01-01.
inline constexpr std::int64_t DaysFrom1601To1970 = 134774;

constexpr bool IsLeapYear(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The days of month `m` (1 to 12) of year `y`.
constexpr int DaysInMonth(std::int64_t y, int m) {
    constexpr int Lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeapYear(y) ? 29 : Lengths[m - 1];
}

constexpr std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);                  // [0, 399]
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;   // [0, 365]
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;             // [0, 146096]
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

constexpr void CivilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);                     // [0, 146096]
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;   // [0, 399]
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);                 // [0, 365]
    const unsigned mp = (5 * doy + 2) / 153;                                      // [0, 11]
    d = doy - (153 * mp + 2) / 5 + 1;                                             // [1, 31]
    m = mp < 10 ? mp + 3 : mp - 9;                                                // [1, 12]
    y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
}

static_assert(DaysFromCivil(1601, 1, 1) == -DaysFrom1601To1970);

}  // namespace kalvon
