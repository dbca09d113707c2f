/*
 * Gives the media readers byte access to a read-only file and reads named files' taken dates
 * through them.
 */
#include "files/taken_date_file.h"

namespace kalvon {

bool FileByteReader::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
    // A read past the end is refused, and the offset is checked first so that the subtraction
    // cannot wrap.
    if (offset > file_.Size() || out.size() > file_.Size() - offset) return false;
    return static_cast<bool>(file_.ReadAt(offset, out.data(), out.size()));
}

TakenDateFiles::Read TakenDateFiles::ReadTakenDate(std::u16string_view name) const {
    Read read;
    platform::ReadOnlyFile file;
    read.open = opener_.Open(name, file);
    if (!read.open) return read;
    FileByteReader bytes(file);
    read.date = media::ReadTakenDate(bytes);
    return read;
}

}  // namespace kalvon
