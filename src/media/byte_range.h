#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "media/byte_reader.h"

namespace kalvon::media {

enum class ByteOrder : std::uint8_t { BigEndian, LittleEndian };

std::uint16_t Decode16(const std::uint8_t* bytes, ByteOrder order);
std::uint32_t Decode32(const std::uint8_t* bytes, ByteOrder order);
std::uint64_t Decode64(const std::uint8_t* bytes, ByteOrder order);

// Four characters as one big-endian number, the way box and chunk types are compared.
constexpr std::uint32_t FourCc(const char (&text)[5]) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[2])) << 8 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[3]));
}

// A window [start, start + size) of a source, read in one byte order. Every read is
// checked against the window, so a box or IFD given its own range can never read its
// parent's bytes, and a read outside gives "nothing" rather than a walk off the end.
// Offsets are relative to the window's start.
class ByteRange {
public:
    ByteRange(ByteReader& source, ByteOrder order);  // the whole source

    std::uint64_t Size() const { return size_; }
    ByteOrder Order() const { return order_; }
    ByteRange InOrder(ByteOrder order) const;

    // Whether [at, at + length) lies inside this window (no overflow on any input).
    bool Holds(std::uint64_t at, std::uint64_t length) const {
        return at <= size_ && length <= size_ - at;
    }
    // The part [at, at + length), or the part from `at` to the end; none when it does not
    // lie inside this window.
    std::optional<ByteRange> Sub(std::uint64_t at, std::uint64_t length) const;
    std::optional<ByteRange> From(std::uint64_t at) const;

    bool Read(std::uint64_t at, std::span<std::uint8_t> out) const;
    std::optional<std::uint8_t> U8(std::uint64_t at) const;
    std::optional<std::uint16_t> U16(std::uint64_t at) const;
    std::optional<std::uint32_t> U32(std::uint64_t at) const;
    std::optional<std::uint64_t> U64(std::uint64_t at) const;

private:
    ByteRange(ByteReader* source, std::uint64_t start, std::uint64_t size, ByteOrder order)
        : source_(source), start_(start), size_(size), order_(order) {}

    ByteReader* source_;
    std::uint64_t start_;
    std::uint64_t size_;
    ByteOrder order_;
};

// A small window read whole into memory, so that the many small reads of an EXIF block
// cost one read of the source. Larger windows stay where they are and are read in place;
// the bound keeps a size from the file from deciding how much memory is taken.
class BufferedRange {
public:
    static constexpr std::uint64_t MaxBuffered = 256 * 1024;

    // None when the window could not be read.
    static std::optional<BufferedRange> Of(const ByteRange& range);

    BufferedRange(BufferedRange&& other) noexcept;
    BufferedRange& operator=(BufferedRange&&) = delete;
    BufferedRange(const BufferedRange&) = delete;
    BufferedRange& operator=(const BufferedRange&) = delete;

    // The window: in memory when it was small enough, else the original.
    const ByteRange& Range() const { return range_; }

private:
    explicit BufferedRange(const ByteRange& range) : range_(range) {}
    std::vector<std::uint8_t> bytes_;
    std::optional<MemoryReader> memory_;
    ByteRange range_;
};

}  // namespace kalvon::media
