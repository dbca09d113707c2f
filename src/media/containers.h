#pragma once

#include <optional>

#include "media/byte_range.h"
#include "media/taken_date.h"

// One reader per kind of file, each given the whole file and asking it for what it needs
// in the order its format defines.
namespace kalvon::media {

std::optional<TakenDate> ReadJpegDate(const ByteRange& file);
std::optional<TakenDate> ReadPngDate(const ByteRange& file);
std::optional<TakenDate> ReadWebpDate(const ByteRange& file);
// ISO base media files: HEIF/HEIC/AVIF, Canon CR3, and MP4/MOV/3GP/M4V.
std::optional<TakenDate> ReadIsoMediaDate(const ByteRange& file);

}  // namespace kalvon::media
