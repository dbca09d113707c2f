/*
 * Tests how a locale's items become format settings. Locale date pictures are translated into the
 * format syntax, with the locale's separator turned into '/' and era letters for era calendars.
 * Missing or oversized items take defaults, and the time formats are composed from three flags.
 * The tests also cover the era table, reading date and time items out of POSIX strftime formats,
 * and loading the real system locale into the global LocaleFormats and LocaleEras. Most results
 * are checked through a preview of one fixed Sunday morning.
 */
#include "dates/locale_formats.h"

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "core/utf.h"
#include "dates/date_text.h"
#include "support/scoped_environment.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <locale.h>
#endif

namespace kalvon {
namespace {

using platform::LocaleItems;
using platform::LocaleLanguage;

// The results are compared as UTF-8 so gtest prints them readably on failure.
std::string Utf8(const std::u16string& text) { return Utf16ToUtf8(text); }

// 2016-12-04 09:05:03.250. Its day and month differ and its hour is below 10, so the field order
// and zero padding show in every preview; the previews drop the 250 ms.
const TDateTime Sunday = MakeDate(2016, 12, 4) + MakeTime(9, 5, 3, 250);

// --- Picture translation ---------------------------------------------------------------

struct TranslationCase {
    const char* picture;
    int calendarType;
    LocaleLanguage language;
    char16_t separator;
    const char* expected;
};

class DatePictureTranslation : public ::testing::TestWithParam<TranslationCase> {};

// The translation takes the calendar type, language and separator of the locale and returns the
// picture in format syntax.
TEST_P(DatePictureTranslation, TranslatesThePicture) {
    const TranslationCase& c = GetParam();
    EXPECT_EQ(Utf8(TranslateDatePicture(U16(c.picture), c.calendarType, c.language, c.separator)),
              c.expected)
        << "picture " << c.picture;
}

// Every occurrence of the separator outside quotes becomes '/', the settings' date separator
// placeholder. An unclosed quote keeps the rest as it is. When the separator is itself the quote
// character, it is translated and not taken as a quote.
INSTANTIATE_TEST_SUITE_P(
    Rules, DatePictureTranslation,
    ::testing::Values(
        TranslationCase{"M/d/yyyy", 1, LocaleLanguage::Other, u'/', "M/d/yyyy"},
        TranslationCase{"dd.MM.yyyy", 1, LocaleLanguage::Other, u'.', "dd/MM/yyyy"},
        // Quoted text is written as the locale shows it, separators included.
        TranslationCase{"d.M.yyyy '.'", 1, LocaleLanguage::Other, u'.', "d/M/yyyy '.'"},
        TranslationCase{"d.M.yyyy\"'.\".'.'", 1, LocaleLanguage::Other, u'.',
                        "d/M/yyyy\"'.\"/'.'"},
        TranslationCase{"d.M.yyyy '.", 1, LocaleLanguage::Other, u'.', "d/M/yyyy '."},
        TranslationCase{"d'M'yyyy", 1, LocaleLanguage::Other, u'\'', "d/M/yyyy"},
        TranslationCase{"yyyy-MM-dd", 1, LocaleLanguage::Other, u'-', "yyyy/MM/dd"},
        TranslationCase{"gg yyyy/M/d", 1, LocaleLanguage::Other, u'/', "gg yyyy/M/d"},
        // Era calendars: era names at full length, era years in place of years.
        TranslationCase{"gg y/M/d", 3, LocaleLanguage::Japanese, u'/', "ggg e/M/d"},
        TranslationCase{"GGyyyy/MM/dd", 4, LocaleLanguage::Chinese, u'/', "ggg" "eeee/MM/dd"},
        TranslationCase{"yyyy yyy yy y Y", 5, LocaleLanguage::Korean, u'/', "eeee eee ee e e"},
        TranslationCase{"ggg", 3, LocaleLanguage::Japanese, u'/', "gggg"},
        TranslationCase{"y\xF0\xA0\x80\x80y", 3, LocaleLanguage::Japanese, u'/',
                        "e\xF0\xA0\x80\x80" "e"},
        TranslationCase{"yyyy/M/d", 3, LocaleLanguage::Other, u'/', "eeee/M/d"},
        // Quoted text in an era picture stays as written: no era year or era name there.
        TranslationCase{"gg y'y gg Y'/M/d", 3, LocaleLanguage::Japanese, u'/', "ggg e'y gg Y'/M/d"},
        TranslationCase{"yyyy\"yy/g\"M/d", 4, LocaleLanguage::Chinese, u'/', "eeee\"yy/g\"M/d"},
        TranslationCase{"y'year", 5, LocaleLanguage::Korean, u'/', "e'year"},
        TranslationCase{"y'M'd", 3, LocaleLanguage::Japanese, u'\'', "e/M/d"},
        // Chinese, Japanese and Korean pictures lose their era names otherwise.
        TranslationCase{"gg yyyy/M/d", 1, LocaleLanguage::Japanese, u'/', " yyyy/M/d"},
        TranslationCase{"Gg yyyy-M-d", 2, LocaleLanguage::Chinese, u'-', " yyyy/M/d"},
        TranslationCase{"g yyyy.M.d", 1, LocaleLanguage::Korean, u'.', " yyyy/M/d"},
        TranslationCase{"g yyyy.M.d 'g.G'", 1, LocaleLanguage::Japanese, u'.', " yyyy/M/d 'g.G'"}));

// --- From locale items to settings -----------------------------------------------------

TEST(FormatSettingsFromLocale, MissingItemsTakeTheirDefaults) {
    // With no items at all, every setting takes its default; the default date pictures are
    // lowercase.
    const TFormatSettings s = FormatSettingsFromLocale(LocaleItems{});
    EXPECT_EQ(s.DateSeparator, u'/');
    EXPECT_EQ(s.TimeSeparator, u':');
    EXPECT_EQ(s.DecimalSeparator, u'.');
    EXPECT_EQ(Utf8(s.ShortDateFormat), "m/d/yy");
    EXPECT_EQ(Utf8(s.LongDateFormat), "mmmm d, yyyy");
    EXPECT_EQ(Utf8(s.TimeAMString), "am");
    EXPECT_EQ(Utf8(s.TimePMString), "pm");
    EXPECT_EQ(Utf8(s.ShortTimeFormat), "h:mm AMPM");
    EXPECT_EQ(Utf8(s.LongTimeFormat), "h:mm:ss AMPM");
    EXPECT_EQ(Utf8(s.ShortMonthNames[0]), "Jan");
    EXPECT_EQ(Utf8(s.LongMonthNames[11]), "December");
    EXPECT_EQ(Utf8(s.ShortDayNames[0]), "Sun");
    EXPECT_EQ(Utf8(s.LongDayNames[6]), "Saturday");
    EXPECT_EQ(s.TwoDigitYearCenturyWindow, 50);
}

TEST(FormatSettingsFromLocale, CharacterItemsTakeOneCharacterOrTheDefault) {
    LocaleItems items;
    items.dateSeparator = u"";     // read, but empty: nothing is written for it
    items.timeSeparator = u"h.";   // too long for the character buffer
    items.decimalSeparator = u",";
    const TFormatSettings s = FormatSettingsFromLocale(items);
    // The empty text yields the null character, while the two-character text falls back to ':'.
    EXPECT_EQ(s.DateSeparator, u'\0');
    EXPECT_EQ(s.TimeSeparator, u':');
    EXPECT_EQ(s.DecimalSeparator, u',');
}

TEST(FormatSettingsFromLocale, TextItemsKeepEmptyTextButNamesDoNot) {
    LocaleItems items;
    items.amDesignator = u"";
    items.pmDesignator = std::u16string(256, u'x');  // longer than the 256-character buffer
    items.longMonthNames[0] = u"Januar";
    items.longMonthNames[1] = u"";
    items.shortDayNames[0] = u"So";
    const TFormatSettings s = FormatSettingsFromLocale(items);
    // Empty AM text is kept, but the pm text that is too long reverts to its default. An empty
    // month name gives the default English name.
    EXPECT_EQ(Utf8(s.TimeAMString), "");
    EXPECT_EQ(Utf8(s.TimePMString), "pm");
    EXPECT_EQ(Utf8(s.LongMonthNames[0]), "Januar");
    EXPECT_EQ(Utf8(s.LongMonthNames[1]), "February");
    EXPECT_EQ(Utf8(s.ShortDayNames[0]), "So");
}

TEST(FormatSettingsFromLocale, DatePicturesUseTheSeparatorTheSettingsEndUpWith) {
    LocaleItems items;
    items.shortDatePicture = u"dd.MM.yyyy";
    items.longDatePicture = u"dddd, d. MMMM yyyy";
    items.dateSeparator = u".";
    TFormatSettings s = FormatSettingsFromLocale(items);
    // The separator in the long date is translated too, so "d. MMMM" becomes "d/ MMMM".
    EXPECT_EQ(Utf8(s.ShortDateFormat), "dd/MM/yyyy");
    EXPECT_EQ(Utf8(s.LongDateFormat), "dddd, d/ MMMM yyyy");

    // A separator the settings cannot hold leaves the picture's own text as it is.
    items.dateSeparator = u". ";
    s = FormatSettingsFromLocale(items);
    EXPECT_EQ(s.DateSeparator, u'/');
    EXPECT_EQ(Utf8(s.ShortDateFormat), "dd.MM.yyyy");

    items.dateSeparator = u".";
    // The calendar type arrives as text and still switches the picture to era years and names.
    items.calendarType = u"3";
    items.shortDatePicture = u"gg y.M.d";
    EXPECT_EQ(Utf8(FormatSettingsFromLocale(items).ShortDateFormat), "ggg e/M/d");
}

TEST(FormatSettingsFromLocale, QuotedTextOfTheShortDateIsWrittenAndReadAsTheLocaleShowsIt) {
    LocaleItems items;
    items.shortDatePicture = U16("dd.MM.yyyy' \xD0\xB3.'");  // Russian: "04.12.2016 г."
    items.dateSeparator = u".";
    items.timeSeparator = u":";
    TFormatSettings s = FormatSettingsFromLocale(items);
    s.LongTimeFormat = u"hh:mm:ss";  // the window's override
    const std::u16string text = DateToText(PreviewDateFormat, Sunday, s);
    // The dots inside the quoted text stay dots, and the date separators print as the locale's
    // '.'.
    EXPECT_EQ(Utf8(text), "04.12.2016 \xD0\xB3. 09:05:03");
    TDateTime read = 0;
    // The text written with these settings reads back as the same date and time, without the
    // milliseconds the text dropped.
    ASSERT_TRUE(TryTextToDate(text, read, s, 2016, {}));
    EXPECT_EQ(read, MakeDate(2016, 12, 4) + MakeTime(9, 5, 3, 0));
}

struct TimeCase {
    const char* leadingZero;  // nullptr: missing
    const char* clock24;
    const char* designatorInFront;
    const char* shortTime;
    const char* longTime;
};

class TimeFormatComposition : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimeFormatComposition, ComposesShortAndLongTime) {
    const TimeCase& c = GetParam();
    // A null pointer in the table stands for an item the locale lacks.
    const auto item = [](const char* text) -> std::optional<std::u16string> {
        if (text == nullptr) return std::nullopt;
        return U16(text);
    };
    LocaleItems items;
    items.hourLeadingZero = item(c.leadingZero);
    items.clock24 = item(c.clock24);
    items.designatorInFront = item(c.designatorInFront);
    const TFormatSettings s = FormatSettingsFromLocale(items);
    EXPECT_EQ(Utf8(s.ShortTimeFormat), c.shortTime);
    EXPECT_EQ(Utf8(s.LongTimeFormat), c.longTime);
}

// A leading zero of 1 gives hh, clock24 of 1 drops AMPM, and designatorInFront of 1 puts AMPM
// first. Any nonzero number counts, as "2" shows, and missing items act as zeros.
INSTANTIATE_TEST_SUITE_P(
    Items, TimeFormatComposition,
    ::testing::Values(TimeCase{"1", "1", "0", "hh:mm", "hh:mm:ss"},
                      TimeCase{"0", "1", "1", "h:mm", "h:mm:ss"},
                      TimeCase{"0", "0", "0", "h:mm AMPM", "h:mm:ss AMPM"},
                      TimeCase{"1", "0", "0", "hh:mm AMPM", "hh:mm:ss AMPM"},
                      TimeCase{"0", "0", "1", "AMPM h:mm", "AMPM h:mm:ss"},
                      TimeCase{"2", "0", "2", "AMPM hh:mm", "AMPM hh:mm:ss"},
                      // A text that is no number counts as 0.
                      TimeCase{"x", "yes", "1", "AMPM h:mm", "AMPM h:mm:ss"},
                      TimeCase{nullptr, nullptr, nullptr, "h:mm AMPM", "h:mm:ss AMPM"}));

TEST(ErasFromLocale, KeepsUpToSevenErasAndTheKoreanRule) {
    LocaleItems items;
    // Nine eras are offered, but only the first seven are kept, in order; the seventh has the
    // offset 1900 + 6.
    for (int i = 0; i < 9; ++i) items.eras.push_back({u"era", 1900 + i});
    items.language = LocaleLanguage::Korean;
    const EraTable table = ErasFromLocale(items);
    ASSERT_EQ(table.eras.size(), 7u);
    EXPECT_EQ(table.eras[6].yearOffset, 1906);
    // The Korean year rule is set for the Korean language only; the default items leave it off.
    EXPECT_TRUE(table.koreanYears);
    EXPECT_FALSE(ErasFromLocale(LocaleItems{}).koreanYears);
}

// The previews of the documented locales: the locale's own short date, then the window's
// two-digit 24-hour time.
std::string PreviewOf(const LocaleItems& items) {
    // Overrides the long time as the window does, so only the short date comes from the locale.
    TFormatSettings s = FormatSettingsFromLocale(items);
    s.LongTimeFormat = u"hh:mm:ss";
    return Utf8(DateToText(PreviewDateFormat, Sunday, s));
}

TEST(FormatSettingsFromLocale, PreviewFollowsTheLocalePicture) {
    LocaleItems unitedStates;
    unitedStates.shortDatePicture = u"M/d/yyyy";
    unitedStates.dateSeparator = u"/";
    // M/d/yyyy pads nothing, so the US preview is 12/4/2016.
    EXPECT_EQ(PreviewOf(unitedStates), "12/4/2016 09:05:03");

    LocaleItems german;
    german.shortDatePicture = u"dd.MM.yyyy";
    german.dateSeparator = u".";
    EXPECT_EQ(PreviewOf(german), "04.12.2016 09:05:03");
    german.shortDatePicture = u"d.M.yyyy";
    EXPECT_EQ(PreviewOf(german), "4.12.2016 09:05:03");
}

// --- The POSIX locale's strftime formats ------------------------------------------------

struct StrftimeDateCase {
    const char* format;
    const char* picture;    // nullptr: no picture
    const char* separator;  // nullptr: no separator
};

class StrftimeDate : public ::testing::TestWithParam<StrftimeDateCase> {};

// Presence is checked apart from the value, so a found but empty separator, as for %d%m%Y, differs
// from one that is missing.
TEST_P(StrftimeDate, GivesPictureAndSeparator) {
    const StrftimeDateCase& c = GetParam();
    const platform::StrftimeDateItems items = platform::DateItemsFromStrftime(U16(c.format));
    ASSERT_EQ(items.picture.has_value(), c.picture != nullptr) << c.format;
    if (c.picture != nullptr) {
        EXPECT_EQ(Utf8(*items.picture), c.picture) << c.format;
    }
    ASSERT_EQ(items.separator.has_value(), c.separator != nullptr) << c.format;
    if (c.separator != nullptr) {
        EXPECT_EQ(Utf8(*items.separator), c.separator) << c.format;
    }
}

// %D and %F expand to their parts. The "-" flag and %e drop the padding, and the E modifier is
// ignored. The separator is the text between the first two fields. %j, which has no picture
// letter, loses the picture but still gives a separator, and a single field gives no separator.
INSTANTIATE_TEST_SUITE_P(
    Formats, StrftimeDate,
    ::testing::Values(
        StrftimeDateCase{"%d.%m.%Y", "dd.MM.yyyy", "."},
        StrftimeDateCase{"%m/%d/%y", "MM/dd/yy", "/"},
        StrftimeDateCase{"%D", "MM/dd/yy", "/"},
        StrftimeDateCase{"%F", "yyyy-MM-dd", "-"},
        StrftimeDateCase{"%-d.%-m.%Y", "d.M.yyyy", "."},
        StrftimeDateCase{"%e/%m/%Ey", "d/MM/yy", "/"},
        StrftimeDateCase{"%Y. %m. %d.", "yyyy. MM. dd.", ". "},
        StrftimeDateCase{"%d%m%Y", "ddMMyyyy", ""},
        StrftimeDateCase{"%a %d %b %Y", "ddd dd MMM yyyy", " "},
        StrftimeDateCase{"%Y\xE5\xB9\xB4%m\xE6\x9C\x88%d\xE6\x97\xA5",
                         "yyyy\xE5\xB9\xB4MM\xE6\x9C\x88" "dd\xE6\x97\xA5", "\xE5\xB9\xB4"},
        // Letters and quotes of the locale's text stay literal.
        StrftimeDateCase{"%d de %B de %Y", "dd \"de\" MMMM \"de\" yyyy", " de "},
        StrftimeDateCase{"'%y-%m-%d\"", "\"'\"yy-MM-dd'\"'", "-"},
        StrftimeDateCase{"%Y", "yyyy", nullptr},
        StrftimeDateCase{"%j/%Y", nullptr, "/"},
        StrftimeDateCase{"", nullptr, nullptr}));

struct StrftimeTimeCase {
    const char* format;
    const char* twelveHour;
    const char* separator;
    const char* leadingZero;
    const char* clock24;
    const char* inFront;
};

class StrftimeTime : public ::testing::TestWithParam<StrftimeTimeCase> {};

TEST_P(StrftimeTime, GivesTimeItems) {
    const StrftimeTimeCase& c = GetParam();
    // The second argument is the locale's 12-hour format, which is read where the format is %r.
    const platform::StrftimeTimeItems items =
        platform::TimeItemsFromStrftime(U16(c.format), U16(c.twelveHour));
    const auto text = [](const std::optional<std::u16string>& item) {
        return item ? Utf8(*item) : std::string("(none)");
    };
    EXPECT_EQ(text(items.separator), c.separator) << c.format;
    EXPECT_EQ(text(items.hourLeadingZero), c.leadingZero) << c.format;
    EXPECT_EQ(text(items.clock24), c.clock24) << c.format;
    EXPECT_EQ(text(items.designatorInFront), c.inFront) << c.format;
}

// %k pads with a space, so its leading zero is 0. %r follows the 12-hour format given and, when
// that is empty or %r itself, falls back to 1, 0, 0. A format with no second field gives no
// separator but still sets the flags.
INSTANTIATE_TEST_SUITE_P(
    Formats, StrftimeTime,
    ::testing::Values(
        StrftimeTimeCase{"%H:%M:%S", "", ":", "1", "1", "0"},
        StrftimeTimeCase{"%T", "", ":", "1", "1", "0"},
        StrftimeTimeCase{"%H.%M.%S", "", ".", "1", "1", "0"},
        StrftimeTimeCase{"%k:%M", "", ":", "0", "1", "0"},
        StrftimeTimeCase{"%r", "%I:%M:%S %p", ":", "1", "0", "0"},
        StrftimeTimeCase{"%r", "%p %l:%M:%S", ":", "0", "0", "1"},
        StrftimeTimeCase{"%r", "", ":", "1", "0", "0"},
        StrftimeTimeCase{"%r", "%r", ":", "1", "0", "0"},
        StrftimeTimeCase{"%-I:%M %p", "", ":", "0", "0", "0"},
        StrftimeTimeCase{"%Hh%M", "", "h", "1", "1", "0"},
        StrftimeTimeCase{"%H", "", "(none)", "1", "1", "0"},
        StrftimeTimeCase{"", "", "(none)", "(none)", "(none)", "(none)"}));

// --- Loading the system's locale --------------------------------------------------------

// Keeps the global records as they were around tests that load the locale.
class LoadingTheLocale : public ::testing::Test {
protected:
    // LoadLocaleFormats overwrites both global records, so they are saved before each test and
    // restored after it.
    void SetUp() override {
        savedFormats_ = LocaleFormats;
        savedEras_ = LocaleEras;
    }
    void TearDown() override {
        LocaleFormats = savedFormats_;
        LocaleEras = savedEras_;
    }

    // Loads the named locale; false when this system does not have it.
    bool Load(const char* posixName, unsigned windowsLanguage) {
#ifdef _WIN32
        (void)posixName;
        // The thread locale is switched only around the load and is put back afterwards.
        const LCID saved = ::GetThreadLocale();
        if (!::SetThreadLocale(MAKELCID(windowsLanguage, SORT_DEFAULT))) return false;
        LoadLocaleFormats();
        ::SetThreadLocale(saved);
        return true;
#else
        (void)windowsLanguage;
        // Probes for the locale first, because loading one that is not installed silently gives
        // the C locale's formats, as the last test shows.
        const locale_t probe = ::newlocale(LC_ALL_MASK, posixName, static_cast<locale_t>(nullptr));
        if (probe == static_cast<locale_t>(nullptr)) return false;
        ::freelocale(probe);
        // The locale environment holds only for the load and is restored when the object leaves
        // scope.
        const testing::ScopedLocaleEnvironment environment(posixName);
        LoadLocaleFormats();
        return true;
#endif
    }

    std::string Preview() {
        // Works on a copy, so LocaleFormats keeps the long time the locale gave.
        TFormatSettings s = LocaleFormats;
        s.LongTimeFormat = u"hh:mm:ss";
        return Utf8(DateToText(PreviewDateFormat, Sunday, s));
    }

private:
    TFormatSettings savedFormats_;
    EraTable savedEras_;
};

TEST_F(LoadingTheLocale, EnglishUnitedStates) {
    ASSERT_TRUE(Load("en_US.UTF-8", 0x0409)) << "en_US.UTF-8 is not installed (bash scripts/setup.sh makes it)";
#ifdef _WIN32
    EXPECT_EQ(Preview(), "12/4/2016 09:05:03");
    EXPECT_EQ(Utf8(LocaleFormats.LongTimeFormat), "h:mm:ss AMPM");
#else
    // glibc pads the month and day and uses %I, while Windows gives M/d/yyyy and h.
    EXPECT_EQ(Preview(), "12/04/2016 09:05:03");  // glibc's %m/%d/%Y
    EXPECT_EQ(Utf8(LocaleFormats.LongTimeFormat), "hh:mm:ss AMPM");
#endif
    EXPECT_EQ(LocaleFormats.DateSeparator, u'/');
    EXPECT_EQ(LocaleFormats.TimeSeparator, u':');
    EXPECT_EQ(LocaleFormats.DecimalSeparator, u'.');
    EXPECT_EQ(Utf8(LocaleFormats.TimeAMString), "AM");
    EXPECT_EQ(Utf8(LocaleFormats.TimePMString), "PM");
    EXPECT_EQ(Utf8(LocaleFormats.LongMonthNames[11]), "December");
    EXPECT_EQ(Utf8(LocaleFormats.ShortDayNames[0]), "Sun");
    EXPECT_EQ(LocaleFormats.TwoDigitYearCenturyWindow, 50);
    // Before the window's override the locale's own 12-hour clock is in force.
    const std::string afternoon = Utf8(DateToText(u"tt", MakeTime(13, 5, 0, 0), LocaleFormats));
#ifdef _WIN32
    EXPECT_EQ(afternoon, "1:05:00 PM");
#else
    EXPECT_EQ(afternoon, "01:05:00 PM");
#endif
    // What the locale writes it reads back.
    EXPECT_EQ(TextToDate(U16(Preview()), LocaleFormats), MakeDate(2016, 12, 4) + MakeTime(9, 5, 3, 0));
}

TEST_F(LoadingTheLocale, German) {
    ASSERT_TRUE(Load("de_DE.UTF-8", 0x0407)) << "de_DE.UTF-8 is not installed (bash scripts/setup.sh makes it)";
#ifdef _WIN32
    EXPECT_EQ(Preview(), "4.12.2016 09:05:03");  // Wine's d.M.yyyy
#else
    EXPECT_EQ(Preview(), "04.12.2016 09:05:03");  // glibc's %d.%m.%Y
#endif
    EXPECT_EQ(LocaleFormats.DateSeparator, u'.');
    EXPECT_EQ(LocaleFormats.TimeSeparator, u':');
    EXPECT_EQ(LocaleFormats.DecimalSeparator, u',');
    // 24 hours, so no AMPM, and ',' as the decimal separator.
    EXPECT_EQ(Utf8(LocaleFormats.LongTimeFormat), "hh:mm:ss");
    EXPECT_EQ(Utf8(LocaleFormats.LongMonthNames[2]), "M\xC3\xA4rz");
    EXPECT_EQ(Utf8(LocaleFormats.LongDayNames[0]), "Sonntag");
    EXPECT_EQ(TextToDate(U16(Preview()), LocaleFormats), MakeDate(2016, 12, 4) + MakeTime(9, 5, 3, 0));
}

#ifndef _WIN32
TEST_F(LoadingTheLocale, CLocale) {
    // C's %D gives MM/dd/yy, hence the two-digit year 16 in the preview.
    ASSERT_TRUE(Load("C", 0));
    EXPECT_EQ(Utf8(LocaleFormats.ShortDateFormat), "MM/dd/yy");
    EXPECT_EQ(LocaleFormats.DateSeparator, u'/');
    EXPECT_EQ(Utf8(LocaleFormats.LongTimeFormat), "hh:mm:ss");
    EXPECT_EQ(Utf8(LocaleFormats.ShortTimeFormat), "hh:mm");
    EXPECT_EQ(Utf8(LocaleFormats.TimeAMString), "AM");
    EXPECT_EQ(Utf8(LocaleFormats.LongMonthNames[0]), "January");
    EXPECT_EQ(Preview(), "12/04/16 09:05:03");
}

// CP1255 holds a letter back for a point that may follow: the texts keep their last letter.
TEST_F(LoadingTheLocale, YiddishInCp1255KeepsTheLastLetterOfEachName) {
    ASSERT_TRUE(Load("yi_US.CP1255", 0)) << "yi_US.CP1255 is missing: bash scripts/setup.sh makes it";
    // "יאַנואַר", the alef with its patah joined into one character as the set reads them.
    EXPECT_EQ(LocaleFormats.LongMonthNames[0], u"\u05d9\ufb2e\u05e0\u05d5\ufb2e\u05e8");
    EXPECT_EQ(LocaleFormats.LongDayNames[0], u"\u05d6\u05d5\u05e0\u05d8\u05d9\u05e7");  // "זונטיק"
    EXPECT_EQ(LocaleFormats.LongMonthNames[4], u"\u05de\u05d9\u05d9");                       // "מיי"
}

TEST_F(LoadingTheLocale, ALocaleThatIsNotInstalledReadsAsC) {
    {
        // Load is not used here, since its probe would return false for this name; the environment
        // is set directly.
        const testing::ScopedLocaleEnvironment environment("xx_NOWHERE.UTF-8");
        LoadLocaleFormats();
    }
    // The results match the C locale test above.
    EXPECT_EQ(Utf8(LocaleFormats.ShortDateFormat), "MM/dd/yy");
    EXPECT_EQ(Utf8(LocaleFormats.LongTimeFormat), "hh:mm:ss");
}
#endif

}  // namespace
}  // namespace kalvon
