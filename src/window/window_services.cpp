/*
 * Computes MulDiv in 64-bit integers. The product of two ints cannot overflow there, and it is
 * rounded by magnitude.
 */
#include "window/window_services.h"

#include <cstdint>
#include <limits>

namespace kalvon {

int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    const std::int64_t product = std::int64_t{a} * b;
    std::int64_t magnitude = (product < 0 ? -product : product);
    const std::int64_t divisor = c < 0 ? -std::int64_t{c} : std::int64_t{c};
    // Worked: a=-7, b=1, c=2 gives magnitude 7, then (7+1)/2=4, then the sign comes back, so the
    // result is -4.
    magnitude = (magnitude + divisor / 2) / divisor;
    const std::int64_t result = (product < 0) != (c < 0) ? -magnitude : magnitude;
    if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min()) return -1;
    return static_cast<int>(result);
}

}  // namespace kalvon
