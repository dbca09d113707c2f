/*
 * Decodes fixed-width unsigned numbers in either byte order and reads them through bounded windows
 * of a ByteReader, each read checked by Holds before it reaches the source. Sub and From narrow a
 * window by adding to its start, so nested windows keep absolute offsets into one source.
 * BufferedRange copies a window of at most MaxBuffered bytes into its own vector and rebuilds the
 * window over a MemoryReader on those bytes, so later reads hit memory.
 */
#include "media/byte_range.h"

#include <array>
#include <utility>

namespace kalvon::media {

std::uint16_t Decode16(const std::uint8_t* b, ByteOrder order) {
    return order == ByteOrder::BigEndian ? static_cast<std::uint16_t>(b[0] << 8 | b[1])
                                         : static_cast<std::uint16_t>(b[1] << 8 | b[0]);
}

std::uint32_t Decode32(const std::uint8_t* b, ByteOrder order) {
    // Built from two 16-bit halves: bytes 01 02 03 04 little-endian give hi = Decode16(b + 2) =
    // 0x0403 and lo = 0x0201, so 0x04030201.
    const std::uint32_t hi = Decode16(order == ByteOrder::BigEndian ? b : b + 2, order);
    const std::uint32_t lo = Decode16(order == ByteOrder::BigEndian ? b + 2 : b, order);
    return hi << 16 | lo;
}

std::uint64_t Decode64(const std::uint8_t* b, ByteOrder order) {
    const std::uint64_t hi = Decode32(order == ByteOrder::BigEndian ? b : b + 4, order);
    const std::uint64_t lo = Decode32(order == ByteOrder::BigEndian ? b + 4 : b, order);
    return hi << 32 | lo;
}

ByteRange::ByteRange(ByteReader& source, ByteOrder order)
    : source_(&source), start_(0), size_(source.Size()), order_(order) {}

ByteRange ByteRange::InOrder(ByteOrder order) const { return {source_, start_, size_, order}; }

std::optional<ByteRange> ByteRange::Sub(std::uint64_t at, std::uint64_t length) const {
    if (!Holds(at, length)) return std::nullopt;
    return ByteRange(source_, start_ + at, length, order_);
}

std::optional<ByteRange> ByteRange::From(std::uint64_t at) const {
    if (at > size_) return std::nullopt;
    return ByteRange(source_, start_ + at, size_ - at, order_);
}

bool ByteRange::Read(std::uint64_t at, std::span<std::uint8_t> out) const {
    if (!Holds(at, out.size())) return false;
    // An empty read that lies inside the window succeeds without calling the source.
    return out.empty() || source_->ReadAt(start_ + at, out);
}

std::optional<std::uint8_t> ByteRange::U8(std::uint64_t at) const {
    std::uint8_t b = 0;
    if (!Read(at, {&b, 1})) return std::nullopt;
    return b;
}

std::optional<std::uint16_t> ByteRange::U16(std::uint64_t at) const {
    std::array<std::uint8_t, 2> b{};
    if (!Read(at, b)) return std::nullopt;
    return Decode16(b.data(), order_);
}

std::optional<std::uint32_t> ByteRange::U32(std::uint64_t at) const {
    std::array<std::uint8_t, 4> b{};
    if (!Read(at, b)) return std::nullopt;
    return Decode32(b.data(), order_);
}

std::optional<std::uint64_t> ByteRange::U64(std::uint64_t at) const {
    std::array<std::uint8_t, 8> b{};
    if (!Read(at, b)) return std::nullopt;
    return Decode64(b.data(), order_);
}

std::optional<BufferedRange> BufferedRange::Of(const ByteRange& range) {
    BufferedRange result(range);
    // A window over the bound is returned unbuffered, still reading the original source, instead
    // of failing.
    if (range.Size() > MaxBuffered) return result;
    result.bytes_.resize(static_cast<std::size_t>(range.Size()));
    if (!range.Read(0, result.bytes_)) return std::nullopt;
    result.memory_.emplace(result.bytes_);
    // The new window starts at 0 of the copied bytes, and points at memory_, so memory_ must be
    // set before it.
    result.range_ = ByteRange(*result.memory_, range.Order());
    return result;
}

BufferedRange::BufferedRange(BufferedRange&& other) noexcept
    : bytes_(std::move(other.bytes_)), range_(other.range_) {
    // The window points at the memory reader, which must move with its bytes.
    if (other.memory_) {
        // The moved vector keeps its buffer, but other.range_ points at other's reader, so a new
        // reader and window are built here.
        memory_.emplace(bytes_);
        range_ = ByteRange(*memory_, other.range_.Order());
    }
}

}  // namespace kalvon::media
