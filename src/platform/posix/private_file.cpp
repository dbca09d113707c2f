#include "platform/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace kalvon::platform {
namespace {

CallResult LastError() { return CallResult::Failure(static_cast<ErrorCode>(errno)); }

// Only an absolute folder is taken from the environment; a relative one would depend on
// where the program happens to run.
std::string PrivateFolder() {
    for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        const std::string value = EnvironmentValue(variable);
        if (!value.empty() && value.front() == '/') return value.back() == '/' ? value : value + '/';
    }
    return "/tmp/";
}

CallResult WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return LastError();
        }
        content.remove_prefix(static_cast<std::size_t>(n));
    }
    return CallResult::Success();
}

}  // namespace

CallResult CreatePrivateFile(std::string_view prefix, std::string_view content, NativeName& path) {
    const std::string folder = PrivateFolder();
    // mkostemp creates the file exclusively (O_EXCL) with mode 0600 and an unguessable name.
    std::string name = folder + std::string(prefix) + "XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        const CallResult failure = LastError();
        path = folder;
        return failure;
    }
    CallResult result = WriteAll(fd, content);
    if (::close(fd) != 0 && result) result = LastError();
    if (!result) {
        ::unlink(name.c_str());
        path = folder;
        return result;
    }
    path = name;
    return result;
}

CallResult RemoveFile(const NativeName& path) {
    if (::unlink(path.c_str()) != 0) return LastError();
    return CallResult::Success();
}

}  // namespace kalvon::platform
