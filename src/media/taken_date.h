#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "media/byte_reader.h"

namespace kalvon::media {

// Where a date was found, best first within each kind of file.
enum class TakenDateSource : std::uint8_t {
    ExifDateTimeOriginal,    // EXIF 0x9003, with 0x9291 and 0x9011
    ExifCreateDate,          // EXIF 0x9004 (DateTimeDigitized), with 0x9292 and 0x9012
    ExifDateTime,            // EXIF 0x0132, with 0x9290 and 0x9010
    QuickTimeCreationDate,   // com.apple.quicktime.creationdate in moov/meta
    MovieHeaderCreationTime, // mvhd creation time, UTC
};

// The kind of file the date was read from.
enum class MediaFormat : std::uint8_t { Jpeg, Tiff, Heif, Cr3, QuickTime, Png, WebP };

// The date and time a photo or video was taken, as the file gives it: the clock time
// where it was taken, its sub-seconds where given, and its offset from UTC where known.
// With an offset the date is an instant; without one it is a clock time of unknown zone,
// which callers read as local time (as every tool does).
struct TakenDate {
    std::uint16_t year = 0;  // 1..9999
    std::uint16_t month = 0;
    std::uint16_t day = 0;
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::optional<std::uint32_t> nanoseconds;      // sub-seconds, where the file gives them
    std::optional<std::int16_t> utcOffsetMinutes;  // east of UTC; known only for some
    TakenDateSource source = TakenDateSource::ExifDateTimeOriginal;
    MediaFormat format = MediaFormat::Jpeg;

    bool IsInstant() const { return utcOffsetMinutes.has_value(); }
    friend bool operator==(const TakenDate&, const TakenDate&) = default;
};

// The date a photo or video was taken, from its bytes: EXIF in JPEG, TIFF and the
// TIFF-based raws, HEIF/HEIC/AVIF, CR3, PNG and WebP; the QuickTime creation date or the
// movie header of MP4, MOV, 3GP and M4V. None for any other file, for a file without a
// date, and for any malformed one. Reads only what it needs and never past the source.
std::optional<TakenDate> ReadTakenDate(ByteReader& source);

// Names for reports: "EXIF DateTimeOriginal", "JPEG", ...
std::string_view SourceName(TakenDateSource source);
std::string_view FormatName(MediaFormat format);

}  // namespace kalvon::media
