#pragma once

#include <compare>
#include <cstdint>

namespace kalvon::platform {

// A point in time as file systems keep it: 100-ns intervals since 1601-01-01 00:00:00 UTC.
// A local file time counts the same intervals on the local clock.
using FileTime = std::uint64_t;

// A file time at the full precision of the file system: the 100-ns count, and where the
// system keeps nanoseconds (Linux) the nanoseconds below it. A count of nanoseconds alone
// since 1601 would overflow a 64-bit integer before the year 9999.
struct ExactTime {
    FileTime ticks = 0;
    std::uint32_t nanoseconds = 0;  // [0, 99]

    friend bool operator==(const ExactTime&, const ExactTime&) = default;
    friend auto operator<=>(const ExactTime&, const ExactTime&) = default;
};

}  // namespace kalvon::platform
