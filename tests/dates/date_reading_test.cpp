/*
 * Reads date and time text into TDateTime values through TryTextToDate and TextToDate, passing
 * 2016 as the current year. Small functions derive locale settings from UnitedStates(), and
 * table-driven suites pair each text with its settings and the expected value or none. Further
 * tests cover date order, two-digit years, day names, designators in other scripts, era tables and
 * failed reads. A round trip writes random values with PreviewDateFormat in six locales and reads
 * them back cut to the second.
 */
#include <cmath>
#include <optional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "core/utf.h"
#include "dates/date_text.h"
#include "dates/dates_test_support.h"
#include "dates/errors.h"
#include "platform/case_folding.h"

namespace kalvon {
namespace {

// Every reading here happens "in" 2016, the year of the documented examples.
constexpr int ThisYear = 2016;

using testing_support::At;
using testing_support::UnitedStates;

// Builds a value with no date, for texts that hold a time only.
TDateTime TimeOnly(int h, int mi, int s = 0, int ms = 0) {
    return MakeTime(static_cast<std::uint16_t>(h), static_cast<std::uint16_t>(mi),
                    static_cast<std::uint16_t>(s), static_cast<std::uint16_t>(ms));
}

// Day-month-year with '.' replacing the picture's '/', empty AM and PM strings, and a 24-hour
// short time.
TFormatSettings German() {
    TFormatSettings s = UnitedStates();
    s.DateSeparator = u'.';
    s.ShortDateFormat = u"dd/MM/yyyy";
    s.TimeAMString = u"";
    s.TimePMString = u"";
    s.ShortTimeFormat = u"HH:mm";
    return s;
}

TFormatSettings Iso() {
    TFormatSettings s = UnitedStates();
    s.DateSeparator = u'-';
    s.ShortDateFormat = u"yyyy/MM/dd";
    return s;
}

TFormatSettings TwoDigitYears() {
    TFormatSettings s = German();
    s.ShortDateFormat = u"dd/MM/yy";
    return s;
}

// Passing ThisYear makes two-number texts and two-digit years resolve against 2016. A refused text
// gives nullopt rather than the untouched 0.
std::optional<TDateTime> Read(std::string_view text, const TFormatSettings& settings,
                              const EraTable& eras = {}) {
    TDateTime value = 0;
    if (!TryTextToDate(U16(text), value, settings, ThisYear, eras)) return std::nullopt;
    return value;
}

struct ReadCase {
    const char* text;
    // A function pointer rather than settings lets each case in Values be a plain constant, and
    // every test builds fresh settings.
    TFormatSettings (*settings)();
    std::optional<TDateTime> expected;  // none: the text is no date
};

class TextToDateCases : public ::testing::TestWithParam<ReadCase> {};

TEST_P(TextToDateCases, ReadsTheText) {
    const ReadCase& c = GetParam();
    EXPECT_EQ(Read(c.text, c.settings()), c.expected) << "text \"" << c.text << "\"";
}

// Leading words and blanks around separators are passed over. Text after a complete time, such as
// " xyz", is ignored.
INSTANTIATE_TEST_SUITE_P(
    DatesAndTimes, TextToDateCases,
    ::testing::Values(
        ReadCase{"12/4/2016 09:05:03", UnitedStates, At(2016, 12, 4, 9, 5, 3)},
        ReadCase{"04.12.2016 09:05:03", German, At(2016, 12, 4, 9, 5, 3)},
        ReadCase{"2016-12-04 09:05:03", Iso, At(2016, 12, 4, 9, 5, 3)},
        ReadCase{"12/4/2016", UnitedStates, At(2016, 12, 4)},
        ReadCase{"12/4/2016 09:05:03.5", UnitedStates, At(2016, 12, 4, 9, 5, 3, 5)},
        ReadCase{"12/4/2016 9:05", UnitedStates, At(2016, 12, 4, 9, 5)},
        ReadCase{"12/4/2016 09:05:03 xyz", UnitedStates, At(2016, 12, 4, 9, 5, 3)},
        ReadCase{"Date: 12 / 4 / 2016  09 : 05", UnitedStates, At(2016, 12, 4, 9, 5)},
        // A lone digit at the very end is not taken for a time.
        ReadCase{"12/4/2016 9", UnitedStates, At(2016, 12, 4)},
        ReadCase{"12/4/2016 19", UnitedStates, At(2016, 12, 4, 19)},
        // Two numbers are a date of the current year, in the order of the picture.
        ReadCase{"14.12", German, At(2016, 12, 14)},
        ReadCase{"12/14", UnitedStates, At(2016, 12, 14)},
        // A number takes at most four significant digits; leading zeros do not count.
        ReadCase{"12/4/20161", UnitedStates, At(2016, 12, 4)},
        ReadCase{"12/4/0002016", UnitedStates, At(2016, 12, 4)},
        ReadCase{"1/1/0005", UnitedStates, At(5, 1, 1)},
        ReadCase{"10:06", UnitedStates, TimeOnly(10, 6)},
        ReadCase{"10:06:07.999", UnitedStates, TimeOnly(10, 6, 7, 999)},
        ReadCase{" 10 : 06 ", UnitedStates, TimeOnly(10, 6)}));

// With a designator the hour must lie from 1 to 12: "12:00 AM" reads as 0 and "12:00 PM" as 12,
// while "13:00 PM" and "0:30 AM" are refused.
INSTANTIATE_TEST_SUITE_P(
    Designators, TextToDateCases,
    ::testing::Values(
        ReadCase{"12:00 AM", UnitedStates, TimeOnly(0, 0)},
        ReadCase{"12:00 PM", UnitedStates, TimeOnly(12, 0)},
        ReadCase{"1:05 pm", UnitedStates, TimeOnly(13, 5)},
        ReadCase{"PM 1:05", UnitedStates, TimeOnly(13, 5)},
        ReadCase{"12/4/2016 1:05:00 PM", UnitedStates, At(2016, 12, 4, 13, 5)},
        ReadCase{"12/4/2016 PM 1:05:00", UnitedStates, At(2016, 12, 4, 13, 5)},
        ReadCase{"12/4/2016 x pm 1:05", UnitedStates, At(2016, 12, 4, 13, 5)},
        // Runs of blanks between the words before the time.
        ReadCase{"12/4/2016 x    pm   1:05", UnitedStates, At(2016, 12, 4, 13, 5)},
        ReadCase{"12/4/2016 x  y   1:05 pm", UnitedStates, At(2016, 12, 4, 13, 5)},
        ReadCase{"12/4/2016 x  y   1:05", UnitedStates, At(2016, 12, 4, 1, 5)},
        ReadCase{"12/4/2016 11:05 am", UnitedStates, At(2016, 12, 4, 11, 5)},
        // "AM" and "PM" are understood whatever the locale's designators.
        ReadCase{"04.12.2016 1:05 PM", German, At(2016, 12, 4, 13, 5)},
        ReadCase{"13:00 PM", UnitedStates, std::nullopt},
        ReadCase{"0:30 AM", UnitedStates, std::nullopt}));

// "12.4.2016" is refused because the United States separator is '/', and "04-Dec-2016" because
// month names are not read.
INSTANTIATE_TEST_SUITE_P(
    NotDates, TextToDateCases,
    ::testing::Values(
        ReadCase{"abc", UnitedStates, std::nullopt},
        ReadCase{"", UnitedStates, std::nullopt},
        ReadCase{"10:06 x", UnitedStates, std::nullopt},
        ReadCase{"24:00:00", UnitedStates, std::nullopt},
        ReadCase{"12/4/2016 10:60", UnitedStates, std::nullopt},
        ReadCase{"12/4/2016 10:", UnitedStates, std::nullopt},
        ReadCase{"13/4/2016", UnitedStates, std::nullopt},
        ReadCase{"2/30/2016", UnitedStates, std::nullopt},
        ReadCase{"0/1/2016", UnitedStates, std::nullopt},
        ReadCase{"1/1/0000", UnitedStates, std::nullopt},
        ReadCase{"12/4/", UnitedStates, std::nullopt},
        ReadCase{"12.4.2016", UnitedStates, std::nullopt},
        ReadCase{"04-Dec-2016", German, std::nullopt}));

TEST(TextToDate, DateOrderIsTheFirstDayMonthOrYearLetterOfTheShortDate) {
    struct {
        const char* picture;
        TDateTime expected;
    } const cases[] = {
        {"M/d/yyyy", At(2012, 10, 11)}, {"dd/MM/yyyy", At(2012, 11, 10)},
        {"yyyy/MM/dd", At(2010, 11, 12)}, {"ggg ee/MM/dd", At(2010, 11, 12)},
        {"'Day' d/M", At(2012, 11, 10)},  {"hh", At(2012, 10, 11)},
        {"", At(2012, 10, 11)},
    };
    // Worked case for "10/11/12": with M/d/yyyy it is October 11, 2012; with dd/MM/yyyy it is 10
    // November 2012; with yyyy/MM/dd the year 10 becomes 2010. The pictures "hh" and "" have no d,
    // M or y, and give month-day-year.
    for (const auto& c : cases) {
        TFormatSettings s = UnitedStates();
        s.ShortDateFormat = U16(c.picture);
        EXPECT_EQ(Read("10/11/12", s), c.expected) << "picture " << c.picture;
    }
}

TEST(TextToDate, TwoDigitYearsFallInTheHundredYearsAroundTheCurrentYear) {
    const TFormatSettings s = TwoDigitYears();
    // With 2016 as the current year, a two-digit year falls in 1966 to 2065: 66 gives 1966 and 65
    // gives 2065.
    EXPECT_EQ(Read("01.01.66", s), At(1966, 1, 1));
    EXPECT_EQ(Read("01.01.65", s), At(2065, 1, 1));
    EXPECT_EQ(Read("31.12.00", s), At(2000, 12, 31));
    EXPECT_EQ(Read("01.01.5", s), At(2005, 1, 1));
    // Three digits are a year as written.
    EXPECT_EQ(Read("01.01.065", s), At(65, 1, 1));

    TFormatSettings noWindow = s;
    noWindow.TwoDigitYearCenturyWindow = 0;
    // A window of 0 puts every two-digit year in the current century, so both 15 and 99 land in
    // the 2000s.
    EXPECT_EQ(Read("01.01.15", noWindow), At(2015, 1, 1));
    EXPECT_EQ(Read("01.01.99", noWindow), At(2099, 1, 1));
}

TEST(TextToDate, DayNamesInTheShortDateAreSkipped) {
    TFormatSettings s = UnitedStates();
    // After the date the day name's words are passed up to a designator; with none the
    // time is passed as well.
    s.ShortDateFormat = u"M/d/yyyy ddd";
    EXPECT_EQ(Read("12/4/2016 Sun 09:05:03", s), At(2016, 12, 4));
    // Here the "PM" after "Sun" stops the skip, so the time that follows is read with it.
    EXPECT_EQ(Read("12/4/2016 Sun PM 1:05", s), At(2016, 12, 4, 13, 5));
    // An empty designator stops at once, so the time after the day name is read.
    s.TimeAMString.clear();
    EXPECT_EQ(Read("12/4/2016 Sun 09:05:03", s), At(2016, 12, 4, 9, 5, 3));
    // A short time that begins with a digit makes the skip stop at the next number.
    s = UnitedStates();
    s.ShortDateFormat = u"M/d/yyyy dddd";
    s.ShortTimeFormat = u"0";
    EXPECT_EQ(Read("12/4/2016 Sunday 09:05:03", s), At(2016, 12, 4, 9, 5, 3));
}

TEST(TextToDate, DesignatorsIgnoreCaseOfNonLatinScripts) {
    TFormatSettings s = UnitedStates();
    s.TimeAMString = U16("πμ");
    s.TimePMString = U16("μμ");
    // Greek "ΜΜ" matches "μμ" and Cyrillic "пп" matches "ПП". The last text starts with the
    // designator and has no date, so it reads as the time alone.
    EXPECT_EQ(Read("12/4/2016 1:05 ΜΜ", s), At(2016, 12, 4, 13, 5));
    s.TimeAMString = U16("ДП");
    s.TimePMString = U16("ПП");
    EXPECT_EQ(Read("12/4/2016 1:05 пп", s), At(2016, 12, 4, 13, 5));
    s.TimeAMString = U16("vorm.");
    s.TimePMString = U16("NACHM.");
    EXPECT_EQ(Read("Nachm. 1:05", s), TimeOnly(13, 5));
}

TEST(TextToDate, EraYearsAreConvertedThroughTheEraTable) {
    TFormatSettings s = UnitedStates();
    const EraTable japanese{{{U16("令和"), 2019}, {U16("平成"), 1989}}, false};
    // The era name before the date picks the era; a shortened name finds it too.
    s.ShortDateFormat = u"ggg e/M/d";
    // Era year 28 of the era starting in 1989 is 1989 + 28 - 1 = 2016, and year 1 of the era
    // starting in 2019 is 2019.
    EXPECT_EQ(Read("平成 28/12/4", s, japanese), At(2016, 12, 4));
    EXPECT_EQ(Read("令 1/5/1", s, japanese), At(2019, 5, 1));
    // Without an era name the first era is used when the picture has era years.
    s.ShortDateFormat = u"ee/MM/dd";
    // With no era name, year 02 of the first table entry, which starts in 2019, is 2020.
    EXPECT_EQ(Read("02/12/04", s, japanese), At(2020, 12, 4));

    const EraTable korean{{{U16("단기"), 2333}}, true};
    s.ShortDateFormat = u"ggg e/M/d";
    // The era table's flag is true here: 4349 minus 2333 gives 2016, and the two-digit 49 reaches
    // 2016 as well.
    EXPECT_EQ(Read("단기 4349/12/4", s, korean), At(2016, 12, 4));
    EXPECT_EQ(Read("단기 49/12/4", s, korean), At(2016, 12, 4));
}

TEST(TextToDate, FailedReadLeavesTheResultAlone) {
    TDateTime value = 123.5;
    EXPECT_FALSE(TryTextToDate(u"abc", value, UnitedStates(), ThisYear, {}));
    // The second call uses the overload without a current year or era table. Neither failure may
    // write the result.
    EXPECT_FALSE(TryTextToDate(u"abc", value, UnitedStates()));
    EXPECT_EQ(value, 123.5);
}

TEST(TextToDate, ErrorNamesTheWholeTextInDoubledApostrophes) {
    try {
        TextToDate(u"abc", UnitedStates());
        FAIL() << "no error raised";
    } catch (const EConvertError& e) {
        // The message quotes the text between doubled apostrophes, as the expected string shows.
        EXPECT_EQ(Utf16ToUtf8(e.Message()), "''abc'' is not a valid date and time");
    }
    EXPECT_EQ(TextToDate(u"12/4/2016 09:05:03", UnitedStates()), At(2016, 12, 4, 9, 5, 3));
}

TEST(TextToDate, MonthNamesCannotBeReadBack) {
    TFormatSettings s = German();
    s.DateSeparator = u'-';
    s.ShortDateFormat = u"dd/MMM/yyyy";
    // The MMM picture writes "Dec", which the reader cannot take back, so the preview text of this
    // locale is refused.
    const std::u16string text = DateToText(PreviewDateFormat, At(2016, 12, 4, 9, 5, 3), s);
    EXPECT_EQ(Utf16ToUtf8(text), "04-Dec-2016 09:05:03");
    EXPECT_THROW(TextToDate(text, s), EConvertError);
}

// --- The round trip from preview text back to the value --------------------------------

struct RoundTripLocale {
    const char* name;
    TFormatSettings (*settings)();
};

TFormatSettings TwelveHourAfter() {
    TFormatSettings s = UnitedStates();
    s.LongTimeFormat = u"h:mm:ss AMPM";
    return s;
}

TFormatSettings TwelveHourBefore() {
    TFormatSettings s = UnitedStates();
    s.ShortDateFormat = u"d/M/yy";
    s.TimeAMString = U16("午前");
    s.TimePMString = U16("午後");
    s.LongTimeFormat = u"AMPM h:mm:ss";
    return s;
}

TFormatSettings DayMonthShortYear() {
    TFormatSettings s = UnitedStates();
    s.ShortDateFormat = u"d/M/yy";
    return s;
}

class RoundTrip : public ::testing::TestWithParam<RoundTripLocale> {};

// The expected read-back: the value rounded to the millisecond and cut to the second; a
// two-digit year comes back in the hundred years from 1966 to 2065.
TDateTime Expected(TDateTime value, bool twoDigitYear) {
    // Worked years for the two-digit case: 2065 gives (65 + 34) % 100 = 99, hence 2065; 2066 gives
    // 0, hence 1966; 1850 gives 84, hence 2050.
    DateTimeParts p = SplitDateTime(value);
    p.millisecond = 0;
    if (twoDigitYear) p.year = static_cast<std::uint16_t>(1966 + (p.year % 100 + 34) % 100);
    TDateTime result = 0;
    EXPECT_TRUE(TryMakeDateTime(p, result));
    return result;
}

TEST_P(RoundTrip, PreviewTextReadsBackAsTheValueCutToTheSecond) {
    const TFormatSettings s = GetParam().settings();
    // A short date picture without "yyy" writes only two year digits, so the read-back year is
    // expected in the 1966 to 2065 window.
    const bool twoDigitYear = s.ShortDateFormat.find(u"yyy") == std::u16string::npos;
    // A fixed seed makes every run draw the same 20000 values, so a failing text can be
    // reproduced.
    std::mt19937_64 random(20161204);
    std::uniform_real_distribution<double> anyValue(MinDateTime, MaxDateTime);
    for (int i = 0; i < 20000; ++i) {
        const TDateTime value = anyValue(random);
        if (YearPart(value) > 9999) continue;  // rounds up past the last millisecond
        const std::u16string text = DateToText(PreviewDateFormat, value, s);
        TDateTime back = 0;
        ASSERT_TRUE(TryTextToDate(text, back, s, ThisYear, {})) << Utf16ToUtf8(text);
        ASSERT_EQ(back, Expected(value, twoDigitYear)) << Utf16ToUtf8(text);
    }
}

// The lambda names each instance after its locale, so failures say which locale broke.
INSTANTIATE_TEST_SUITE_P(
    Locales, RoundTrip,
    ::testing::Values(RoundTripLocale{"MonthDayYear", UnitedStates},
                      RoundTripLocale{"DayMonthYear", German},
                      RoundTripLocale{"YearMonthDay", Iso},
                      RoundTripLocale{"ShortYear", DayMonthShortYear},
                      RoundTripLocale{"TwelveHourDesignatorAfter", TwelveHourAfter},
                      RoundTripLocale{"TwelveHourDesignatorBefore", TwelveHourBefore}),
    [](const ::testing::TestParamInfo<RoundTripLocale>& info) { return info.param.name; });

// --- Designator comparison of the platform --------------------------------------------

TEST(SameTextIgnoringCase, FoldsLatinGreekAndCyrillicLetters) {
    // The false cases show that accents are not removed ("a" against "ä"), a trailing blank
    // counts, and different letters stay different.
    struct {
        const char* a;
        const char* b;
        bool same;
    } const cases[] = {
        {"am", "AM", true},          {"nachm.", "NACHM.", true},
        {"ÄÖÜÉÑ", "äöüéñ", true},    {"ŁĘŻ", "łęż", true},
        {"ΠΜ", "πμ", true},          {"ΆΈΏ", "άέώ", true},
        {"ДП", "дп", true},          {"ЁЇЎ", "ёїў", true},
        {"am", "pm", false},         {"a", "ä", false},
        {"am", "am ", false},        {"ПП", "ДП", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::SameTextIgnoringCase(U16(c.a), U16(c.b)), c.same) << c.a << " / " << c.b;
    }
}

}  // namespace
}  // namespace kalvon
