#include "dates/locale_formats.h"

#include <cstddef>
#include <optional>

namespace kalvon {
namespace {

using platform::LocaleItems;
using platform::LocaleLanguage;
using Item = std::optional<std::u16string>;

// The system reads a text item into 256 characters with its terminator; a longer one is
// as good as missing.
constexpr std::size_t MaxItemLength = 255;

std::u16string TextOr(const Item& item, std::u16string_view fallback) {
    if (!item || item->size() > MaxItemLength) return std::u16string(fallback);
    return *item;
}

std::u16string NameOr(const Item& item, std::u16string_view fallback) {
    if (!item || item->empty() || item->size() > MaxItemLength) return std::u16string(fallback);
    return *item;
}

// A character item is read into two characters: an empty text gives the null character,
// which writes as nothing; a longer one takes the default.
char16_t CharacterOr(const Item& item, char16_t fallback) {
    if (!item || item->size() > 1) return fallback;
    return item->empty() ? u'\0' : item->front();
}

// Numeric items are texts; one that is no number counts as 0.
int NumberOr(const Item& item, int fallback) {
    if (!item) return fallback;
    std::u16string_view text = *item;
    while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.size() > 9) return 0;
    int value = 0;
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9') return 0;
        value = value * 10 + (c - u'0');
    }
    return negative ? -value : value;
}

constexpr char16_t ToLowerAscii(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

bool ContinuesWithIgnoringCase(std::u16string_view text, std::size_t pos,
                               std::u16string_view lowerWord) {
    if (text.size() - pos < lowerWord.size()) return false;
    for (std::size_t k = 0; k < lowerWord.size(); ++k) {
        if (ToLowerAscii(text[pos + k]) != lowerWord[k]) return false;
    }
    return true;
}

bool IsEraCalendar(int calendarType) { return calendarType >= 3 && calendarType <= 5; }

}  // namespace

std::u16string TranslateDatePicture(std::u16string_view picture, int calendarType,
                                    LocaleLanguage language, char16_t dateSeparator) {
    // Years of an era calendar are written as era years, era names at full length. Without
    // one, a Chinese, Japanese or Korean era name would only repeat the Gregorian era.
    const bool eraYears = IsEraCalendar(calendarType);
    const bool dropEraNames = !eraYears && language != LocaleLanguage::Other;
    // The separator becomes "/", which is written back as DateSeparator. Quoted text is
    // written as it stands, letters and separators alike. A separator that is itself a
    // quote character cannot quote anything in this picture.
    std::u16string result;
    char16_t quote = u'\0';
    std::size_t i = 0;
    while (i < picture.size()) {
        const char16_t c = picture[i];
        std::size_t taken = 1;
        if (quote != u'\0') {
            if (c == quote) quote = u'\0';
            result += c;
        } else if (c == dateSeparator) {
            result += u'/';
        } else if (c == u'\'' || c == u'"') {
            quote = c;
            result += c;
        } else if (eraYears && c >= 0xD800 && c <= 0xDBFF && i + 1 < picture.size()) {
            result.append(picture.substr(i, 2));
            taken = 2;
        } else if (eraYears && ContinuesWithIgnoringCase(picture, i, u"gg")) {
            result += u"ggg";
            taken = 2;
        } else if (eraYears && ContinuesWithIgnoringCase(picture, i, u"yyyy")) {
            result += u"eeee";
            taken = 4;
        } else if (eraYears && ContinuesWithIgnoringCase(picture, i, u"yy")) {
            result += u"ee";
            taken = 2;
        } else if (eraYears && (c == u'y' || c == u'Y')) {
            result += u'e';
        } else if (!(dropEraNames && (c == u'g' || c == u'G'))) {
            result += c;
        }
        i += taken;
    }
    return result;
}

TFormatSettings FormatSettingsFromLocale(const LocaleItems& items) {
    TFormatSettings s;
    const TFormatSettings defaults;

    s.DateSeparator = CharacterOr(items.dateSeparator, u'/');
    s.TimeSeparator = CharacterOr(items.timeSeparator, u':');
    s.DecimalSeparator = CharacterOr(items.decimalSeparator, u'.');

    const int calendarType = NumberOr(items.calendarType, 1);
    s.ShortDateFormat = TranslateDatePicture(TextOr(items.shortDatePicture, u"m/d/yy"),
                                             calendarType, items.language, s.DateSeparator);
    s.LongDateFormat = TranslateDatePicture(TextOr(items.longDatePicture, u"mmmm d, yyyy"),
                                            calendarType, items.language, s.DateSeparator);

    s.TimeAMString = TextOr(items.amDesignator, u"am");
    s.TimePMString = TextOr(items.pmDesignator, u"pm");

    const std::u16string hour = NumberOr(items.hourLeadingZero, 0) != 0 ? u"hh" : u"h";
    std::u16string front;
    std::u16string behind;
    if (NumberOr(items.clock24, 0) == 0) {
        if (NumberOr(items.designatorInFront, 0) != 0) {
            front = u"AMPM ";
        } else {
            behind = u" AMPM";
        }
    }
    s.ShortTimeFormat = front + hour + u":mm" + behind;
    s.LongTimeFormat = front + hour + u":mm:ss" + behind;

    for (std::size_t m = 0; m < 12; ++m) {
        s.ShortMonthNames[m] = NameOr(items.shortMonthNames[m], defaults.ShortMonthNames[m]);
        s.LongMonthNames[m] = NameOr(items.longMonthNames[m], defaults.LongMonthNames[m]);
    }
    for (std::size_t d = 0; d < 7; ++d) {
        s.ShortDayNames[d] = NameOr(items.shortDayNames[d], defaults.ShortDayNames[d]);
        s.LongDayNames[d] = NameOr(items.longDayNames[d], defaults.LongDayNames[d]);
    }
    s.TwoDigitYearCenturyWindow = 50;
    return s;
}

EraTable ErasFromLocale(const LocaleItems& items) {
    EraTable table;
    for (const platform::LocaleEra& era : items.eras) {
        if (table.eras.size() == 7) break;
        table.eras.push_back(Era{era.name, era.yearOffset});
    }
    table.koreanYears = items.language == LocaleLanguage::Korean;
    return table;
}

void LoadLocaleFormats() {
    const LocaleItems items = platform::ReadLocaleItems();
    LocaleFormats = FormatSettingsFromLocale(items);
    LocaleEras = ErasFromLocale(items);
}

void ReloadLocaleFormats() {
    platform::UseUserDefaultLocale();
    LoadLocaleFormats();
}

}  // namespace kalvon
