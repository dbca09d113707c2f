#include "platform/locale_source.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/utf.h"

namespace kalvon::platform {
namespace {

// The locale named by the environment for dates: LC_ALL, then LC_TIME, then LANG.
const char* EnvironmentLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return value;
    }
    return nullptr;
}

// Locale texts come in the locale's character set; a text that cannot be converted is
// taken as UTF-8, whose decoding cannot fail.
std::u16string Decode(const char* text, const char* charset) {
    if (std::strcmp(charset, "UTF-8") == 0 || std::strcmp(charset, "ANSI_X3.4-1968") == 0) {
        return Utf8ToUtf16(text);
    }
    const iconv_t cd = ::iconv_open("UTF-8", charset);
    if (cd == reinterpret_cast<iconv_t>(-1)) return Utf8ToUtf16(text);
    std::size_t inLeft = std::strlen(text);
    std::string out(inLeft * 4 + 4, '\0');
    char* in = const_cast<char*>(text);
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    // The flush gives out what a set holds back to join with what follows (the last
    // letter of a CP1255 or CP1258 text).
    bool done = ::iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
    done = done && ::iconv(cd, nullptr, nullptr, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
    ::iconv_close(cd);
    if (!done) return Utf8ToUtf16(text);
    out.resize(out.size() - outLeft);
    return Utf8ToUtf16(out);
}

LocaleLanguage LanguageOf(const char* name) {
    if (name == nullptr) return LocaleLanguage::Other;
    if (std::strncmp(name, "zh", 2) == 0) return LocaleLanguage::Chinese;
    if (std::strncmp(name, "ja", 2) == 0) return LocaleLanguage::Japanese;
    if (std::strncmp(name, "ko", 2) == 0) return LocaleLanguage::Korean;
    return LocaleLanguage::Other;
}

std::optional<std::u16string> NonEmpty(std::u16string text) {
    if (text.empty()) return std::nullopt;
    return text;
}

}  // namespace

LocaleItems ReadLocaleItems() {
    LocaleItems items;
    // A locale that is not installed is read as the "C" locale.
    const char* name = EnvironmentLocaleName();
    locale_t locale = static_cast<locale_t>(nullptr);
    if (name != nullptr) locale = ::newlocale(LC_ALL_MASK, name, static_cast<locale_t>(nullptr));
    if (locale != static_cast<locale_t>(nullptr)) {
        items.language = LanguageOf(name);
    } else {
        locale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        if (locale == static_cast<locale_t>(nullptr)) return items;
    }

    const char* charset = ::nl_langinfo_l(CODESET, locale);
    const auto text = [&](nl_item item) { return Decode(::nl_langinfo_l(item, locale), charset); };

    const StrftimeDateItems date = DateItemsFromStrftime(text(D_FMT));
    items.shortDatePicture = date.picture;
    items.dateSeparator = date.separator;

    const StrftimeTimeItems time = TimeItemsFromStrftime(text(T_FMT), text(T_FMT_AMPM));
    items.timeSeparator = time.separator;
    items.hourLeadingZero = time.hourLeadingZero;
    items.clock24 = time.clock24;
    items.designatorInFront = time.designatorInFront;

    // The designators may well be empty (a 24-hour locale has none); the separator not.
    items.amDesignator = text(AM_STR);
    items.pmDesignator = text(PM_STR);
    items.decimalSeparator = NonEmpty(text(RADIXCHAR));

    static constexpr nl_item longMonths[12] = {MON_1, MON_2, MON_3, MON_4,  MON_5,  MON_6,
                                               MON_7, MON_8, MON_9, MON_10, MON_11, MON_12};
    static constexpr nl_item shortMonths[12] = {ABMON_1, ABMON_2, ABMON_3,  ABMON_4,
                                                ABMON_5, ABMON_6, ABMON_7,  ABMON_8,
                                                ABMON_9, ABMON_10, ABMON_11, ABMON_12};
    static constexpr nl_item longDays[7] = {DAY_1, DAY_2, DAY_3, DAY_4, DAY_5, DAY_6, DAY_7};
    static constexpr nl_item shortDays[7] = {ABDAY_1, ABDAY_2, ABDAY_3, ABDAY_4,
                                             ABDAY_5, ABDAY_6, ABDAY_7};
    for (std::size_t m = 0; m < 12; ++m) {
        items.longMonthNames[m] = text(longMonths[m]);
        items.shortMonthNames[m] = text(shortMonths[m]);
    }
    for (std::size_t d = 0; d < 7; ++d) {  // DAY_1 is Sunday
        items.longDayNames[d] = text(longDays[d]);
        items.shortDayNames[d] = text(shortDays[d]);
    }

    ::freelocale(locale);
    return items;
}

void UseUserDefaultLocale() {}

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
