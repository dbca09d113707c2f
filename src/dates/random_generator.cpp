#include "dates/random_generator.h"

#include "platform/random_seed.h"

namespace kalvon {
namespace {

// Unsigned 32-bit arithmetic below must not be promoted to a wider signed int.
static_assert(sizeof(unsigned int) == sizeof(std::uint32_t));

std::uint32_t state = 0;

}  // namespace

void SeedRandom() { state = platform::ReadRandomSeed(); }

std::uint32_t RandomState() { return state; }

void SetRandomState(std::uint32_t value) { state = value; }

std::int32_t RandomBelow(std::int32_t range) {
    state = state * 134775813u + 1u;  // wraps modulo 2^32
    const std::uint64_t product = std::uint64_t{static_cast<std::uint32_t>(range)} * state;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(product >> 32));
}

}  // namespace kalvon
