#pragma once

#include <string>
#include <string_view>

namespace kalvon {

// How a system writes and compares file names. Plain data, so that the Windows rules run
// and are tested on every system.
struct PathRules {
    char16_t separator;   // between directory names
    bool driveParts;      // names may lead with C: or \\server\share, and a colon ends a directory part
    bool ignoreCase;      // names that differ only in letter case name the same file
    bool longPathPrefix;  // names over 260 code units need the \\?\ prefix
};

inline constexpr PathRules WindowsPathRules{u'\\', true, true, true};
inline constexpr PathRules PosixPathRules{u'/', false, false, false};

// The rules of the system the program runs on.
const PathRules& NativePathRules();

// Names longer than this many UTF-16 code units need the long-path prefix.
inline constexpr std::size_t MaxShortPathLength = 260;

// The drive part of a name under Windows rules: "C:" of C:\dir\f.txt; for a name that
// begins with two backslashes, everything before its fourth backslash (\\server\share,
// \\?\C:, \\?\UNC), or without one the whole name less a final backslash; otherwise, and
// always under rules without drive parts, empty.
std::u16string_view DrivePart(std::u16string_view name, const PathRules& rules);

// Equal as file names: both lower-cased code unit by code unit where case is ignored.
bool SameFileName(std::u16string_view a, std::u16string_view b, const PathRules& rules);

// Equal as texts in the user's locale, ignoring case where the rules ignore it.
bool SameTextInLocale(std::u16string_view a, std::u16string_view b, const PathRules& rules);

// The name with the long-path prefix where it needs one and has none: \\?\UNC\ in place of
// the two backslashes of a network name, \\?\ before any other name.
std::u16string WithLongPathPrefix(std::u16string name, const PathRules& rules);

// `name` relative to the directory `base` (which ends with a separator) where both lie on
// the same drive and both are rooted; otherwise `name` unchanged. Directory names equal as
// file names are left out from the front; each further directory of base becomes "..".
std::u16string MakeRelativeName(std::u16string_view base, std::u16string_view name,
                                const PathRules& rules);

}  // namespace kalvon
