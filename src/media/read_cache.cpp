#include "media/read_cache.h"

#include <algorithm>

namespace kalvon::media {

bool ReadCache::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
    if (offset > size_ || out.size() > size_ - offset) return false;
    const auto cached = [&] {
        return offset >= blockStart_ && offset - blockStart_ <= blockLength_ &&
               out.size() <= blockLength_ - (offset - blockStart_);
    };
    if (!cached()) {
        if (out.size() > BlockSize / 2) return source_.ReadAt(offset, out);
        // The block starts at the 4 KiB boundary below, unless the piece would cross the
        // block's end; it never reaches past the file.
        std::uint64_t start = offset - offset % BlockSize;
        if (offset + out.size() > start + BlockSize) start = offset;
        const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(BlockSize, size_ - start));
        blockLength_ = 0;
        if (!source_.ReadAt(start, std::span(block_).first(length))) return false;
        blockStart_ = start;
        blockLength_ = length;
    }
    std::copy_n(block_.begin() + static_cast<std::ptrdiff_t>(offset - blockStart_), out.size(), out.begin());
    return true;
}

}  // namespace kalvon::media
