#include "platform/locale_source.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace kalvon::platform {
namespace {

std::u16string FromWide(const wchar_t* text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text));
}

// The system's alternate-calendar formatting of one date by a picture.
std::u16string FormatAltCalendar(std::uint16_t year, std::uint16_t month, std::uint16_t day,
                                 const wchar_t* picture) {
    ::SYSTEMTIME st{};
    st.wYear = year;
    st.wMonth = month;
    st.wDay = day;
    wchar_t buffer[256];
    if (::GetDateFormatW(::GetThreadLocale(), DATE_USE_ALT_CALENDAR, &st, picture, buffer,
                         static_cast<int>(std::size(buffer))) == 0) {
        return {};
    }
    return FromWide(buffer);
}

}  // namespace

std::u16string EraYearText(std::uint16_t year, std::uint16_t month, std::uint16_t day,
                           bool fourDigits) {
    return FormatAltCalendar(year, month, day, fourDigits ? L"yyyy" : L"yy");
}

std::u16string EraNameText(std::uint16_t year, std::uint16_t month, std::uint16_t day,
                           bool abbreviated) {
    std::u16string name = FormatAltCalendar(year, month, day, L"gg");
    if (!abbreviated || name.empty()) return name;
    const LANGID language = LANGIDFROMLCID(::GetThreadLocale());
    if (PRIMARYLANGID(language) == LANG_JAPANESE) {
        // Japanese writes the era by its first character alone.
        const bool pair = name.size() >= 2 && name[0] >= 0xD800 && name[0] <= 0xDBFF;
        return name.substr(0, pair ? 2 : 1);
    }
    if (PRIMARYLANGID(language) == LANG_CHINESE &&
        SUBLANGID(language) == SUBLANG_CHINESE_TRADITIONAL && name.size() == 4) {
        // The four-character Republic era name is shortened to its last two characters.
        return name.substr(2, 2);
    }
    return name;
}

}  // namespace kalvon::platform
