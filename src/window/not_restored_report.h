#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kalvon {

inline constexpr std::u16string_view NotRestoredHeading = u"The dates of these files were not restored:";
// More names than this would make the box taller than the screen.
inline constexpr std::size_t NotRestoredNamesShown = 20;

// The one report of an undo that left files as they were: the heading, then the names one
// a line, at most NotRestoredNamesShown of them, then "and N more" for the rest. Empty
// when every file was restored.
std::u16string NotRestoredReport(const std::vector<std::u16string>& names);

}  // namespace kalvon
