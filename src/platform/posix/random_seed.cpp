#include "platform/random_seed.h"

#include <ctime>

namespace kalvon::platform {

// The monotonic clock in nanoseconds plays the part of the Windows performance counter;
// only its fast-changing low bits matter for a seed.
std::uint32_t ReadRandomSeed() {
    timespec now{};
    if (::clock_gettime(CLOCK_MONOTONIC, &now) == 0) {
        const auto nanoseconds = static_cast<std::uint64_t>(now.tv_sec) * 1000000000u +
                                 static_cast<std::uint64_t>(now.tv_nsec);
        return static_cast<std::uint32_t>(nanoseconds);
    }
    if (::clock_gettime(CLOCK_REALTIME, &now) == 0) {
        const auto milliseconds = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                                  static_cast<std::uint64_t>(now.tv_nsec / 1000000);
        return static_cast<std::uint32_t>(milliseconds);
    }
    return static_cast<std::uint32_t>(std::time(nullptr));
}

}  // namespace kalvon::platform
