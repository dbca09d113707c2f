/*
 * Takes a seed from the low 32 bits of the performance counter, or from the tick count if that
 * query fails.
 */
#include "platform/random_seed.h"

#include <windows.h>

namespace kalvon::platform {

std::uint32_t ReadRandomSeed() {
    ::LARGE_INTEGER counter{};
    if (::QueryPerformanceCounter(&counter)) {
        return static_cast<std::uint32_t>(counter.QuadPart);
    }
    return static_cast<std::uint32_t>(::GetTickCount());
}

}  // namespace kalvon::platform
