/*
 * POSIX byte-string names: made absolute against the working directory, the running program's
 * folder read through /proc, environment values, and a name's text for messages.
 */
#include "platform/native_name.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/posix/name_bytes.h"

namespace kalvon::platform {

CallResult AbsoluteName(const NativeName& name, NativeName& absolute) {
    // An empty or already absolute name comes back as it is.
    if (name.empty() || name.front() == '/') {
        absolute = name;
        return CallResult::Success();
    }
    std::string base(PATH_MAX, '\0');
    // ERANGE means the buffer is too small, so it doubles; any other error is returned.
    while (::getcwd(base.data(), base.size()) == nullptr) {
        if (errno != ERANGE) return CallResult::Failure(static_cast<ErrorCode>(errno));
        base.resize(base.size() * 2);
    }
    base.resize(std::strlen(base.c_str()));
    if (base.back() != '/') base += '/';
    absolute = base + name;
    return CallResult::Success();
}

NativeName ProgramFolder() {
    std::string buffer(PATH_MAX, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n <= 0) return {};
    buffer.resize(static_cast<std::size_t>(n));
    // Keeps the last slash: /usr/bin/app gives /usr/bin/; a target with no slash gives an empty
    // name.
    return buffer.substr(0, buffer.rfind('/') + 1);
}

NativeName ProgramFileName(std::string_view base) { return std::string(base); }

NativeName EnvironmentValue(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    return value != nullptr ? std::string(value) : std::string();
}

// Decoded as the list and argv are, so a message names the file as the window shows it.
std::u16string NativeNameText(const NativeName& name) { return DecodeSystemName(name); }

}  // namespace kalvon::platform
