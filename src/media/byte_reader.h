#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace kalvon::media {

// Where the media readers get their bytes: an open file, or memory. A read is exact: a
// request that reaches past Size(), or that the source cannot serve whole, fails, and the
// readers take that as "no date".
class ByteReader {
public:
    virtual ~ByteReader() = default;
    virtual std::uint64_t Size() const = 0;
    virtual bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
};

// Bytes in memory, not owned: a block read whole, or a fuzzer's input.
class MemoryReader final : public ByteReader {
public:
    explicit MemoryReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint64_t Size() const override { return bytes_.size(); }
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override;

private:
    std::span<const std::uint8_t> bytes_;
};

}  // namespace kalvon::media
