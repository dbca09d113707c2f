#include <array>

#include "media/containers.h"
#include "media/exif.h"

namespace kalvon::media {
namespace {

// EXIF comes in the first segments; a file with more before its image data than this is
// not a photo's.
constexpr int MaxSegments = 256;

constexpr std::uint8_t MarkerApp1 = 0xE1;
constexpr std::uint8_t MarkerStartOfScan = 0xDA;
constexpr std::uint8_t MarkerEndOfImage = 0xD9;

// Markers that stand alone, without a length: TEM and the restart markers.
bool StandsAlone(std::uint8_t marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7); }

}  // namespace

std::optional<TakenDate> ReadJpegDate(const ByteRange& file) {
    const ByteRange big = file.InOrder(ByteOrder::BigEndian);
    std::uint64_t at = 2;  // behind the start-of-image marker
    for (int segment = 0; segment < MaxSegments; ++segment) {
        std::array<std::uint8_t, 4> header{};
        if (!big.Read(at, header) || header[0] != 0xFF) return std::nullopt;
        const std::uint8_t marker = header[1];
        if (marker == 0xFF) {  // a fill byte before the marker
            at += 1;
            continue;
        }
        // The metadata segments all come before the image data.
        if (marker == MarkerStartOfScan || marker == MarkerEndOfImage) return std::nullopt;
        if (StandsAlone(marker)) {
            at += 2;
            continue;
        }
        const std::uint16_t length = Decode16(&header[2], ByteOrder::BigEndian);
        if (length < 2) return std::nullopt;
        if (marker == MarkerApp1) {
            // XMP shares APP1; only the segment that starts with "Exif" is EXIF.
            const auto body = big.Sub(at + 4, length - 2u);
            if (!body) return std::nullopt;
            if (auto date = ReadExifBlock(*body, ExifPrefix::Required, MediaFormat::Jpeg)) return date;
        }
        at += 2u + length;
    }
    return std::nullopt;
}

}  // namespace kalvon::media
