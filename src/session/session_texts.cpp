/*
 * Builds the texts a session reports, breaking their lines with a lone carriage return.
 */
#include "session/session_texts.h"

#include <algorithm>

#include "core/utf.h"

namespace kalvon {

std::u16string EntryFailureText(std::u16string message, const std::u16string* entryName) {
    if (entryName != nullptr) message += u"\r" + *entryName;
    return message;
}

std::u16string NotRestoredReport(const std::vector<std::u16string>& names) {
    if (names.empty()) return {};
    std::u16string text(NotRestoredHeading);
    // With 23 names the first 20 are listed, and a last line reads "and 3 more".
    const std::size_t shown = std::min(names.size(), NotRestoredNamesShown);
    for (std::size_t i = 0; i < shown; ++i) text += u"\r" + names[i];
    if (names.size() > shown) {
        text += u"\rand " + Utf8ToUtf16(std::to_string(names.size() - shown)) + u" more";
    }
    return text;
}

}  // namespace kalvon
