#pragma once

#include <string>
#include <string_view>

namespace kalvon::platform {

// Text without a byte-order mark: the ANSI code page on Windows (bytes without a mapping
// as the system substitutes them); on POSIX the locale's character set, without loss: a
// byte that does not decode is the lone surrogate U+DC00 + byte, and every name this layer
// passes to the system is encoded back with that same set, so a line names its exact bytes.
std::u16string DecodeAnsi(std::string_view bytes);

}  // namespace kalvon::platform
