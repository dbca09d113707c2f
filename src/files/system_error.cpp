/*
 * Turns an error code into the system's text, trimmed so that it can end a sentence.
 */
#include "files/system_error.h"

#include <utility>

namespace kalvon {

std::u16string TrimSystemText(std::u16string text) {
    while (!text.empty() && (text.back() <= u' ' || text.back() == u'.')) text.pop_back();
    return text;
}

std::u16string SystemErrorText(platform::ErrorCode code) {
    return TrimSystemText(platform::ErrorMessage(code));
}

}  // namespace kalvon
