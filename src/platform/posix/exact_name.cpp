#include "platform/exact_name.h"

#include "core/utf.h"
#include "platform/posix/name_bytes.h"

namespace kalvon::platform {

std::u16string ExactNameText(std::u16string_view exact) {
    std::string bytes;
    // Only a damaged record holds a text that no bytes give; it is shown as it is.
    if (!EncodeUtf8Escaped(exact, bytes)) return std::u16string(exact);
    return DecodeSystemName(bytes);
}

CallResult ExactNameOf(std::u16string_view text, std::u16string& exact) {
    std::string bytes;
    if (const CallResult r = EncodeName(text, LocaleCharset(), bytes); !r) return r;
    exact = DecodeUtf8Escaped(bytes);
    return CallResult::Success();
}

}  // namespace kalvon::platform
