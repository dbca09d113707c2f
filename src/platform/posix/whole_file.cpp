#include "platform/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/posix/name_bytes.h"

namespace kalvon::platform {
namespace {

WholeFileRead Failed(int error) {
    return {WholeFileRead::Outcome::Failed, static_cast<ErrorCode>(error), 0};
}

// Refuses what is not a regular file of at most `maxSize` bytes; Read when it may be read.
WholeFileRead CheckKind(const struct stat& st, std::uint64_t maxSize) {
    // A directory keeps the system's own words ("Is a directory").
    if (S_ISDIR(st.st_mode)) return Failed(EISDIR);
    if (!S_ISREG(st.st_mode)) return {WholeFileRead::Outcome::NotRegularFile, 0, 0};
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size > maxSize) return {WholeFileRead::Outcome::TooLarge, 0, size};
    return {};
}

}  // namespace

WholeFileRead ReadRegularFile(std::u16string_view name, std::uint64_t maxSize, std::string& content) {
    std::string native;
    if (const CallResult encoded = EncodeName(name, LocaleCharset(), native); !encoded) {
        return {WholeFileRead::Outcome::Failed, encoded.error, 0};
    }
    // Looked at by name first, so a device is not even opened (opening some has effects).
    struct stat st{};
    if (::stat(native.c_str(), &st) != 0) return Failed(errno);
    if (WholeFileRead refused = CheckKind(st, maxSize); !refused) return refused;

    // Non-blocking, and checked again on the handle: the name may have been replaced by a
    // FIFO since the look.
    const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return Failed(errno);
    WholeFileRead result;
    if (::fstat(fd, &st) != 0) {
        result = Failed(errno);
    } else {
        result = CheckKind(st, maxSize);
    }
    if (!result) {
        ::close(fd);
        return result;
    }

    std::string data;
    // Files such as those of /proc report no size; the reading then finds it.
    data.reserve(static_cast<std::size_t>(st.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            result = Failed(errno);
            break;
        }
        if (n == 0) break;
        // The file grew while it was read.
        if (data.size() + static_cast<std::size_t>(n) > maxSize) {
            result = {WholeFileRead::Outcome::TooLarge, 0, data.size() + static_cast<std::size_t>(n)};
            break;
        }
        data.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (result) content = std::move(data);
    return result;
}

}  // namespace kalvon::platform
