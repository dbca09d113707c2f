#pragma once

#include <string>
#include <string_view>

#include "platform/call_result.h"

namespace kalvon::platform {

// A file name in the system's own form, units kept exactly: UTF-16 on Windows, the bytes
// of the name on POSIX (which need not be UTF-8). Programs that only pass names on use it,
// so no name is changed by a decoding on the way.
#ifdef _WIN32
using NativeName = std::u16string;
#else
using NativeName = std::string;
#endif

// The name made absolute against the current directory: GetFullPathNameW on Windows; on
// POSIX the current directory and "/" put in front of a name not starting with "/". An
// empty name stays empty.
CallResult AbsoluteName(const NativeName& name, NativeName& absolute);

// The folder of the running program's file, ending with its separator.
NativeName ProgramFolder();

// The file name of a program installed in that folder: `base` with ".exe" on Windows.
NativeName ProgramFileName(std::string_view base);

// The value of an environment variable; empty when it is not set.
NativeName EnvironmentValue(std::string_view name);

// A native name for messages (UTF-16 as it is; POSIX bytes decoded as list names are).
std::u16string NativeNameText(const NativeName& name);

}  // namespace kalvon::platform
