#include <array>

#include "media/containers.h"
#include "media/exif.h"

namespace kalvon::media {
namespace {

// Chunks are walked up to IEND, eXIf may follow the image data; a file of more chunks
// than this is given up on.
constexpr int MaxChunks = 4096;
constexpr std::uint64_t SignatureSize = 8;
// PNG's own limit on a chunk's length.
constexpr std::uint32_t MaxChunkLength = 0x7FFFFFFF;

}  // namespace

std::optional<TakenDate> ReadPngDate(const ByteRange& file) {
    const ByteRange big = file.InOrder(ByteOrder::BigEndian);
    std::uint64_t at = SignatureSize;
    for (int chunk = 0; chunk < MaxChunks; ++chunk) {
        std::array<std::uint8_t, 8> header{};
        if (!big.Read(at, header)) return std::nullopt;
        const std::uint32_t length = Decode32(&header[0], ByteOrder::BigEndian);
        const std::uint32_t type = Decode32(&header[4], ByteOrder::BigEndian);
        if (length > MaxChunkLength || type == FourCc("IEND")) return std::nullopt;
        if (type == FourCc("eXIf")) {
            const auto data = big.Sub(at + 8, length);
            return data ? ReadExifBlock(*data, ExifPrefix::Optional, MediaFormat::Png) : std::nullopt;
        }
        at += 12u + std::uint64_t{length};  // length, type, data, CRC
    }
    return std::nullopt;
}

}  // namespace kalvon::media
