#pragma once

#include <array>
#include <cstdint>

#include "media/byte_reader.h"

namespace kalvon::media {

// One block of the source kept in memory. The readers ask for many small pieces that lie
// close together (a JPEG's segment headers, a movie's box headers); a small read that
// misses loads the 4 KiB around it, so the pieces near it cost no further read of the
// file. Larger reads go to the source as they are.
class ReadCache final : public ByteReader {
public:
    static constexpr std::size_t BlockSize = 4096;

    explicit ReadCache(ByteReader& source) : source_(source), size_(source.Size()) {}
    std::uint64_t Size() const override { return size_; }
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override;

private:
    ByteReader& source_;
    std::uint64_t size_;
    std::array<std::uint8_t, BlockSize> block_{};
    std::uint64_t blockStart_ = 0;
    std::size_t blockLength_ = 0;
};

}  // namespace kalvon::media
