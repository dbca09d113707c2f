#include "platform/locale_source.h"

#include <cstddef>
#include <cstdint>

namespace kalvon::platform {
namespace {

// Simple (one-to-one) lower-case mapping for the Latin, Greek and Cyrillic blocks; other
// characters are compared as they are.
char16_t FoldCase(char16_t c) {
    if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 0x20) : c;
    if (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7) return static_cast<char16_t>(c + 0x20);
    if (c >= 0x0100 && c <= 0x017F) {
        if (c == 0x0130) return u'i';     // capital I with dot
        if (c == 0x0131) return c;        // dotless i has no capital of its own here
        if (c == 0x0178) return 0x00FF;   // Y with diaeresis
        if (c == 0x017F) return u's';     // long s
        const bool oddCapitals = (c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E);
        if (oddCapitals) return (c % 2 == 1) ? static_cast<char16_t>(c + 1) : c;
        return (c % 2 == 0) ? static_cast<char16_t>(c + 1) : c;
    }
    if (c >= 0x0370 && c <= 0x03FF) {
        if (c >= 0x0391 && c <= 0x03AB && c != 0x03A2) return static_cast<char16_t>(c + 0x20);
        if (c == 0x0386) return 0x03AC;
        if (c >= 0x0388 && c <= 0x038A) return static_cast<char16_t>(c + 0x25);
        if (c == 0x038C) return 0x03CC;
        if (c == 0x038E || c == 0x038F) return static_cast<char16_t>(c + 0x3F);
        if (c == 0x03C2) return 0x03C3;  // final sigma
        if (c >= 0x03D8 && c <= 0x03EF) return (c % 2 == 0) ? static_cast<char16_t>(c + 1) : c;
        return c;
    }
    if (c >= 0x0400 && c <= 0x052F) {
        if (c <= 0x040F) return static_cast<char16_t>(c + 0x50);
        if (c <= 0x042F) return static_cast<char16_t>(c + 0x20);
        if (c <= 0x045F) return c;
        if (c == 0x04C0) return 0x04CF;
        if (c >= 0x04C1 && c <= 0x04CE) return (c % 2 == 1) ? static_cast<char16_t>(c + 1) : c;
        if ((c >= 0x0460 && c <= 0x0481) || c >= 0x048A) {
            return (c % 2 == 0) ? static_cast<char16_t>(c + 1) : c;
        }
        return c;
    }
    return c;
}

}  // namespace

bool SameTextIgnoringCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    }
    return true;
}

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
