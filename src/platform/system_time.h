#pragma once

#include <cstdint>

namespace kalvon {

// The calendar record that the system clock and the file-time conversions speak: eight
// unsigned 16-bit fields in the order of the Windows SYSTEMTIME record.
struct SystemTime {
    std::uint16_t wYear = 0;
    std::uint16_t wMonth = 0;
    std::uint16_t wDayOfWeek = 0;  // 0 = Sunday .. 6 = Saturday
    std::uint16_t wDay = 0;
    std::uint16_t wHour = 0;
    std::uint16_t wMinute = 0;
    std::uint16_t wSecond = 0;
    std::uint16_t wMilliseconds = 0;

    friend bool operator==(const SystemTime&, const SystemTime&) = default;
};

}  // namespace kalvon
