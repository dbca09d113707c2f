#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kalvon {

// The locale formats that every date text is written and read with. Name arrays are
// indexed from 0: ShortMonthNames[0] is January, ShortDayNames[0] is Sunday.
struct TFormatSettings {
    char16_t DateSeparator = u'/';
    char16_t TimeSeparator = u':';
    char16_t DecimalSeparator = u'.';
    std::u16string ShortDateFormat = u"m/d/yy";
    std::u16string LongDateFormat = u"mmmm d, yyyy";
    std::u16string TimeAMString = u"am";
    std::u16string TimePMString = u"pm";
    // With every numeric locale item missing (read as 0): no leading zero, 12-hour clock,
    // the designator behind the time.
    std::u16string ShortTimeFormat = u"h:mm AMPM";
    std::u16string LongTimeFormat = u"h:mm:ss AMPM";
    std::array<std::u16string, 12> ShortMonthNames{u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                                   u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
    std::array<std::u16string, 12> LongMonthNames{
        u"January", u"February", u"March",     u"April",   u"May",      u"June",
        u"July",    u"August",   u"September", u"October", u"November", u"December"};
    std::array<std::u16string, 7> ShortDayNames{u"Sun", u"Mon", u"Tue", u"Wed",
                                                u"Thu", u"Fri", u"Sat"};
    std::array<std::u16string, 7> LongDayNames{u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                               u"Thursday", u"Friday", u"Saturday"};
    std::uint16_t TwoDigitYearCenturyWindow = 50;
};

// The program's one record of locale formats. It holds the defaults until the locale is
// read into it at start-up; the window's thread alone reads and writes it.
extern TFormatSettings LocaleFormats;

}  // namespace kalvon
