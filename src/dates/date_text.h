#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dates/datetime.h"
#include "dates/format_settings.h"

namespace kalvon {

// The format of every date the preview shows: the short date, a blank, the long time.
inline constexpr std::u16string_view PreviewDateFormat = u"ddddd tt";

// Writes `value` by the date picture `format` with `settings`. Never fails.
std::u16string DateToText(std::u16string_view format, TDateTime value,
                          const TFormatSettings& settings);

// Reads a date and/or time text as the locale writes it. The Try form returns false and
// leaves `result` untouched; TextToDate raises EConvertError naming the text.
bool TryTextToDate(std::u16string_view text, TDateTime& result, const TFormatSettings& settings);
TDateTime TextToDate(std::u16string_view text, const TFormatSettings& settings);

// The eras of the locale's alternate calendar, for reading era years: each name with the
// Gregorian year in which its year 1 falls. Korean era years count differently.
struct Era {
    std::u16string name;
    int yearOffset = 0;
};
struct EraTable {
    std::vector<Era> eras;
    bool koreanYears = false;
};

// The eras of the user's locale, filled with LocaleFormats; empty where the locale has none.
extern EraTable LocaleEras;

// The reading itself, with what the forms above take from the system made explicit: the
// current year (for dates without a year and for two-digit years) and the era table.
bool TryTextToDate(std::u16string_view text, TDateTime& result, const TFormatSettings& settings,
                   int currentYear, const EraTable& eras);

}  // namespace kalvon
