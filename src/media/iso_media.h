#pragma once

#include <optional>

#include "media/byte_range.h"
#include "media/taken_date.h"

// The readers of the ISO base media kinds, each given the top-level box it starts from.
namespace kalvon::media {

// Bounds on the boxes walked at each level: far above what real files hold, far below
// what would make a walk of box headers cost anything.
inline constexpr int MaxTopLevelBoxes = 1024;
inline constexpr int MaxChildBoxes = 1024;

// HEIF, HEIC, AVIF: the 'Exif' item that 'meta' lists; its bytes may lie anywhere in `file`.
std::optional<TakenDate> ReadHeifDate(const ByteRange& file, const ByteRange& metaContent);
// Canon CR3: CMT1 (IFD0) and CMT2 (the Exif IFD) in Canon's 'uuid' box in 'moov'.
std::optional<TakenDate> ReadCr3Date(const ByteRange& moovContent);
// MP4, MOV, 3GP, M4V: Apple's creation date in moov/meta, else the movie header's.
std::optional<TakenDate> ReadQuickTimeDate(const ByteRange& moovContent);

}  // namespace kalvon::media
