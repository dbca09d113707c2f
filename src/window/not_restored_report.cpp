/*
 * Builds the undo's failure report: the heading, then up to NotRestoredNamesShown names, each
 * after a carriage return.
 */
#include "window/not_restored_report.h"

#include <algorithm>

#include "core/utf.h"

namespace kalvon {

std::u16string NotRestoredReport(const std::vector<std::u16string>& names) {
    if (names.empty()) return {};
    std::u16string text(NotRestoredHeading);
    const std::size_t shown = std::min(names.size(), NotRestoredNamesShown);
    for (std::size_t i = 0; i < shown; ++i) text += u"\r" + names[i];
    if (names.size() > shown) {
        // With 25 names, 20 are listed and this tail reads "and 5 more".
        text += u"\rand " + Utf8ToUtf16(std::to_string(names.size() - shown)) + u" more";
    }
    return text;
}

}  // namespace kalvon
