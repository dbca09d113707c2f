#include "platform/posix/mapped_append.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kalvon::platform {

namespace {

// A piece is a whole number of pages on every system this runs on.
constexpr std::size_t PieceSize = std::size_t{1} << 20;

CallResult LastError() { return CallResult::Failure(static_cast<std::uint32_t>(errno)); }

}  // namespace

MappedAppend::~MappedAppend() {
    if (piece_ != nullptr) ::munmap(piece_, pieceSize_);
}

CallResult MappedAppend::Append(std::string_view bytes) {
    // The first append (a header, or a file's only line) is written: a small file never
    // gets a piece it does not need.
    if (first_ || writing_) {
        first_ = false;
        return Write(bytes);
    }
    while (!bytes.empty()) {
        if (piece_ == nullptr || length_ == pieceStart_ + static_cast<off_t>(pieceSize_)) {
            if (const CallResult r = MapNextPiece(); !r) return r;
            if (writing_) return Write(bytes);
        }
        const std::size_t at = static_cast<std::size_t>(length_ - pieceStart_);
        const std::size_t n = std::min(bytes.size(), pieceSize_ - at);
        std::memcpy(piece_ + at, bytes.data(), n);
        length_ += static_cast<off_t>(n);
        bytes.remove_prefix(n);
    }
    return CallResult::Success();
}

// Reserves and maps the piece from the page that holds the end. Where this file system or
// its limits do not allow it, the file is cut back to what was appended and the appends
// go on with write().
CallResult MappedAppend::MapNextPiece() {
    if (piece_ != nullptr) ::munmap(piece_, pieceSize_);
    piece_ = nullptr;
    const off_t page = ::sysconf(_SC_PAGESIZE);
    const off_t start = page > 0 ? length_ / page * page : length_;
    void* map = MAP_FAILED;
    if (::fallocate(fd_, 0, length_, static_cast<off_t>(PieceSize) - (length_ - start)) == 0) {
        map = ::mmap(nullptr, PieceSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, start);
    }
    if (map == MAP_FAILED) {
        writing_ = true;
        if (::ftruncate(fd_, length_) != 0) return LastError();
        return CallResult::Success();
    }
    piece_ = static_cast<char*>(map);
#ifdef MADV_POPULATE_WRITE
    // The piece's pages made writable in one call rather than one fault each; where the
    // system cannot, the faults do it.
    ::madvise(map, PieceSize, MADV_POPULATE_WRITE);
#endif
    pieceStart_ = start;
    pieceSize_ = PieceSize;
    return CallResult::Success();
}

CallResult MappedAppend::Write(std::string_view bytes) {
    // The file is opened to append: each write lands at its end, which is length_.
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return LastError();
        }
        length_ += n;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return CallResult::Success();
}

CallResult MappedAppend::Finish() {
    if (piece_ == nullptr) return CallResult::Success();
    ::munmap(piece_, pieceSize_);
    piece_ = nullptr;
    writing_ = true;
    if (::ftruncate(fd_, length_) != 0) return LastError();
    return CallResult::Success();
}

}  // namespace kalvon::platform
