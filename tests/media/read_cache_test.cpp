#include <gtest/gtest.h>

#include <vector>

#include "media/read_cache.h"
#include "media_test_support.h"

namespace kalvon::testing {
namespace {

TEST(ReadCache, GivesWhatTheSourceGivesForEveryPiece) {
    // A source of 3 blocks and a bit, read in pieces that start anywhere, cross block
    // ends, reach the end or past it, in an order that jumps back and forth.
    std::vector<std::uint8_t> bytes(3 * media::ReadCache::BlockSize + 123);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    media::MemoryReader source(bytes);
    CountingReader counted(source);
    media::ReadCache cache(counted);
    const std::uint64_t size = bytes.size();
    for (const std::uint64_t length : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{8}, std::uint64_t{2047},
                                       std::uint64_t{2048}, std::uint64_t{2049}, std::uint64_t{5000}}) {
        for (std::uint64_t step = 0; step < 97; ++step) {
            const std::uint64_t offset = (step * 331 + (step % 2 ? size / 2 : 0)) % (size + 50);
            std::vector<std::uint8_t> fromCache(length, 0xEE);
            std::vector<std::uint8_t> fromSource(length, 0xEE);
            const bool cachedRead = cache.ReadAt(offset, fromCache);
            const bool sourceRead = source.ReadAt(offset, fromSource);
            ASSERT_EQ(cachedRead, sourceRead) << offset << "+" << length;
            if (sourceRead) {
                ASSERT_EQ(fromCache, fromSource) << offset << "+" << length;
            }
        }
    }
    // Nothing is asked of the source past its end.
    EXPECT_LE(counted.largest, std::max<std::uint64_t>(5000, media::ReadCache::BlockSize));
}

TEST(ReadCache, ServesNearbyPiecesFromOneRead) {
    std::vector<std::uint8_t> bytes(20000, 1);
    media::MemoryReader source(bytes);
    CountingReader counted(source);
    media::ReadCache cache(counted);
    std::array<std::uint8_t, 16> piece{};
    for (std::uint64_t at = 4096; at + piece.size() <= 8192; at += 100) ASSERT_TRUE(cache.ReadAt(at, piece));
    EXPECT_EQ(counted.reads, 1);
    ASSERT_TRUE(cache.ReadAt(8190, piece));  // crosses the block's end: a block from there
    ASSERT_TRUE(cache.ReadAt(8300, piece));
    EXPECT_EQ(counted.reads, 2);
}

}  // namespace
}  // namespace kalvon::testing
