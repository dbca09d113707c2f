#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/native_name.h"

namespace kalvon::open {

// The list file the window reads, one name per line. On POSIX the names' own bytes with a
// line feed after each and no mark, so a name that is not UTF-8 still reaches its file;
// on Windows UTF-16 little-endian with its mark and CR LF line ends.
std::string PosixListText(const std::vector<std::string>& names);
std::string WindowsListText(const std::vector<std::u16string>& names);
// The form of the system this program runs on, chosen by what its names are: bytes on
// POSIX, UTF-16 on Windows (platform::NativeName).
inline std::string ListText(const std::vector<std::string>& names) { return PosixListText(names); }
inline std::string ListText(const std::vector<std::u16string>& names) { return WindowsListText(names); }

// A list line has no quoting, so a name holding a carriage return or a line feed would be
// read as two other names. Returns the first such name.
std::optional<platform::NativeName> NameThatBreaksALine(const std::vector<platform::NativeName>& names);

}  // namespace kalvon::open
