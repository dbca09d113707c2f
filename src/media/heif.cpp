#include "media/exif.h"
#include "media/iso_boxes.h"
#include "media/iso_media.h"

namespace kalvon::media {
namespace {

// Items of a HEIF file: a photo has a few, a tiled one a few hundred.
constexpr std::uint64_t MaxItems = 4096;

struct Extent {
    std::uint64_t constructionMethod = 0;  // 0: in the file, 1: in 'idat'
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

// The ID of the item of type 'Exif' in 'iinf'.
std::optional<std::uint32_t> FindExifItem(const ByteRange& iinf) {
    const auto version = iinf.U8(0);
    if (!version) return std::nullopt;
    const std::uint64_t countSize = *version == 0 ? 2 : 4;
    const auto entries = iinf.From(4 + countSize);
    if (!entries) return std::nullopt;
    BoxWalker walker(*entries, static_cast<int>(MaxItems));
    while (auto infe = walker.Next()) {
        if (infe->type != FourCc("infe")) continue;
        const auto infeVersion = infe->content.U8(0);
        // Versions 0 and 1 have no item type, so no Exif item.
        if (!infeVersion || *infeVersion < 2) continue;
        const unsigned idSize = *infeVersion == 2 ? 2 : 4;
        FieldCursor fields(infe->content, 4);
        const auto id = fields.Take(idSize);
        const auto protection = fields.Take(2);
        const auto type = fields.Take(4);
        if (id && protection && type && *type == FourCc("Exif")) return static_cast<std::uint32_t>(*id);
    }
    return std::nullopt;
}

// Where the item `wanted` lies, from 'iloc'. An item in pieces, or in another file, is
// not read.
std::optional<Extent> FindItemExtent(const ByteRange& iloc, std::uint32_t wanted) {
    const auto version = iloc.U8(0);
    const auto sizes = iloc.U16(4);
    if (!version || *version > 2 || !sizes) return std::nullopt;
    const unsigned offsetSize = *sizes >> 12;
    const unsigned lengthSize = (*sizes >> 8) & 0xF;
    const unsigned baseOffsetSize = (*sizes >> 4) & 0xF;
    const unsigned indexSize = *version >= 1 ? (*sizes & 0xF) : 0;
    for (const unsigned size : {offsetSize, lengthSize, baseOffsetSize, indexSize}) {
        if (size != 0 && size != 4 && size != 8) return std::nullopt;
    }
    FieldCursor fields(iloc, 6);
    const auto itemCount = fields.Take(*version < 2 ? 2 : 4);
    if (!itemCount) return std::nullopt;
    for (std::uint64_t item = 0; item < *itemCount && item < MaxItems; ++item) {
        const auto id = fields.Take(*version < 2 ? 2 : 4);
        const auto method = *version >= 1 ? fields.Take(2) : std::optional<std::uint64_t>(0);
        const auto dataReference = fields.Take(2);
        const auto baseOffset = fields.Take(baseOffsetSize);
        const auto extentCount = fields.Take(2);
        if (!id || !method || !dataReference || !baseOffset || !extentCount) return std::nullopt;
        if (*id != wanted) {
            if (!fields.Skip(*extentCount * (indexSize + offsetSize + lengthSize))) return std::nullopt;
            continue;
        }
        if (*extentCount != 1 || *dataReference != 0) return std::nullopt;
        const auto index = fields.Take(indexSize);
        const auto offset = fields.Take(offsetSize);
        const auto length = fields.Take(lengthSize);
        if (!index || !offset || !length) return std::nullopt;
        if (*offset > UINT64_MAX - *baseOffset) return std::nullopt;
        return Extent{*method & 0xF, *baseOffset + *offset, *length};
    }
    return std::nullopt;
}

}  // namespace

std::optional<TakenDate> ReadHeifDate(const ByteRange& file, const ByteRange& metaContent) {
    // The item tables are read field by field; in memory that costs nothing.
    const auto meta = BufferedRange::Of(metaContent);
    if (!meta) return std::nullopt;
    const auto children = MetaChildren(meta->Range());
    if (!children) return std::nullopt;
    const auto iinf = FindBox(*children, FourCc("iinf"), MaxChildBoxes);
    const auto iloc = FindBox(*children, FourCc("iloc"), MaxChildBoxes);
    if (!iinf || !iloc) return std::nullopt;
    const auto id = FindExifItem(iinf->content);
    if (!id) return std::nullopt;
    const auto extent = FindItemExtent(iloc->content, *id);
    if (!extent) return std::nullopt;

    std::optional<ByteRange> item;
    if (extent->constructionMethod == 0) {
        item = file.Sub(extent->offset, extent->length);
    } else if (extent->constructionMethod == 1) {
        if (const auto idat = FindBox(*children, FourCc("idat"), MaxChildBoxes)) {
            item = idat->content.Sub(extent->offset, extent->length);
        }
    }
    if (!item) return std::nullopt;
    // The item starts with the distance from behind this field to the TIFF header.
    const auto toHeader = item->U32(0);
    if (!toHeader) return std::nullopt;
    const auto block = item->From(4 + std::uint64_t{*toHeader});
    return block ? ReadExifBlock(*block, ExifPrefix::Optional, MediaFormat::Heif) : std::nullopt;
}

}  // namespace kalvon::media
