#include <array>
#include <string_view>

#include "media/iso_boxes.h"
#include "media/iso_media.h"
#include "media/taken_text.h"

namespace kalvon::media {
namespace {

constexpr std::string_view CreationDateKey = "com.apple.quicktime.creationdate";
// Keys of a movie: a few dozen at most.
constexpr std::uint32_t MaxKeys = 1024;
// Seconds from 1904-01-01, where QuickTime counts from, to 1970-01-01.
constexpr std::uint64_t SecondsFrom1904To1970 = 2082844800;
// The longest ISO 8601 date read: seconds, nine digits of fraction and an offset.
constexpr std::size_t MaxDateText = 48;
// The well-known type of a UTF-8 value in 'data'.
constexpr std::uint32_t Utf8Type = 1;

// The 1-based index of Apple's creation-date key in 'keys'.
std::optional<std::uint32_t> CreationDateIndex(const ByteRange& keys) {
    const auto count = keys.U32(4);
    if (!count) return std::nullopt;
    std::uint64_t at = 8;
    for (std::uint32_t i = 0; i < *count && i < MaxKeys; ++i) {
        const auto size = keys.U32(at);  // size, namespace, name
        if (!size || *size < 8 || !keys.Holds(at, *size)) return std::nullopt;
        if (*size - 8 == CreationDateKey.size()) {
            std::array<std::uint8_t, CreationDateKey.size()> name{};
            if (keys.Read(at + 8, name) &&
                std::string_view(reinterpret_cast<const char*>(name.data()), name.size()) == CreationDateKey) {
                return i + 1;
            }
        }
        at += *size;
    }
    return std::nullopt;
}

// The value of the 'ilst' item `index`: its 'data' box holds a type, a locale and the text.
std::optional<TakenDate> CreationDateValue(const ByteRange& ilst, std::uint32_t index) {
    const auto item = FindBox(ilst, index, MaxChildBoxes);
    if (!item) return std::nullopt;
    const auto data = FindBox(item->content, FourCc("data"), MaxChildBoxes);
    if (!data) return std::nullopt;
    const auto type = data->content.U32(0);
    if (!type || (*type & 0xFFFFFF) != Utf8Type) return std::nullopt;
    const auto value = data->content.From(8);
    if (!value || value->Size() > MaxDateText) return std::nullopt;
    std::array<char, MaxDateText> text{};
    const auto length = static_cast<std::size_t>(value->Size());
    if (!value->Read(0, {reinterpret_cast<std::uint8_t*>(text.data()), length})) return std::nullopt;
    const auto parsed = ParseIso8601({text.data(), length});
    if (!parsed) return std::nullopt;
    TakenDate date = MakeTakenDate(parsed->clock, TakenDateSource::QuickTimeCreationDate, MediaFormat::QuickTime);
    date.nanoseconds = parsed->nanoseconds;
    date.utcOffsetMinutes = parsed->utcOffsetMinutes;
    return date;
}

std::optional<TakenDate> AppleCreationDate(const ByteRange& metaContent) {
    // A few small boxes, each walked again to find the next: read them once.
    const auto meta = BufferedRange::Of(metaContent);
    if (!meta) return std::nullopt;
    const auto children = MetaChildren(meta->Range());
    if (!children) return std::nullopt;
    const auto keys = FindBox(*children, FourCc("keys"), MaxChildBoxes);
    const auto ilst = FindBox(*children, FourCc("ilst"), MaxChildBoxes);
    if (!keys || !ilst) return std::nullopt;
    const auto index = CreationDateIndex(keys->content);
    return index ? CreationDateValue(ilst->content, *index) : std::nullopt;
}

// The movie header's creation time: seconds since 1904 in UTC, 32 bits in version 0 and
// 64 in version 1. Some writers count from 1970 instead; a value that would fall before
// 1970 counted from 1904, when no digital video was made, is taken as counted from 1970.
std::optional<TakenDate> MovieHeaderDate(const ByteRange& mvhd) {
    const auto version = mvhd.U8(0);
    if (!version || *version > 1) return std::nullopt;
    std::optional<std::uint64_t> seconds;
    if (*version == 1) {
        seconds = mvhd.U64(4);
    } else if (const auto seconds32 = mvhd.U32(4)) {
        seconds = *seconds32;
    }
    if (!seconds || *seconds == 0) return std::nullopt;
    const std::uint64_t unix = *seconds < SecondsFrom1904To1970 ? *seconds : *seconds - SecondsFrom1904To1970;
    if (unix > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    const auto clock = ClockFromUnixSeconds(static_cast<std::int64_t>(unix));
    if (!clock) return std::nullopt;
    TakenDate date = MakeTakenDate(*clock, TakenDateSource::MovieHeaderCreationTime, MediaFormat::QuickTime);
    date.utcOffsetMinutes = 0;  // UTC by the format's definition
    return date;
}

}  // namespace

std::optional<TakenDate> ReadQuickTimeDate(const ByteRange& moovContent) {
    std::optional<ByteRange> mvhd;
    std::optional<ByteRange> meta;
    BoxWalker moov(moovContent, MaxChildBoxes);
    while (auto box = moov.Next()) {
        if (box->type == FourCc("mvhd") && !mvhd) mvhd = box->content;
        if (box->type == FourCc("meta") && !meta) meta = box->content;
    }
    if (meta) {
        if (auto date = AppleCreationDate(*meta)) return date;
    }
    return mvhd ? MovieHeaderDate(*mvhd) : std::nullopt;
}

}  // namespace kalvon::media
