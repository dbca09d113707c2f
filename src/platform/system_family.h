#pragma once

#include <string_view>

namespace kalvon::platform {

// The system this program is built for, for the few rules above the seam that follow it:
// the shape of path names, and the title of the x86-64 Windows window.
#if defined(_WIN32)
inline constexpr bool IsWindows = true;
#else
inline constexpr bool IsWindows = false;
#endif

#if defined(_WIN64)
inline constexpr bool IsX64Windows = true;
#else
inline constexpr bool IsX64Windows = false;
#endif

// The name of this system in records meant to be read back only on a system of its kind.
inline constexpr std::u16string_view SystemName = IsWindows ? u"windows" : u"linux";

}  // namespace kalvon::platform
