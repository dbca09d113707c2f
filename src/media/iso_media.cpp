#include "media/iso_media.h"

#include "media/containers.h"
#include "media/iso_boxes.h"

namespace kalvon::media {

std::optional<TakenDate> ReadIsoMediaDate(const ByteRange& file) {
    const ByteRange big = file.InOrder(ByteOrder::BigEndian);
    std::uint32_t brand = 0;
    std::optional<ByteRange> meta;
    std::optional<ByteRange> moov;
    // HEIF puts 'meta' near the start; a movie's 'moov' may come after its 'mdat', which
    // the walk passes by its header alone.
    BoxWalker top(big, MaxTopLevelBoxes);
    while (auto box = top.Next()) {
        if (box->type == FourCc("ftyp") && brand == 0) brand = box->content.U32(0).value_or(0);
        if (box->type == FourCc("meta") && !meta) meta = box->content;
        if (box->type == FourCc("moov")) {
            moov = box->content;
            break;
        }
    }
    if (meta) {
        if (auto date = ReadHeifDate(big, *meta)) return date;
    }
    if (!moov) return std::nullopt;
    if (brand == FourCc("crx ")) return ReadCr3Date(*moov);
    return ReadQuickTimeDate(*moov);
}

}  // namespace kalvon::media
