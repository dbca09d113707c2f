#pragma once

// Files of every kind the media readers take, built byte by byte: ISO boxes, TIFF
// structures in both byte orders with the date tags, and the containers around EXIF. Small
// enough to show a fault, exact enough that real tools read them (the writer tests check).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "media/byte_reader.h"
#include "media/taken_date.h"

namespace kalvon::testing {

inline std::string Be16(std::uint16_t v) { return {char(v >> 8), char(v)}; }
inline std::string Be32(std::uint32_t v) { return Be16(std::uint16_t(v >> 16)) + Be16(std::uint16_t(v)); }
inline std::string Be64(std::uint64_t v) { return Be32(std::uint32_t(v >> 32)) + Be32(std::uint32_t(v)); }
inline std::string Le16(std::uint16_t v) { return {char(v), char(v >> 8)}; }
inline std::string Le32(std::uint32_t v) { return Le16(std::uint16_t(v)) + Le16(std::uint16_t(v >> 16)); }

// An ISO base media box; a full box has its version and flags first.
inline std::string Box(std::string_view type, std::string_view payload) {
    return Be32(static_cast<std::uint32_t>(8 + payload.size())) + std::string(type) + std::string(payload);
}
inline std::string FullBox(std::string_view type, std::uint8_t version, std::string_view payload) {
    return Box(type, std::string(1, char(version)) + std::string(3, '\0') + std::string(payload));
}

// A TIFF entry: tag, type, count and the value's bytes (in the file's byte order; put in
// the entry itself when 4 bytes or fewer, else in the data area).
struct TiffEntry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::string value;
};
inline TiffEntry Ascii(std::uint16_t tag, std::string_view text) {
    return {tag, 2, static_cast<std::uint32_t>(text.size() + 1), std::string(text) + '\0'};
}

// A TIFF structure: header, IFD0 (with a pointer to the Exif IFD last when `exif` is not
// empty), the Exif IFD, then the values that do not fit their entries. IFD0 starts at 8;
// its entry i at 10 + 12 i.
inline std::string Tiff(bool bigEndian, const std::vector<TiffEntry>& ifd0, const std::vector<TiffEntry>& exif = {}) {
    const auto u16 = [bigEndian](std::uint16_t v) { return bigEndian ? Be16(v) : Le16(v); };
    const auto u32 = [bigEndian](std::uint32_t v) { return bigEndian ? Be32(v) : Le32(v); };
    const std::size_t ifd0Count = ifd0.size() + (exif.empty() ? 0 : 1);
    const std::size_t ifd0Size = 2 + 12 * ifd0Count + 4;
    const std::size_t exifAt = 8 + ifd0Size;
    const std::size_t exifSize = exif.empty() ? 0 : 2 + 12 * exif.size() + 4;
    std::string data;
    const std::size_t dataAt = exifAt + exifSize;
    const auto ifd = [&](const std::vector<TiffEntry>& entries, std::optional<std::uint32_t> pointer) {
        std::string out = u16(static_cast<std::uint16_t>(entries.size() + (pointer ? 1 : 0)));
        for (const TiffEntry& e : entries) {
            out += u16(e.tag) + u16(e.type) + u32(e.count);
            if (e.value.size() <= 4) {
                out += e.value + std::string(4 - e.value.size(), '\0');
            } else {
                out += u32(static_cast<std::uint32_t>(dataAt + data.size()));
                data += e.value;
                if (data.size() % 2) data += '\0';
            }
        }
        if (pointer) out += u16(0x8769) + u16(4) + u32(1) + u32(*pointer);
        return out + u32(0);
    };
    std::string out = bigEndian ? std::string("MM\0*", 4) + Be32(8) : std::string("II*\0", 4) + Le32(8);
    out += ifd(ifd0, exif.empty() ? std::nullopt : std::optional<std::uint32_t>(exifAt));
    if (!exif.empty()) out += ifd(exif, std::nullopt);
    return out + data;
}

inline const std::string ExifPrefix("Exif\0\0", 6);

// A JPEG holding `tiff` in its APP1, behind a JFIF APP0 as most writers put it.
inline std::string Jpeg(const std::string& tiff, const std::string& before = {}) {
    const std::string app0 = "\xFF\xE0" + Be16(16) + std::string("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14);
    const std::string app1 = "\xFF\xE1" + Be16(static_cast<std::uint16_t>(2 + 6 + tiff.size())) + ExifPrefix + tiff;
    return "\xFF\xD8" + app0 + before + app1 + "\xFF\xDA" + Be16(2) + std::string(64, '\x55') + "\xFF\xD9";
}

inline std::string PngChunk(std::string_view type, std::string_view data) {
    return Be32(static_cast<std::uint32_t>(data.size())) + std::string(type) + std::string(data) + Be32(0);
}
inline std::string Png(const std::string& exif) {
    return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", std::string(13, '\x01')) +
           PngChunk("IDAT", std::string(10, '\0')) + PngChunk("eXIf", exif) + PngChunk("IEND", "");
}

inline std::string RiffChunk(std::string_view type, std::string_view data) {
    std::string out = std::string(type) + Le32(static_cast<std::uint32_t>(data.size())) + std::string(data);
    if (data.size() % 2) out += '\0';
    return out;
}
inline std::string WebP(const std::string& exif) {
    const std::string body = "WEBP" + RiffChunk("VP8X", std::string(10, '\0')) +
                             RiffChunk("VP8 ", std::string(11, '\x01')) + RiffChunk("EXIF", exif);
    return "RIFF" + Le32(static_cast<std::uint32_t>(body.size())) + body;
}

// A movie header of version 0 (32-bit times) or 1 (64-bit), created `created` seconds
// after 1904.
inline std::string Mvhd(std::uint64_t created, std::uint8_t version = 0) {
    const std::string times = version == 1 ? Be64(created) + Be64(created) + Be32(1000) + Be64(0)
                                           : Be32(static_cast<std::uint32_t>(created)) +
                                                 Be32(static_cast<std::uint32_t>(created)) + Be32(1000) + Be32(0);
    return FullBox("mvhd", version, times + Be32(0x00010000) + Be16(0x0100) + std::string(10, '\0') +
                                        Be32(0x10000) + std::string(12, '\0') + Be32(0x10000) +
                                        std::string(12, '\0') + Be32(0x40000000) + std::string(24, '\0') + Be32(2));
}

// Apple's metadata in moov: hdlr 'mdta', one key and its value as UTF-8.
inline std::string AppleMeta(std::string_view key, std::string_view value) {
    const std::string hdlr = FullBox("hdlr", 0, Be32(0) + "mdta" + std::string(12, '\0') + std::string(1, '\0'));
    const std::string keys = FullBox("keys", 0, Be32(1) + Be32(static_cast<std::uint32_t>(8 + key.size())) + "mdta" + std::string(key));
    const std::string ilst = Box("ilst", Box(Be32(1), Box("data", Be32(1) + Be32(0) + std::string(value))));
    return Box("meta", hdlr + keys + ilst);
}

inline std::string Ftyp(std::string_view brand) { return Box("ftyp", std::string(brand) + Be32(0x200) + std::string(brand) + "isom"); }

// 1904-01-01 to 1970-01-01 in seconds.
inline constexpr std::uint64_t QuickTimeEpoch = 2082844800;

// A CR3 as Canon lays it out: the metadata box in moov holds CMT1 (IFD0) and CMT2 (the
// Exif IFD), each a TIFF structure.
inline std::string Cr3(const std::string& cmt1, const std::string& cmt2) {
    const std::string uuid("\x85\xc0\xb6\x87\x82\x0f\x11\xe0\x81\x11\xf4\xce\x46\x2b\x6a\x48", 16);
    const std::string canon = Box("uuid", uuid + Box("CNCV", "CanonCR3_001/01.09.00/00.00.00") +
                                              Box("CMT1", cmt1) + Box("CMT2", cmt2));
    return Ftyp("crx ") + Box("moov", canon + Mvhd(QuickTimeEpoch + 1)) + Box("mdat", std::string(16, '\0'));
}


// Counts what a reader is asked for.
class CountingReader final : public media::ByteReader {
public:
    explicit CountingReader(media::ByteReader& inner) : inner_(inner) {}
    std::uint64_t Size() const override { return inner_.Size(); }
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
        ++reads;
        bytes += out.size();
        if (out.size() > largest) largest = out.size();
        return inner_.ReadAt(offset, out);
    }
    int reads = 0;
    std::uint64_t bytes = 0;
    std::uint64_t largest = 0;

private:
    media::ByteReader& inner_;
};

inline std::optional<media::TakenDate> DateOf(std::string_view bytes) {
    media::MemoryReader reader({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    return media::ReadTakenDate(reader);
}

// "2021-03-04 05:06:07.123 +02:00 (EXIF DateTimeOriginal, JPEG)": one line that a failed
// comparison shows whole.
inline std::string Describe(const std::optional<media::TakenDate>& date) {
    if (!date) return "no date";
    char text[96];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", date->year, date->month, date->day,
                  date->hour, date->minute, date->second);
    std::string out = text;
    if (date->nanoseconds) {
        std::snprintf(text, sizeof text, ".%09u", *date->nanoseconds);
        out += text;
    }
    if (date->utcOffsetMinutes) {
        const int m = *date->utcOffsetMinutes;
        std::snprintf(text, sizeof text, " %c%02d:%02d", m < 0 ? '-' : '+', std::abs(m) / 60, std::abs(m) % 60);
        out += text;
    }
    return out + " (" + std::string(media::SourceName(date->source)) + ", " +
           std::string(media::FormatName(date->format)) + ")";
}

}  // namespace kalvon::testing
