#include "platform/exact_name.h"

namespace kalvon::platform {

// Windows names are UTF-16 whatever the locale: the text is the exact form.
std::u16string ExactNameText(std::u16string_view exact) { return std::u16string(exact); }

CallResult ExactNameOf(std::u16string_view text, std::u16string& exact) {
    exact = std::u16string(text);
    return CallResult::Success();
}

}  // namespace kalvon::platform
