#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "media/byte_range.h"

// The boxes of ISO base media files (MP4, MOV, HEIF, CR3): a size, a type, a content.
namespace kalvon::media {

struct Box {
    std::uint32_t type;
    ByteRange content;                   // behind the header (and a uuid box's own type)
    std::array<std::uint8_t, 16> uuid;  // the extended type of a 'uuid' box, else zeros
};

// The boxes of a range one after another, each only as far as its header: a box's
// content is never read here, so walking past a media box of gigabytes costs one read.
// The walk ends at the end of the range, after `maxBoxes` boxes, or at the first header
// that does not fit (a size below the header's, a box reaching past its parent).
class BoxWalker {
public:
    BoxWalker(const ByteRange& range, int maxBoxes) : range_(range), left_(maxBoxes) {}
    std::optional<Box> Next();

private:
    ByteRange range_;
    std::uint64_t at_ = 0;
    int left_;
};

// The first box of `type` among the boxes of `range`.
std::optional<Box> FindBox(const ByteRange& range, std::uint32_t type, int maxBoxes);

// The boxes inside a 'meta' box: ISO's meta is a full box (version and flags first),
// QuickTime's is not. They are told apart by where its first child, 'hdlr', stands.
std::optional<ByteRange> MetaChildren(const ByteRange& metaContent);

// Reads fields one after another, for the tables of variable-width fields (iloc). After
// a read that fails, every later read fails too.
class FieldCursor {
public:
    FieldCursor(const ByteRange& range, std::uint64_t at) : range_(range), at_(at) {}
    // An unsigned number of 0, 1, 2, 4 or 8 bytes (0 bytes read as 0).
    std::optional<std::uint64_t> Take(unsigned bytes);
    bool Skip(std::uint64_t bytes);

private:
    ByteRange range_;
    std::uint64_t at_;
    bool failed_ = false;
};

}  // namespace kalvon::media
