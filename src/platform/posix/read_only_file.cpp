/*
 * ReadOnlyOpener encodes a UTF-16 name in the locale charset read when it is constructed, opens
 * the file without blocking, and hands the descriptor and size to a ReadOnlyFile only when fstat
 * shows a regular file. ReadOnlyFile reads with pread at given offsets, so reads share no file
 * position, and it closes the descriptor when closed, moved over or destroyed.
 */
#include "platform/read_only_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/posix/name_bytes.h"

namespace kalvon::platform {

ReadOnlyFile::~ReadOnlyFile() { Close(); }

// The source is left holding NoFileHandle, so its destructor closes nothing.
ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept
    : handle_(std::exchange(other.handle_, NoFileHandle)), size_(other.size_) {}

ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& other) noexcept {
    // Self-assignment is skipped, since Close would otherwise shut the descriptor being kept.
    if (this != &other) {
        Close();
        handle_ = std::exchange(other.handle_, NoFileHandle);
        size_ = other.size_;
    }
    return *this;
}

void ReadOnlyFile::Close() {
    if (handle_ != NoFileHandle) ::close(static_cast<int>(handle_));
    handle_ = NoFileHandle;
    size_ = 0;
}

CallResult ReadOnlyFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t length) const {
    auto* out = static_cast<unsigned char*>(buffer);
    // pread may return fewer bytes than asked; the loop moves offset and buffer on until all are
    // read, retrying on EINTR.
    while (length > 0) {
        const ssize_t n = ::pread(static_cast<int>(handle_), out, length, static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR) continue;
            return CallResult::Failure(static_cast<ErrorCode>(errno));
        }
        if (n == 0) return CallResult::Failure(EIO);  // the file is shorter than it was
        out += n;
        offset += static_cast<std::uint64_t>(n);
        length -= static_cast<std::size_t>(n);
    }
    return CallResult::Success();
}

ReadOnlyOpener::ReadOnlyOpener() : charset_(LocaleCharset()) {}

ReadOnlyOpener::Result ReadOnlyOpener::Open(std::u16string_view name, ReadOnlyFile& file) const {
    file.Close();
    std::string native;
    if (const CallResult encoded = EncodeName(name, charset_, native); !encoded) {
        return {Outcome::Failed, encoded.error};
    }
    // Without waiting: a FIFO would wait for a writer. Its kind is checked on the handle,
    // before anything is read.
    const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return {Outcome::Failed, static_cast<ErrorCode>(errno)};
    struct stat st{};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return {Outcome::Failed, static_cast<ErrorCode>(error)};
    }
    // A directory, FIFO, socket or device is closed again and refused with error 0.
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return {Outcome::NotRegularFile, 0};
    }
    file.handle_ = fd;
    file.size_ = static_cast<std::uint64_t>(st.st_size);
    return {};
}

}  // namespace kalvon::platform
