#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "media/byte_range.h"
#include "media/taken_date.h"

namespace kalvon::media {

// The date tags of one or more TIFF structures (a file's, or CR3's CMT1 and CMT2), kept
// as their texts until the best of them is chosen.
class ExifDateTags {
public:
    // Reads the TIFF structure whose header starts `tiff`: its first IFD and the Exif IFD
    // it points to. The date tags are taken from whichever of them holds them, the first
    // found of each kept. False when there is no TIFF header.
    bool Collect(const ByteRange& tiff);

    // DateTimeOriginal with its sub-seconds and offset; else the digitized date with its
    // own; else DateTime with its own. A blank or zero date is passed over.
    std::optional<TakenDate> Best(MediaFormat format) const;

    // The tags read, by their TIFF numbers.
    static constexpr std::array<std::uint16_t, 9> Tags = {
        0x9003, 0x9291, 0x9011,   // DateTimeOriginal, SubSecTimeOriginal, OffsetTimeOriginal
        0x9004, 0x9292, 0x9012,   // CreateDate, SubSecTimeDigitized, OffsetTimeDigitized
        0x0132, 0x9290, 0x9010};  // DateTime, SubSecTime, OffsetTime

private:
    struct Text {
        std::array<char, 32> bytes{};
        std::uint8_t length = 0;
        bool found = false;
    };
    void ReadIfd(const ByteRange& tiff, std::uint32_t offset, std::array<std::uint32_t, 4>& queue,
                 std::size_t& queued);
    void Keep(const ByteRange& tiff, std::size_t index, const std::uint8_t* entry);

    std::array<Text, Tags.size()> texts_{};
};

// The best date of the TIFF structure at the start of `tiff`.
std::optional<TakenDate> ReadExifDate(const ByteRange& tiff, MediaFormat format);

// An EXIF block as containers hold it (JPEG APP1, PNG eXIf, WebP EXIF, the HEIF item): the
// TIFF header behind "Exif\0\0", which JPEG requires and the others may have. A small
// block is read whole first, so its many small reads cost one read of the file.
enum class ExifPrefix : std::uint8_t { Required, Optional };
std::optional<TakenDate> ReadExifBlock(const ByteRange& block, ExifPrefix prefix, MediaFormat format);

}  // namespace kalvon::media
