/*
 * Picks the reader for a file by its first 12 bytes and hands it the whole file. The file sits
 * behind a ReadCache, so the many small header reads each reader makes are served from one 4 KiB
 * block of the source. KindOf tests the signatures in a fixed order and ReadTakenDate switches on
 * its answer. SourceName and FormatName turn the two enums into report text.
 */
#include "media/taken_date.h"

#include <array>
#include <cstring>
#include <string_view>

#include "media/byte_range.h"
#include "media/containers.h"
#include "media/exif.h"
#include "media/read_cache.h"

namespace kalvon::media {
namespace {

using namespace std::string_view_literals;

enum class Kind { None, Jpeg, Tiff, Png, WebP, IsoMedia };

bool Starts(const std::array<std::uint8_t, 12>& head, std::size_t at, std::string_view text) {
    // True only when `text` fits in the bytes from `at` to the end of the 12 and matches them. The
    // size test keeps memcmp inside the array; for example, "WEBP" at 8 needs 4 <= 12 - 8.
    return text.size() <= head.size() - at && std::memcmp(head.data() + at, text.data(), text.size()) == 0;
}

// The kind of file, from its first 12 bytes.
Kind KindOf(const std::array<std::uint8_t, 12>& head) {
    if (head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return Kind::Jpeg;
    // TIFF in both byte orders, and the raws whose header differs: ORF, RW2.
    if (Starts(head, 0, "II*\0"sv) || Starts(head, 0, "MM\0*"sv) || Starts(head, 0, "IIRO"sv) ||
        Starts(head, 0, "IIRS"sv) || Starts(head, 0, "MMOR"sv) || Starts(head, 0, "IIU\0"sv)) {
        // These literals carry the sv suffix so their embedded NULs count. A plain literal would
        // turn into a string_view that ends at the first NUL, and then "MM\0*" would match any
        // file that starts with "MM".
        return Kind::Tiff;
    }
    if (Starts(head, 0, "\x89PNG\r\n\x1a\n"sv)) return Kind::Png;
    // Bytes 4 to 7 hold the RIFF size, which is not checked here.
    if (Starts(head, 0, "RIFF") && Starts(head, 8, "WEBP")) return Kind::WebP;
    // ISO base media files start with 'ftyp'; older QuickTime movies with one of these.
    for (const std::string_view type : {"ftyp"sv, "moov"sv, "mdat"sv, "wide"sv, "free"sv, "skip"sv, "pnot"sv}) {
        // The box type sits at offset 4, after the box's 4-byte size. These types are tested last,
        // so a file whose own signature was already matched above is never taken as ISO media.
        if (Starts(head, 4, type)) return Kind::IsoMedia;
    }
    return Kind::None;
}

}  // namespace

std::optional<TakenDate> ReadTakenDate(ByteReader& source) {
    ReadCache cache(source);
    const ByteRange file(cache, ByteOrder::BigEndian);
    std::array<std::uint8_t, 12> head{};
    // If the first 12 bytes cannot be read, no kind is guessed from a partial head and the answer
    // is none.
    if (!file.Read(0, head)) return std::nullopt;
    switch (KindOf(head)) {
        case Kind::Jpeg: return ReadJpegDate(file);
        // A TIFF file is itself an EXIF structure, so the whole file goes to the EXIF reader.
        case Kind::Tiff: return ReadExifDate(file, MediaFormat::Tiff);
        case Kind::Png: return ReadPngDate(file);
        case Kind::WebP: return ReadWebpDate(file);
        case Kind::IsoMedia: return ReadIsoMediaDate(file);
        case Kind::None: break;
    }
    return std::nullopt;
}

std::string_view SourceName(TakenDateSource source) {
    switch (source) {
        case TakenDateSource::ExifDateTimeOriginal: return "EXIF DateTimeOriginal";
        case TakenDateSource::ExifCreateDate: return "EXIF CreateDate";
        case TakenDateSource::ExifDateTime: return "EXIF DateTime";
        case TakenDateSource::QuickTimeCreationDate: return "QuickTime CreationDate";
        case TakenDateSource::MovieHeaderCreationTime: return "QuickTime movie header";
    }
    // Reached only for a value outside the named enumerators, for example one made by a cast.
    return "?";
}

std::string_view FormatName(MediaFormat format) {
    switch (format) {
        case MediaFormat::Jpeg: return "JPEG";
        case MediaFormat::Tiff: return "TIFF";
        case MediaFormat::Heif: return "HEIF";
        case MediaFormat::Cr3: return "CR3";
        case MediaFormat::QuickTime: return "QuickTime";
        case MediaFormat::Png: return "PNG";
        case MediaFormat::WebP: return "WebP";
    }
    return "?";
}

}  // namespace kalvon::media
