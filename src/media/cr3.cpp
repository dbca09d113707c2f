#include "media/exif.h"
#include "media/iso_boxes.h"
#include "media/iso_media.h"

namespace kalvon::media {
namespace {

// Canon's box of metadata in 'moov': 85c0b687-820f-11e0-8111-f4ce462b6a48.
constexpr std::array<std::uint8_t, 16> CanonUuid = {0x85, 0xc0, 0xb6, 0x87, 0x82, 0x0f, 0x11, 0xe0,
                                                    0x81, 0x11, 0xf4, 0xce, 0x46, 0x2b, 0x6a, 0x48};

}  // namespace

std::optional<TakenDate> ReadCr3Date(const ByteRange& moovContent) {
    BoxWalker moov(moovContent, MaxChildBoxes);
    while (auto box = moov.Next()) {
        if (box->type != FourCc("uuid") || box->uuid != CanonUuid) continue;
        // CMT1 holds IFD0 (DateTime), CMT2 the Exif IFD (the original and digitized dates),
        // each as a TIFF structure of its own.
        ExifDateTags tags;
        BoxWalker canon(box->content, MaxChildBoxes);
        while (auto part = canon.Next()) {
            if (part->type != FourCc("CMT1") && part->type != FourCc("CMT2")) continue;
            if (const auto tiff = BufferedRange::Of(part->content)) tags.Collect(tiff->Range());
        }
        return tags.Best(MediaFormat::Cr3);
    }
    return std::nullopt;
}

}  // namespace kalvon::media
