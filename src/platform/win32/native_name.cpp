/*
 * Turns program names and environment values into UTF-16 native names through the wide Win32
 * calls, retrying each call with the size the system reports; a failed look-up gives an empty name
 * or a failure carrying the system error.
 */
#include "platform/native_name.h"

#include <windows.h>

namespace kalvon::platform {
namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide characters are UTF-16 code units");

const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

}  // namespace

CallResult AbsoluteName(const NativeName& name, NativeName& absolute) {
    if (name.empty()) {
        absolute.clear();
        return CallResult::Success();
    }
    // The first call gives the room needed (with the NUL); the directory may change between
    // the calls, so repeat until the name fits.
    DWORD size = ::GetFullPathNameW(Wide(name), 0, nullptr, nullptr);
    while (size != 0) {
        std::u16string buffer(size, u'\0');
        const DWORD n = ::GetFullPathNameW(Wide(name), size, reinterpret_cast<wchar_t*>(buffer.data()), nullptr);
        if (n == 0) break;
        // On success the count excludes the NUL, so fewer than size means the name fit; otherwise
        // n is the room now needed (11 for a ten-character name) and the loop retries with it.
        if (n < size) {
            buffer.resize(n);
            absolute = std::move(buffer);
            return CallResult::Success();
        }
        size = n;
    }
    return CallResult::Failure(::GetLastError());
}

NativeName ProgramFolder() {
    std::u16string buffer(MAX_PATH, u'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, reinterpret_cast<wchar_t*>(buffer.data()),
                                             static_cast<DWORD>(buffer.size()));
        if (n == 0) return {};
        // A full buffer means the name was cut short, so the buffer doubles from MAX_PATH and the
        // call repeats.
        if (n < buffer.size()) {
            buffer.resize(n);
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    // Keeps the trailing separator: C:\app\x.exe gives C:\app\. With no separator, npos + 1 wraps
    // to 0 and the result is empty.
    return buffer.substr(0, buffer.find_last_of(u"\\/") + 1);
}

NativeName ProgramFileName(std::string_view base) {
    // Each byte becomes one code unit, so only ASCII bases keep their text.
    return std::u16string(base.begin(), base.end()) + u".exe";
}

NativeName EnvironmentValue(std::string_view name) {
    const std::u16string wideName(name.begin(), name.end());
    const DWORD size = ::GetEnvironmentVariableW(Wide(wideName), nullptr, 0);
    if (size == 0) return {};
    std::u16string value(size, u'\0');
    const DWORD n = ::GetEnvironmentVariableW(Wide(wideName), reinterpret_cast<wchar_t*>(value.data()), size);
    // An n at or above size means the value grew between the two calls, and the value is then
    // treated as unset.
    if (n == 0 || n >= size) return {};
    value.resize(n);
    return value;
}

std::u16string NativeNameText(const NativeName& name) { return name; }

}  // namespace kalvon::platform
