#include <algorithm>
#include <array>

#include "media/containers.h"
#include "media/exif.h"

namespace kalvon::media {
namespace {

constexpr int MaxChunks = 1024;
constexpr std::uint64_t RiffHeaderSize = 12;  // "RIFF", size, "WEBP"

}  // namespace

std::optional<TakenDate> ReadWebpDate(const ByteRange& file) {
    const ByteRange little = file.InOrder(ByteOrder::LittleEndian);
    const auto riffSize = little.U32(4);
    if (!riffSize) return std::nullopt;
    // The chunks lie inside the RIFF size; a file cut short ends where it ends.
    const auto riff = little.Sub(0, std::min<std::uint64_t>(little.Size(), 8u + std::uint64_t{*riffSize}));
    if (!riff) return std::nullopt;
    std::uint64_t at = RiffHeaderSize;
    for (int chunk = 0; chunk < MaxChunks; ++chunk) {
        std::array<std::uint8_t, 8> header{};
        if (!riff->Read(at, header)) return std::nullopt;
        const std::uint32_t type = Decode32(&header[0], ByteOrder::BigEndian);
        const std::uint32_t size = Decode32(&header[4], ByteOrder::LittleEndian);
        if (type == FourCc("EXIF")) {
            const auto data = riff->Sub(at + 8, size);
            return data ? ReadExifBlock(*data, ExifPrefix::Optional, MediaFormat::WebP) : std::nullopt;
        }
        at += 8u + std::uint64_t{size} + (size & 1u);  // chunks are padded to an even size
    }
    return std::nullopt;
}

}  // namespace kalvon::media
