#include "dates/random_generator.h"

#include <cstdint>
#include <limits>
#include <set>

#include <gtest/gtest.h>

namespace kalvon {
namespace {

// The expected figures are worked out by hand from S := S * 134775813 + 1 (mod 2^32) and
// draw = (range as unsigned) * S / 2^32, not by running the generator.
struct Draw {
    std::int32_t range;
    std::uint32_t stateAfter;
    std::int32_t value;
};

void ExpectDraws(std::uint32_t seed, std::initializer_list<Draw> draws) {
    SetRandomState(seed);
    int n = 0;
    for (const Draw& draw : draws) {
        EXPECT_EQ(RandomBelow(draw.range), draw.value) << "draw " << n;
        EXPECT_EQ(RandomState(), draw.stateAfter) << "draw " << n;
        ++n;
    }
}

TEST(RandomBelow, FirstDrawsFromSeedZeroAreKnown) {
    ExpectDraws(0, {{100, 1u, 0},
                    {100, 134775814u, 3},
                    {100, 3698175007u, 86},
                    {100, 870078620u, 20},
                    {100, 1172187917u, 27}});
}

TEST(RandomBelow, ZeroPositiveAndNegativeRangesFromAFixedSeed) {
    constexpr auto max = std::numeric_limits<std::int32_t>::max();
    constexpr auto min = std::numeric_limits<std::int32_t>::min();
    ExpectDraws(12345, {{0, 1655067934u, 0},  // a range of 0 still advances the state
                        {1, 1242767767u, 0},
                        {10, 342459380u, 0},
                        {-1, 2377737157u, -1917230140},  // S - 1, read as signed
                        {max, 2721613530u, 1360806764},
                        {min, 1467157059u, 733578529}});
}

TEST(RandomBelow, PositiveRangeGivesEveryValueBelowItAndNoOther) {
    SetRandomState(20161204);
    std::set<std::int32_t> seen;
    for (int n = 0; n < 2000; ++n) {
        const std::int32_t value = RandomBelow(7);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 7);
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 7u);
}

TEST(RandomBelow, NegativeRangeReachesNegativeDraws) {
    // Range -2 counts as 2^32 - 2: the upper half of its draws reads as negative.
    SetRandomState(7);
    bool negative = false, positive = false;
    for (int n = 0; n < 200; ++n) {
        const std::int32_t value = RandomBelow(-2);
        negative = negative || value < 0;
        positive = positive || value > 0;
    }
    EXPECT_TRUE(negative);
    EXPECT_TRUE(positive);
}

}  // namespace
}  // namespace kalvon
