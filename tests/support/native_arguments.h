#pragma once

// Arguments as a program receives them, written once for both systems.

#include <initializer_list>
#include <string_view>
#include <vector>

#include "core/utf.h"
#include "platform/native_name.h"

namespace kalvon::testing {

// From UTF-8 text: UTF-16 on Windows, the bytes as written on POSIX.
inline std::vector<platform::NativeName> NativeArguments(std::initializer_list<std::string_view> texts) {
    std::vector<platform::NativeName> arguments;
    for (const std::string_view text : texts) {
#ifdef _WIN32
        arguments.push_back(Utf8ToUtf16(text));
#else
        arguments.emplace_back(text);
#endif
    }
    return arguments;
}

}  // namespace kalvon::testing
