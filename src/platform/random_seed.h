#pragma once

#include <cstdint>

namespace kalvon::platform {

// A seed for the random generator from a fast-running clock: the low 32 bits of the
// high-resolution counter, or the milliseconds since system start when there is none.
std::uint32_t ReadRandomSeed();

}  // namespace kalvon::platform
