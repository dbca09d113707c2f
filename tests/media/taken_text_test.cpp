/*
 * Checks the parsers that turn taken-date text and numbers into clock values: EXIF date-time text,
 * sub-second digits, UTC offsets, ISO 8601 text, and Unix seconds read as UTC. Each test passes
 * text or a number straight to one parser and compares the result with a ClockTime, a count or
 * nullopt, where nullopt means the parser rejected the input.
 */
#include <gtest/gtest.h>

#include "media/taken_text.h"

namespace kalvon::media {
namespace {

// One parameter: the text, and the clock expected from it, or nullopt when the text must be
// rejected.
struct ExifTextCase {
    const char* text;
    std::optional<ClockTime> expected;
};

class ExifDateText : public ::testing::TestWithParam<ExifTextCase> {};

TEST_P(ExifDateText, ReadsOnlyWholeValidDates) {
    const auto& c = GetParam();
    // The view is one character longer than the C string, so it takes in the terminating NUL the
    // way EXIF ASCII values carry one; "2021:03:04 05:06:07" arrives as 20 characters, and the
    // parser must accept the NUL.
    EXPECT_EQ(ParseExifDateTime(std::string_view(c.text, std::char_traits<char>::length(c.text) + 1)), c.expected)
        << c.text;
}

// Covers both separator styles, the leap day of 2020 against 2019, padding spaces, each field just
// past its range, missing seconds, mixed separators and a sign inside a digit field.
INSTANTIATE_TEST_SUITE_P(
    Texts, ExifDateText,
    ::testing::Values(
        ExifTextCase{"2021:03:04 05:06:07", ClockTime{2021, 3, 4, 5, 6, 7}},
        ExifTextCase{"2021-03-04T05:06:07", ClockTime{2021, 3, 4, 5, 6, 7}},
        ExifTextCase{"2020:02:29 23:59:59", ClockTime{2020, 2, 29, 23, 59, 59}},
        ExifTextCase{"  2021:03:04 05:06:07  ", ClockTime{2021, 3, 4, 5, 6, 7}},
        // Blank and zero dates are how cameras without a clock say "no date".
        ExifTextCase{"0000:00:00 00:00:00", std::nullopt},
        ExifTextCase{"    :  :     :  :  ", std::nullopt},
        ExifTextCase{"", std::nullopt},
        ExifTextCase{"2021:00:10 10:00:00", std::nullopt},
        ExifTextCase{"2019:02:29 10:00:00", std::nullopt},
        ExifTextCase{"2021:04:31 10:00:00", std::nullopt},
        ExifTextCase{"2021:03:04 24:00:00", std::nullopt},
        ExifTextCase{"2021:03:04 05:60:00", std::nullopt},
        ExifTextCase{"2021:03:04 05:06:60", std::nullopt},
        ExifTextCase{"2021:03:04 05:06", std::nullopt},
        ExifTextCase{"2021:03-04 05:06:07", std::nullopt},
        ExifTextCase{"2021:03:04 05-06-07", std::nullopt},
        ExifTextCase{"2021:03:+4 05:06:07", std::nullopt}));

TEST(SubSecondText, IsTheDigitsOfAFraction) {
    EXPECT_EQ(ParseSubSeconds("123"), 123000000u);
    // The digits are a fraction, not a count: "05" is 0.05 s and "5" is 0.5 s.
    EXPECT_EQ(ParseSubSeconds("05"), 50000000u);
    EXPECT_EQ(ParseSubSeconds("5 \0"), 500000000u);
    EXPECT_EQ(ParseSubSeconds("1234567891"), 123456789u);  // past the nanosecond: dropped
    EXPECT_EQ(ParseSubSeconds("  "), std::nullopt);
    EXPECT_EQ(ParseSubSeconds("12a"), std::nullopt);
    EXPECT_EQ(ParseSubSeconds("-1"), std::nullopt);
}

TEST(OffsetText, IsMinutesEastOfUtc) {
    // A sign is required ("02:00" fails), the colon and the minutes are optional, Z means zero,
    // minutes stop at 59, and a seconds part is rejected.
    EXPECT_EQ(ParseUtcOffset("+02:00"), 120);
    EXPECT_EQ(ParseUtcOffset("-05:30"), -330);
    EXPECT_EQ(ParseUtcOffset("+0545"), 345);
    EXPECT_EQ(ParseUtcOffset("-03"), -180);
    EXPECT_EQ(ParseUtcOffset("Z"), 0);
    EXPECT_EQ(ParseUtcOffset("+00:00\0"), 0);
    EXPECT_EQ(ParseUtcOffset("   :  "), std::nullopt);
    EXPECT_EQ(ParseUtcOffset("02:00"), std::nullopt);
    EXPECT_EQ(ParseUtcOffset("+19:00"), std::nullopt);
    EXPECT_EQ(ParseUtcOffset("+02:60"), std::nullopt);
    EXPECT_EQ(ParseUtcOffset("+02:00:00"), std::nullopt);
}

TEST(IsoDateText, TakesFractionAndOffsetWhereGiven) {
    // A fraction such as .25 becomes 250000000 ns, an absent offset stays nullopt, and trailing
    // text, a bare dot or EXIF-style colons reject the whole text.
    const auto apple = ParseIso8601("2022-07-08T09:10:11+0200");
    ASSERT_TRUE(apple);
    EXPECT_EQ(apple->clock, (ClockTime{2022, 7, 8, 9, 10, 11}));
    EXPECT_EQ(apple->nanoseconds, std::nullopt);
    EXPECT_EQ(apple->utcOffsetMinutes, 120);

    const auto fraction = ParseIso8601("2022-07-08T09:10:11.25-08:00");
    ASSERT_TRUE(fraction);
    EXPECT_EQ(fraction->nanoseconds, 250000000u);
    EXPECT_EQ(fraction->utcOffsetMinutes, -480);

    const auto local = ParseIso8601("2022-07-08T09:10:11");
    ASSERT_TRUE(local);
    EXPECT_EQ(local->utcOffsetMinutes, std::nullopt);
    EXPECT_EQ(ParseIso8601("2022-07-08T09:10:11Z")->utcOffsetMinutes, 0);

    EXPECT_FALSE(ParseIso8601("2022-07-08T09:10:11+02:00 and more"));
    EXPECT_FALSE(ParseIso8601("2022-07-08T09:10:11."));
    EXPECT_FALSE(ParseIso8601("2022:07:08 09:10:11"));
}

TEST(UnixSeconds, GiveTheUtcClock) {
    EXPECT_EQ(ClockFromUnixSeconds(0), (ClockTime{1970, 1, 1, 0, 0, 0}));
    // 951782400 checks the leap day of a century year; 253402300799 is the last second of 9999,
    // and one more second is rejected, as are both int64 extremes, while seconds before 1970 are
    // accepted.
    EXPECT_EQ(ClockFromUnixSeconds(951782400), (ClockTime{2000, 2, 29, 0, 0, 0}));
    EXPECT_EQ(ClockFromUnixSeconds(253402300799), (ClockTime{9999, 12, 31, 23, 59, 59}));
    EXPECT_EQ(ClockFromUnixSeconds(-2208988800), (ClockTime{1900, 1, 1, 0, 0, 0}));
    EXPECT_EQ(ClockFromUnixSeconds(253402300800), std::nullopt);
    EXPECT_EQ(ClockFromUnixSeconds(INT64_MAX), std::nullopt);
    EXPECT_EQ(ClockFromUnixSeconds(INT64_MIN), std::nullopt);
}

}  // namespace
}  // namespace kalvon::media
