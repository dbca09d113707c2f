#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalvon::platform {

// The primary languages that change how date pictures are read from the locale.
enum class LocaleLanguage { Other, Chinese, Japanese, Korean };

// One era of the locale's alternate calendar: its name and the Gregorian year in which
// its year 1 falls.
struct LocaleEra {
    std::u16string name;
    int yearOffset = 0;
};

// The locale's items as the system stores them, before any rule of the program is applied.
// An empty optional is an item the system could not give; the core then uses its default.
// Numeric items stay text, because a text that is no number has its own rule.
struct LocaleItems {
    std::optional<std::u16string> shortDatePicture;   // e.g. "M/d/yyyy"
    std::optional<std::u16string> longDatePicture;    // e.g. "dddd, MMMM d, yyyy"
    std::optional<std::u16string> dateSeparator;
    std::optional<std::u16string> timeSeparator;
    std::optional<std::u16string> decimalSeparator;
    std::optional<std::u16string> amDesignator;
    std::optional<std::u16string> pmDesignator;
    std::optional<std::u16string> hourLeadingZero;    // "1": two-digit hours
    std::optional<std::u16string> clock24;            // "1": 24-hour clock, "0": 12-hour
    std::optional<std::u16string> designatorInFront;  // "1": the designator precedes the time
    std::optional<std::u16string> calendarType;       // "3", "4", "5": Japanese, Taiwanese, Korean eras
    std::array<std::optional<std::u16string>, 12> shortMonthNames;  // [0] = January
    std::array<std::optional<std::u16string>, 12> longMonthNames;
    std::array<std::optional<std::u16string>, 7> shortDayNames;     // [0] = Sunday
    std::array<std::optional<std::u16string>, 7> longDayNames;
    LocaleLanguage language = LocaleLanguage::Other;
    // Eras of the locale's optional era calendar, for reading era years back; empty when
    // the locale has none or the system cannot list them.
    std::vector<LocaleEra> eras;
};

// Reads the items of the locale in force: on Windows the thread locale with the user's
// overrides, elsewhere the environment locale (LC_ALL, then LC_TIME, then LANG).
LocaleItems ReadLocaleItems();

// Before a reload after a settings change: makes the user's default locale the one that
// ReadLocaleItems reads. Where the locale comes from the environment there is nothing to do.
void UseUserDefaultLocale();

// The year of the given Gregorian date in the locale's alternate (era) calendar, as the
// system's date formatting writes it with "yyyy" (fourDigits) or "yy". Empty when the
// system cannot format the date.
std::u16string EraYearText(std::uint16_t year, std::uint16_t month, std::uint16_t day,
                           bool fourDigits);

// The era name of the given date in the locale's alternate calendar; `abbreviated` asks for
// the short form the locale's language uses. Empty where the calendar has no era names.
std::u16string EraNameText(std::uint16_t year, std::uint16_t month, std::uint16_t day,
                           bool abbreviated);

// The POSIX locale's strftime formats, turned into the items above. They are pure text
// rules, kept apart from the system so that every platform can test them.
struct StrftimeDateItems {
    std::optional<std::u16string> picture;    // D_FMT as a date picture, e.g. "dd.MM.yyyy"
    std::optional<std::u16string> separator;  // the text between its first two fields
};
StrftimeDateItems DateItemsFromStrftime(std::u16string_view dateFormat);

struct StrftimeTimeItems {
    std::optional<std::u16string> separator;  // the text between the hour and the minute
    std::optional<std::u16string> hourLeadingZero;
    std::optional<std::u16string> clock24;
    std::optional<std::u16string> designatorInFront;
};
// `twelveHourFormat` (T_FMT_AMPM) stands in for a "%r" in `timeFormat` (T_FMT).
StrftimeTimeItems TimeItemsFromStrftime(std::u16string_view timeFormat,
                                        std::u16string_view twelveHourFormat);

}  // namespace kalvon::platform
