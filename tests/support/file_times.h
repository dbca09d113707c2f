#pragma once

// File times written out: UTC instants as file times count them, the times test files start
// with, and what each system keeps of them.

#include <cstdint>

#include "platform/file_time.h"

namespace kalvon::testing {

inline constexpr std::uint64_t TicksFrom1601To1970 = 116444736000000000ULL;

// A UTC instant as 100-ns counts since 1601, from its Unix seconds.
inline constexpr std::uint64_t UnixTicks(std::int64_t seconds, std::uint32_t ticks = 0) {
    return static_cast<std::uint64_t>(seconds) * 10000000ULL + TicksFrom1601To1970 + ticks;
}

// The last-access and last-write times at full precision: 100-ns ticks, and the nanoseconds
// below them where the system keeps them.
struct ExactFileTimes {
    platform::ExactTime lastAccess;
    platform::ExactTime lastWrite;
    friend bool operator==(const ExactFileTimes&, const ExactFileTimes&) = default;
};

// The times test file `i` starts with: distinct per file, with nanoseconds where the system
// keeps them (2020-09-13 12:26:40.123456789 and 2017-07-14 02:40:00.765432103 UTC, plus
// `i` seconds).
inline ExactFileTimes Anchor(std::int64_t i = 0) {
    return {{UnixTicks(1600000000 + i, 1234567), 89}, {UnixTicks(1500000000 + i, 7654321), 3}};
}

// What the system keeps of times written: Windows counts 100-ns ticks and nothing below.
inline ExactFileTimes AsKept(ExactFileTimes t) {
#ifdef _WIN32
    return {{t.lastAccess.ticks, 0}, {t.lastWrite.ticks, 0}};
#else
    return t;
#endif
}

}  // namespace kalvon::testing
