#pragma once

#include <string>
#include <vector>

#include "platform/native_name.h"

namespace kalvon::open {

enum class OpenAction { Open, Help, Version, Usage };

struct OpenOptions {
    OpenAction action = OpenAction::Open;
    std::vector<platform::NativeName> files;  // as given, in order
    std::u16string problem;                   // with Usage: what was wrong, or empty for "no files"
};

// Reads kalvon-open's arguments (without the program's name). "--help"/"-h" and
// "--version" are options up to a "--"; everything after "--", and every argument not
// starting with "-" (a lone "-" included), is a file.
OpenOptions ParseOpenArguments(const std::vector<platform::NativeName>& arguments);

std::u16string OpenUsageText();
std::u16string OpenVersionText();

}  // namespace kalvon::open
