#pragma once

#include <string>
#include <string_view>

namespace kalvon::platform {

// Equal ignoring case in the user's locale (CompareStringW with NORM_IGNORECASE).
bool SameTextIgnoringCase(std::u16string_view a, std::u16string_view b);

// A name in lower case, code unit by code unit, as CharLowerBuffW gives it.
std::u16string LowerCaseName(std::u16string_view name);

}  // namespace kalvon::platform
