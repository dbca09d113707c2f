#include "platform/locale_source.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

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

// Reads the items of one locale through GetLocaleInfoW with the user's overrides in force.
class LocaleReader {
public:
    explicit LocaleReader(LCID locale) : locale_(locale) {}

    // A text item, read into 256 characters; a longer one cannot be read.
    std::optional<std::u16string> Text(LCTYPE type) const {
        wchar_t buffer[256];
        if (::GetLocaleInfoW(locale_, type, buffer, static_cast<int>(std::size(buffer))) == 0) {
            return std::nullopt;
        }
        return FromWide(buffer);
    }

    // A character item, read into two characters: one character and its terminator.
    std::optional<std::u16string> Character(LCTYPE type) const {
        wchar_t buffer[2];
        if (::GetLocaleInfoW(locale_, type, buffer, static_cast<int>(std::size(buffer))) == 0) {
            return std::nullopt;
        }
        return FromWide(buffer);
    }

private:
    LCID locale_;
};

// EnumCalendarInfoW hands each value to a callback without context; the window's one
// thread is the only reader, so the values are gathered in one place for the call.
std::vector<std::u16string>* calendarValues = nullptr;

BOOL CALLBACK GatherCalendarValue(LPWSTR value) {
    if (calendarValues != nullptr) calendarValues->push_back(FromWide(value));
    return TRUE;
}

std::vector<std::u16string> CalendarValues(LCID locale, CALID calendar, CALTYPE type) {
    std::vector<std::u16string> values;
    calendarValues = &values;
    ::EnumCalendarInfoW(GatherCalendarValue, locale, calendar, type);
    calendarValues = nullptr;
    return values;
}

int ToInt(const std::u16string& text) {
    int value = 0;
    bool negative = false;
    std::size_t i = 0;
    if (i < text.size() && text[i] == u'-') {
        negative = true;
        ++i;
    }
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9' && value < 100000; ++i) {
        value = value * 10 + (text[i] - u'0');
    }
    return negative ? -value : value;
}

// The eras of the locale's optional calendar, where it is one of the era calendars.
std::vector<LocaleEra> ReadEras(LCID locale, const LocaleReader& reader) {
    const std::optional<std::u16string> optional = reader.Text(LOCALE_IOPTIONALCALENDAR);
    const int calendar = optional ? ToInt(*optional) : 1;
    if (calendar != CAL_JAPAN && calendar != CAL_TAIWAN && calendar != CAL_KOREA) return {};
    const std::vector<std::u16string> names =
        CalendarValues(locale, static_cast<CALID>(calendar), CAL_SERASTRING);
    const std::vector<std::u16string> offsets =
        CalendarValues(locale, static_cast<CALID>(calendar), CAL_IYEAROFFSETRANGE);
    std::vector<LocaleEra> eras;
    for (std::size_t i = 0; i < names.size() && i < offsets.size(); ++i) {
        eras.push_back(LocaleEra{names[i], ToInt(offsets[i])});
    }
    return eras;
}

}  // namespace

LocaleItems ReadLocaleItems() {
    const LCID locale = ::GetThreadLocale();
    const LocaleReader reader(locale);
    LocaleItems items;
    items.shortDatePicture = reader.Text(LOCALE_SSHORTDATE);
    items.longDatePicture = reader.Text(LOCALE_SLONGDATE);
    items.dateSeparator = reader.Character(LOCALE_SDATE);
    items.timeSeparator = reader.Character(LOCALE_STIME);
    items.decimalSeparator = reader.Character(LOCALE_SDECIMAL);
    items.amDesignator = reader.Text(LOCALE_S1159);
    items.pmDesignator = reader.Text(LOCALE_S2359);
    items.hourLeadingZero = reader.Text(LOCALE_ITLZERO);
    items.clock24 = reader.Text(LOCALE_ITIME);
    items.designatorInFront = reader.Text(LOCALE_ITIMEMARKPOSN);
    items.calendarType = reader.Text(LOCALE_ICALENDARTYPE);
    for (LCTYPE m = 0; m < 12; ++m) {
        items.shortMonthNames[m] = reader.Text(LOCALE_SABBREVMONTHNAME1 + m);
        items.longMonthNames[m] = reader.Text(LOCALE_SMONTHNAME1 + m);
    }
    // Windows counts the days from Monday (1) to Sunday (7); the program from Sunday.
    items.shortDayNames[0] = reader.Text(LOCALE_SABBREVDAYNAME7);
    items.longDayNames[0] = reader.Text(LOCALE_SDAYNAME7);
    for (LCTYPE d = 1; d < 7; ++d) {
        items.shortDayNames[d] = reader.Text(LOCALE_SABBREVDAYNAME1 + d - 1);
        items.longDayNames[d] = reader.Text(LOCALE_SDAYNAME1 + d - 1);
    }
    switch (PRIMARYLANGID(LANGIDFROMLCID(locale))) {
        case LANG_CHINESE: items.language = LocaleLanguage::Chinese; break;
        case LANG_JAPANESE: items.language = LocaleLanguage::Japanese; break;
        case LANG_KOREAN: items.language = LocaleLanguage::Korean; break;
        default: break;
    }
    items.eras = ReadEras(locale, reader);
    return items;
}

void UseUserDefaultLocale() { ::SetThreadLocale(::GetUserDefaultLCID()); }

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
