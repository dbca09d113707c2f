#pragma once

#include <string>
#include <string_view>

#include "platform/call_result.h"

namespace kalvon::platform {

// Names in their exact form, for records that are read back later, maybe under another
// locale: on Windows a name is its UTF-16 text; on POSIX it is the name's bytes read as
// UTF-8 where they are UTF-8, each other byte as U+DC00 + byte. Every byte string without
// a NUL has exactly one exact form, whatever the locale's character set.
//
// A name in the exact form as the locale in force shows it, for messages.
std::u16string ExactNameText(std::u16string_view exact);
// The exact form of a name as the locale in force decodes it (the form of the list and the
// command line); an error when the locale's character set cannot encode it.
CallResult ExactNameOf(std::u16string_view text, std::u16string& exact);

}  // namespace kalvon::platform
