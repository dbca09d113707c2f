/*
 * Walks ISO boxes by header only and reads variable-width table fields, both through a ByteRange
 * that bounds every read. BoxWalker::Next advances at_ by each box's whole size and, on a bad
 * header, zeroes left_ so every later call returns nothing too. FieldCursor likewise latches
 * failed_, so a caller may check its fields together after taking them.
 */
#include "media/iso_boxes.h"

namespace kalvon::media {

std::optional<Box> BoxWalker::Next() {
    if (left_ <= 0) return std::nullopt;
    --left_;
    std::array<std::uint8_t, 8> header{};
    if (!range_.Read(at_, header)) return std::nullopt;
    const std::uint32_t size32 = Decode32(&header[0], ByteOrder::BigEndian);
    const std::uint32_t type = Decode32(&header[4], ByteOrder::BigEndian);
    std::uint64_t headerSize = 8;
    std::uint64_t size = size32;
    if (size32 == 1) {  // the size follows as 64 bits
        const auto large = range_.U64(at_ + 8);
        if (!large) return std::nullopt;
        size = *large;
        headerSize = 16;
    } else if (size32 == 0) {  // the box reaches to the end of its parent
        // The header read succeeded, so at_ is inside the range and this cannot underflow.
        size = range_.Size() - at_;
    }
    std::array<std::uint8_t, 16> uuid{};
    if (type == FourCc("uuid")) {
        if (!range_.Read(at_ + headerSize, uuid)) return std::nullopt;
        headerSize += uuid.size();
    }
    // A box smaller than its header would never move the walk on.
    if (size < headerSize || !range_.Holds(at_, size)) {
        left_ = 0;
        return std::nullopt;
    }
    // Holds(at_, size) and size >= headerSize guarantee this part fits, so the dereference below
    // cannot meet an empty result.
    const auto content = range_.Sub(at_ + headerSize, size - headerSize);
    at_ += size;
    return Box{type, *content, uuid};
}

std::optional<Box> FindBox(const ByteRange& range, std::uint32_t type, int maxBoxes) {
    BoxWalker walker(range, maxBoxes);
    while (auto box = walker.Next()) {
        if (box->type == type) return box;
    }
    return std::nullopt;
}

std::optional<ByteRange> MetaChildren(const ByteRange& metaContent) {
    const auto at4 = metaContent.U32(4);
    // Without version and flags the first child's type sits at offset 4, behind its size; a full
    // box pushes it to 8.
    if (at4 && *at4 == FourCc("hdlr")) return metaContent;
    return metaContent.From(4);
}

std::optional<std::uint64_t> FieldCursor::Take(unsigned bytes) {
    if (failed_) return std::nullopt;
    std::optional<std::uint64_t> value;
    switch (bytes) {
        case 0: value = 0; break;
        case 1: value = range_.U8(at_); break;
        case 2: value = range_.U16(at_); break;
        case 4: value = range_.U32(at_); break;
        case 8: value = range_.U64(at_); break;
        // Any other width leaves value empty and fails the cursor.
        default: break;
    }
    if (!value) {
        failed_ = true;
        return std::nullopt;
    }
    at_ += bytes;
    return value;
}

bool FieldCursor::Skip(std::uint64_t bytes) {
    if (failed_ || !range_.Holds(at_, bytes)) {
        failed_ = true;
        return false;
    }
    at_ += bytes;
    return true;
}

}  // namespace kalvon::media
