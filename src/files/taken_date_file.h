#pragma once

#include <optional>
#include <string_view>

#include "media/byte_reader.h"
#include "media/taken_date.h"
#include "platform/read_only_file.h"

namespace kalvon {

// The media readers' view of an open file: each read is one read of the file.
class FileByteReader final : public media::ByteReader {
public:
    explicit FileByteReader(const platform::ReadOnlyFile& file) : file_(file) {}
    std::uint64_t Size() const override { return file_.Size(); }
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override;

private:
    const platform::ReadOnlyFile& file_;
};

// The date files were taken, for many files: made once, it opens each named file for
// reading only (others may go on writing it) and asks the media readers.
class TakenDateFiles {
public:
    struct Read {
        platform::ReadOnlyOpener::Result open;  // why there is no date, when it was not opened
        std::optional<media::TakenDate> date;   // none: not opened, or no date in the file
    };
    Read ReadTakenDate(std::u16string_view name) const;

private:
    platform::ReadOnlyOpener opener_;
};

}  // namespace kalvon
