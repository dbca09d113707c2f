#pragma once

#include <cstdint>

namespace kalvon {

// The random schedule's generator: one unsigned 32-bit state for the whole process, a
// linear congruential step S := S * 134775813 + 1 (mod 2^32) per draw. Only the window's
// thread touches it.

// Seeds the state from the clock. The window calls it once, at the end of start-up.
void SeedRandom();

// The state as it stands; setting it makes the following draws reproducible (a seed given
// on the command line, tests).
std::uint32_t RandomState();
void SetRandomState(std::uint32_t state);

// Advances the state and returns the upper 32 bits of range * S, with range taken as
// unsigned. So a range above 0 gives 0 .. range - 1, a range of 0 gives 0, and a negative
// range gives 0 .. range + 2^32 - 1, which read as signed can be any 32-bit integer.
std::int32_t RandomBelow(std::int32_t range);

}  // namespace kalvon
