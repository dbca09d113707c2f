#include "platform/locale_source.h"

#include <cstddef>
#include <cstdint>

namespace kalvon::platform {

// The environment's locales have no alternate calendar the program could use: the era
// year is the Gregorian year and there is no era name.
std::u16string EraYearText(std::uint16_t year, std::uint16_t /*month*/, std::uint16_t /*day*/,
                           bool fourDigits) {
    std::u16string text;
    unsigned value = fourDigits ? year : year % 100u;
    const unsigned width = fourDigits ? 4 : 2;
    char16_t digits[8];
    unsigned n = 0;
    do {
        digits[n++] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (unsigned k = n; k < width; ++k) text.push_back(u'0');
    while (n > 0) text.push_back(digits[--n]);
    return text;
}

std::u16string EraNameText(std::uint16_t, std::uint16_t, std::uint16_t, bool) { return {}; }

}  // namespace kalvon::platform
