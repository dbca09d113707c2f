#include "dates/date_text.h"

#include <string>

#include <gtest/gtest.h>

#include "core/utf.h"
#include "dates/dates_test_support.h"

namespace kalvon {
namespace {

using testing_support::At;
using testing_support::UnitedStates;

std::string Write(std::string_view format, TDateTime value,
                  const TFormatSettings& settings = UnitedStates()) {
    return Utf16ToUtf8(DateToText(U16(format), value, settings));
}

// A Sunday morning and a Sunday afternoon with every field distinct.
const TDateTime Morning = At(2016, 12, 4, 9, 5, 3, 250);
const TDateTime Afternoon = At(2016, 12, 4, 13, 5, 0, 5);

TEST(DateToText, PreviewFormatWritesShortDateAndTwentyFourHourTime) {
    EXPECT_EQ(Write("ddddd tt", Morning), "12/4/2016 09:05:03");
    EXPECT_EQ(Write("ddddd tt", Afternoon), "12/4/2016 13:05:00");
}

TEST(DateToText, LocaleSeparatorsReplaceTheSlashAndColon) {
    TFormatSettings german = UnitedStates();
    german.ShortDateFormat = u"dd/MM/yyyy";  // the locale's dd.MM.yyyy after translation
    german.DateSeparator = u'.';
    EXPECT_EQ(Write("ddddd tt", Morning, german), "04.12.2016 09:05:03");

    TFormatSettings noSeparators = UnitedStates();
    noSeparators.DateSeparator = u'\0';
    noSeparators.TimeSeparator = u'\0';
    EXPECT_EQ(Write("yyyy/mm/dd hh:nn", Morning, noSeparators), "20161204 0905");
}

TEST(DateToText, MillisecondsAreDroppedUnlessTheyRoundToTheNextDay) {
    EXPECT_EQ(Write("ddddd tt", At(2016, 12, 4, 10, 6, 5, 999)), "12/4/2016 10:06:05");
    const TDateTime almostMidnight = At(2016, 12, 4) + 86399999.6 / 86400000.0;
    EXPECT_EQ(Write("ddddd tt", almostMidnight), "12/5/2016 00:00:00");
    EXPECT_EQ(Write("dddd", almostMidnight), "Monday");
}

TEST(DateToText, ValuesBeforeTheEpochUseTheAbsoluteTimeOfDay) {
    EXPECT_EQ(Write("yyyy-mm-dd hh:nn", -1.25), "1899-12-29 06:00");
    EXPECT_EQ(Write("yyyy-mm-dd hh:nn", -0.25), "1899-12-30 06:00");
}

TEST(DateToText, YearsOfTenThousandAndMoreKeepAllDigits) {
    const TDateTime pastEnd = AddHours(At(9999, 12, 31, 23), 1);
    EXPECT_EQ(Write("yyyy-mm-dd yy", pastEnd), "10000-01-01 00");
}

struct FormatCase {
    const char* format;
    TDateTime value;
    const char* expected;
};

class DateToTextTokens : public ::testing::TestWithParam<FormatCase> {};

TEST_P(DateToTextTokens, WritesTheToken) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(Write(c.format, c.value), c.expected) << "format " << c.format;
}

INSTANTIATE_TEST_SUITE_P(
    Counts, DateToTextTokens,
    ::testing::Values(
        FormatCase{"d dd ddd dddd", Morning, "4 04 Sun Sunday"},
        FormatCase{"m mm mmm mmmm mmmmm", At(2016, 3, 7), "3 03 Mar March March"},
        FormatCase{"y yy yyy yyyy yyyyy", Morning, "16 16 2016 2016 2016"},
        FormatCase{"y yyy", At(5, 1, 1), "05 0005"},
        FormatCase{"h hh hhh", Morning, "9 09 09"},
        FormatCase{"n nn nnn", Morning, "5 05 05"},
        FormatCase{"s ss sss", Morning, "3 03 03"},
        FormatCase{"z zz zzz zzzz", Morning, "250 250 250 250"},
        FormatCase{"z zz zzz zzzz", Afternoon, "5 05 005 005"},
        // The kind ignores case but a count needs exactly equal characters.
        FormatCase{"D DD YYYY", Morning, "4 04 2016"},
        FormatCase{"dD Mm", Morning, "44 1212"},
        FormatCase{"aaa aaaa AAAA", Morning, "Sun Sunday Sunday"}));

INSTANTIATE_TEST_SUITE_P(
    MinutesAfterHours, DateToTextTokens,
    ::testing::Values(
        FormatCase{"h:m", Morning, "9:5"},
        FormatCase{"hh:mm", Morning, "09:05"},
        FormatCase{"hh 'x' mm", Morning, "09 x 05"},
        FormatCase{"hmm", Morning, "905"},
        // Only the m right after an hour is a minute; a later one is a month again.
        FormatCase{"h:m:m", Morning, "9:5:12"},
        FormatCase{"h d m", Morning, "9 4 12"},
        FormatCase{"m h", Morning, "12 9"}));

INSTANTIATE_TEST_SUITE_P(
    TwelveHourClock, DateToTextTokens,
    ::testing::Values(
        FormatCase{"h:nn am/pm", Afternoon, "1:05 pm"},
        FormatCase{"h:nn Am/pM", Afternoon, "1:05 pM"},
        FormatCase{"h:nn AM/PM", At(2016, 12, 4, 0, 30), "12:30 AM"},
        FormatCase{"h:nn AM/PM", At(2016, 12, 4, 12, 0), "12:00 PM"},
        FormatCase{"h:nn a/p", Afternoon, "1:05 p"},
        FormatCase{"h:nn A/P", Morning, "9:05 A"},
        FormatCase{"h:nn ampm", Afternoon, "1:05 PM"},
        FormatCase{"h:nn ampm", Morning, "9:05 AM"},
        FormatCase{"ampm h:nn", Afternoon, "PM 1:05"},
        FormatCase{"hh:nn AMPM", At(2016, 12, 4, 23, 0), "11:00 PM"},
        // The look-ahead stops at the next hour and skips quoted text.
        FormatCase{"h h am/pm", Afternoon, "13 1 pm"},
        FormatCase{"h 'am/pm' h", Afternoon, "13 am/pm 13"},
        FormatCase{"h \"a\" am/pm", Afternoon, "1 a pm"},
        // The first "a" ahead decides, even when it is not a designator.
        FormatCase{"h:nn aaaa am/pm", Afternoon, "13:05 Sunday pm"},
        FormatCase{"h:nn x", Afternoon, "13:05 x"},
        FormatCase{"a ab ap", Afternoon, "a ab ap"}));

INSTANTIATE_TEST_SUITE_P(
    LiteralText, DateToTextTokens,
    ::testing::Values(
        FormatCase{"'d/m' d", Morning, "d/m 4"},
        FormatCase{"\"it's\" d", Morning, "it's 4"},
        FormatCase{"d 'open", Morning, "4 open"},
        FormatCase{"d-x_B!", Morning, "4-x_B!"},
        FormatCase{"d\xF0\x9F\x98\x80" "d", Morning, "4\xF0\x9F\x98\x80" "4"},
        FormatCase{"", Morning, ""}));

// Tokens that use one character of a run leave the rest of it to the tokens that follow.
INSTANTIATE_TEST_SUITE_P(
    RunsOfOneCharacter, DateToTextTokens,
    ::testing::Values(
        FormatCase{"d//m::y", Morning, "4//12::16"},
        FormatCase{"aaaaaaa", Morning, "SundaySun"},
        FormatCase{"aaaaa", Morning, "Sundaya"},
        FormatCase{"'''d", Morning, "d"},
        FormatCase{"xxd", Morning, "xx4"}));

TEST(DateToText, NestedFormatsUseTheSettings) {
    const TFormatSettings s = UnitedStates();
    EXPECT_EQ(Write("ddddd", Morning, s), "12/4/2016");
    EXPECT_EQ(Write("dddddd", Morning, s), "Sunday, December 4, 2016");
    EXPECT_EQ(Write("ddddddd", Morning, s), "Sunday, December 4, 2016");
    EXPECT_EQ(Write("t", Afternoon, s), "1:05 PM");
    EXPECT_EQ(Write("tt", Afternoon, s), "13:05:00");
    EXPECT_EQ(Write("c", Morning, s), "12/4/2016 09:05:03");
    EXPECT_EQ(Write("c", At(2016, 12, 4, 0, 0, 0, 500), s), "12/4/2016");
}

TEST(DateToText, TwelveHourLocaleLongTimeBeforeTheOverride) {
    TFormatSettings s = UnitedStates();
    s.LongTimeFormat = u"h:mm:ss AMPM";
    EXPECT_EQ(Write("ddddd tt", Afternoon, s), "12/4/2016 1:05:00 PM");
    s.LongTimeFormat = u"AMPM hh:mm:ss";
    EXPECT_EQ(Write("tt", Afternoon, s), "PM 01:05:00");
}

TEST(DateToText, NestedFormatsStopAtTheSecondLevel) {
    TFormatSettings s = UnitedStates();
    s.ShortDateFormat = u"M/d/yyyy [ddddd|dddddd|t|tt|c]";
    // A "c" inside a nested format still writes its blank when the time is not midnight.
    EXPECT_EQ(Write("ddddd", Morning, s), "12/4/2016 [|||| ]");
    EXPECT_EQ(Write("ddddd", At(2016, 12, 4), s), "12/4/2016 [||||]");
}

TEST(DateToText, EachLevelKeepsItsOwnTwelveHourMemory) {
    TFormatSettings s = UnitedStates();
    s.ShortTimeFormat = u"h:mm";
    // The designator of the outer level does not reach the hour of the nested one...
    EXPECT_EQ(Write("am/pm t", Afternoon, s), "pm 13:05");
    EXPECT_EQ(Write("t am/pm", Afternoon, s), "13:05 pm");
    // ...and a nested designator does not reach the outer hour.
    s.ShortTimeFormat = u"ampm";
    EXPECT_EQ(Write("t h", Afternoon, s), "PM 13");
}

TEST(DateToText, EraYearOfALocaleWithoutEraCalendarIsTheGregorianYear) {
    // Neither the test locale nor the environment's has an era calendar.
    EXPECT_EQ(Write("ee eee", Morning), "16 2016");
    EXPECT_EQ(Write("e", At(2005, 1, 1)), "5");
}

}  // namespace
}  // namespace kalvon
