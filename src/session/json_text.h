#pragma once

#include <string>
#include <string_view>

namespace kalvon {

// A JSON string literal, quotes included, appended to `out` in UTF-8: the quote, the
// backslash and control characters are escaped, and so is an unpaired surrogate, so every
// name (an undecodable name byte's \udcXX included) survives exactly. The journal and
// kalvon-cli's output both write their strings with it.
void AppendJsonString(std::string& out, std::u16string_view text);
// The same for a text that is UTF-8 already: only the quote, the backslash and control
// characters need escaping.
void AppendJsonString(std::string& out, std::string_view utf8);

std::string JsonString(std::u16string_view text);

}  // namespace kalvon
