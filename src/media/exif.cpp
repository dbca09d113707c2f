#include "media/exif.h"

#include <algorithm>
#include <string_view>

#include "media/taken_text.h"

namespace kalvon::media {
namespace {

// An IFD is a count, 12-byte entries and the offset of the next one.
constexpr std::uint64_t EntrySize = 12;
// Real IFDs hold a few dozen entries; a count beyond this is not an IFD of a photo.
constexpr std::uint16_t MaxEntries = 1000;
// Entries are read this many at a time, into the stack.
constexpr std::uint16_t EntriesPerRead = 32;

constexpr std::uint16_t ExifIfdPointer = 0x8769;
constexpr std::uint16_t TypeAscii = 2;
constexpr std::uint16_t TypeLong = 4;
constexpr std::uint16_t TypeUndefined = 7;
constexpr std::uint16_t TypeIfd = 13;

// TIFF's 42 and the variants of the raws that are TIFF inside: Olympus ORF ("RO", "RS")
// and Panasonic RW2 (0x55).
bool IsTiffMagic(std::uint16_t magic) {
    return magic == 42 || magic == 0x4F52 || magic == 0x5352 || magic == 0x0055;
}

struct Choice {
    std::size_t date;
    std::size_t subSeconds;
    std::size_t offset;
    TakenDateSource source;
};
// Positions in ExifDateTags::Tags.
constexpr Choice Choices[] = {
    {0, 1, 2, TakenDateSource::ExifDateTimeOriginal},
    {3, 4, 5, TakenDateSource::ExifCreateDate},
    {6, 7, 8, TakenDateSource::ExifDateTime},
};

}  // namespace

bool ExifDateTags::Collect(const ByteRange& tiff) {
    std::array<std::uint8_t, 8> header{};
    if (!tiff.Read(0, header)) return false;
    ByteOrder order;
    if (header[0] == 'I' && header[1] == 'I') {
        order = ByteOrder::LittleEndian;
    } else if (header[0] == 'M' && header[1] == 'M') {
        order = ByteOrder::BigEndian;
    } else {
        return false;
    }
    if (!IsTiffMagic(Decode16(&header[2], order))) return false;
    const ByteRange ordered = tiff.InOrder(order);

    // The IFDs to read, which are also those already read: a pointer back to one of them
    // ends the walk instead of going round, and there are never more than the queue holds.
    std::array<std::uint32_t, 4> queue{};
    std::size_t queued = 0;
    queue[queued++] = Decode32(&header[4], order);
    for (std::size_t next = 0; next < queued; ++next) ReadIfd(ordered, queue[next], queue, queued);
    return true;
}

void ExifDateTags::ReadIfd(const ByteRange& tiff, std::uint32_t offset,
                           std::array<std::uint32_t, 4>& queue, std::size_t& queued) {
    const auto count = tiff.U16(offset);
    if (!count || *count == 0 || *count > MaxEntries) return;
    const std::uint64_t first = std::uint64_t{offset} + 2;
    if (!tiff.Holds(first, *count * EntrySize)) return;

    std::array<std::uint8_t, EntriesPerRead * EntrySize> block{};
    for (std::uint16_t done = 0; done < *count;) {
        const std::uint16_t n = std::min<std::uint16_t>(EntriesPerRead, static_cast<std::uint16_t>(*count - done));
        if (!tiff.Read(first + done * EntrySize, std::span(block).first(n * EntrySize))) return;
        for (std::uint16_t i = 0; i < n; ++i) {
            const std::uint8_t* entry = &block[i * EntrySize];
            const std::uint16_t tag = Decode16(entry, tiff.Order());
            const std::uint16_t type = Decode16(entry + 2, tiff.Order());
            if (tag == ExifIfdPointer) {
                const std::uint32_t pointer = Decode32(entry + 8, tiff.Order());
                const bool known = std::find(queue.begin(), queue.begin() + queued, pointer) !=
                                   queue.begin() + queued;
                if ((type == TypeLong || type == TypeIfd) && !known && queued < queue.size()) {
                    queue[queued++] = pointer;
                }
                continue;
            }
            if (type != TypeAscii && type != TypeUndefined) continue;
            const auto* found = std::find(Tags.begin(), Tags.end(), tag);
            if (found != Tags.end()) Keep(tiff, static_cast<std::size_t>(found - Tags.begin()), entry);
        }
        done = static_cast<std::uint16_t>(done + n);
    }
}

void ExifDateTags::Keep(const ByteRange& tiff, std::size_t index, const std::uint8_t* entry) {
    Text& text = texts_[index];
    if (text.found) return;
    const std::uint32_t count = Decode32(entry + 4, tiff.Order());
    const auto length = static_cast<std::uint8_t>(std::min<std::uint32_t>(count, text.bytes.size()));
    auto* out = reinterpret_cast<std::uint8_t*>(text.bytes.data());
    if (count <= 4) {
        std::copy_n(entry + 8, length, out);
    } else {
        // The whole value must lie in the block, though only its start is read.
        const std::uint32_t at = Decode32(entry + 8, tiff.Order());
        if (!tiff.Holds(at, count) || !tiff.Read(at, {out, length})) return;
    }
    text.length = length;
    text.found = true;
}

std::optional<TakenDate> ExifDateTags::Best(MediaFormat format) const {
    const auto view = [this](std::size_t i) {
        return std::string_view(texts_[i].bytes.data(), texts_[i].length);
    };
    for (const Choice& choice : Choices) {
        if (!texts_[choice.date].found) continue;
        const auto clock = ParseExifDateTime(view(choice.date));
        if (!clock) continue;
        TakenDate date = MakeTakenDate(*clock, choice.source, format);
        if (texts_[choice.subSeconds].found) date.nanoseconds = ParseSubSeconds(view(choice.subSeconds));
        if (texts_[choice.offset].found) date.utcOffsetMinutes = ParseUtcOffset(view(choice.offset));
        return date;
    }
    return std::nullopt;
}

std::optional<TakenDate> ReadExifDate(const ByteRange& tiff, MediaFormat format) {
    ExifDateTags tags;
    if (!tags.Collect(tiff)) return std::nullopt;
    return tags.Best(format);
}

std::optional<TakenDate> ReadExifBlock(const ByteRange& block, ExifPrefix prefix, MediaFormat format) {
    const auto buffered = BufferedRange::Of(block);
    if (!buffered) return std::nullopt;
    const ByteRange& bytes = buffered->Range();
    // "Exif" and a NUL, then a pad byte that writers fill with 0 or 0xFF.
    std::array<std::uint8_t, 6> start{};
    const bool prefixed = bytes.Read(0, start) && start[0] == 'E' && start[1] == 'x' &&
                          start[2] == 'i' && start[3] == 'f' && start[4] == 0;
    if (prefixed) {
        const auto tiff = bytes.From(6);
        return tiff ? ReadExifDate(*tiff, format) : std::nullopt;
    }
    if (prefix == ExifPrefix::Required) return std::nullopt;
    return ReadExifDate(bytes, format);
}

}  // namespace kalvon::media
