#include "base/name_date.h"

#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace kalvon::base {
namespace {

std::string Shown(std::u16string_view text) { return std::string(text.begin(), text.end()); }

struct NameCase {
    std::u16string_view name;
    std::optional<NameDate> date;
};

TEST(BuiltInNameDate, ReadsWhatCamerasPhonesAndAppsWrite) {
    const NameCase cases[] = {
        {u"IMG_20160704_123456.jpg", NameDate{2016, 7, 4, 12, 34, 56}},
        {u"VID_20160704_123456.mp4", NameDate{2016, 7, 4, 12, 34, 56}},
        {u"PXL_20210101_123456789.jpg", NameDate{2021, 1, 1, 12, 34, 56}},  // milliseconds run on
        {u"20160704_123456.jpg", NameDate{2016, 7, 4, 12, 34, 56}},
        {u"WhatsApp Image 2019-03-02 at 10.11.12.jpeg", NameDate{2019, 3, 2, 10, 11, 12}},
        {u"Screenshot 2020-01-02 at 03.04.05.png", NameDate{2020, 1, 2, 3, 4, 5}},
        {u"Screenshot_2020-01-02-03-04-05.png", NameDate{2020, 1, 2, 3, 4, 5}},
        {u"Screenshot_20200102-030405.png", NameDate{2020, 1, 2, 3, 4, 5}},
        {u"signal-2021-05-06-070809.jpg", NameDate{2021, 5, 6, 7, 8, 9}},
        {u"2019-03-02 10.11.12.jpg", NameDate{2019, 3, 2, 10, 11, 12}},
        {u"IMG-20190302-WA0001.jpg", NameDate{2019, 3, 2, 0, 0, 0}},
        {u"holiday 2018-08-15.jpg", NameDate{2018, 8, 15, 0, 0, 0}},
        // An impossible time falls back to the date alone.
        {u"IMG_20160704_256000.jpg", NameDate{2016, 7, 4, 0, 0, 0}},
        // No date: numbers that only look like one.
        {u"IMG_1234.JPG", std::nullopt},
        {u"file000000.dat", std::nullopt},
        {u"IMG_20161332_123456.jpg", std::nullopt},  // month 13
        {u"IMG_20150229_000000.jpg", std::nullopt},  // no 29 February in 2015
        {u"scan_120160704.png", std::nullopt},       // a digit before: a serial number
        {u"id201607041.png", std::nullopt},          // a digit after a date alone
        {u"IMG_18990101_000000.jpg", std::nullopt},  // before the years cameras wrote
        {u"", std::nullopt},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(FindBuiltInNameDate(c.name), c.date) << Shown(c.name);
    }
}

TEST(NamePattern, FindsTheUsersPictureAnywhereInTheName) {
    std::u16string error;
    const auto pattern = NamePattern::Parse(u"%Y%m%d_%H%M%S", error);
    ASSERT_TRUE(pattern) << Shown(error);
    EXPECT_EQ(pattern->Find(u"IMG_20160704_123456.jpg"), (NameDate{2016, 7, 4, 12, 34, 56}));

    const auto starred = NamePattern::Parse(u"%d.%m.%Y*%H-%M", error);
    ASSERT_TRUE(starred) << Shown(error);
    EXPECT_EQ(starred->Find(u"Scan 31.12.1999 (page 2) 23-59.pdf"), (NameDate{1999, 12, 31, 23, 59, 0}));
    // A user's picture takes any year the calendar has.
    EXPECT_EQ(starred->Find(u"05.06.1850 x 01-02.tif"), (NameDate{1850, 6, 5, 1, 2, 0}));
    EXPECT_EQ(starred->Find(u"31.12.1999 without time.pdf"), std::nullopt);

    const auto percent = NamePattern::Parse(u"100%%_%Y-%m-%d", error);
    ASSERT_TRUE(percent) << Shown(error);
    EXPECT_EQ(percent->Find(u"100%_2001-02-03.png"), (NameDate{2001, 2, 3, 0, 0, 0}));
}

TEST(NamePattern, TakesTheFirstPlaceThatGivesAValidDate) {
    std::u16string error;
    const auto pattern = NamePattern::Parse(u"%Y-%m-%d", error);
    ASSERT_TRUE(pattern);
    // 2019-13-01 is no date; the search goes on to the next place that is one.
    EXPECT_EQ(pattern->Find(u"2019-13-01 copy of 2019-12-01"), (NameDate{2019, 12, 1, 0, 0, 0}));
    // A star tries the shortest text first.
    const auto starred = NamePattern::Parse(u"%Y*%m%d", error);
    ASSERT_TRUE(starred);
    EXPECT_EQ(starred->Find(u"2019 a 0102 b 0304"), (NameDate{2019, 1, 2, 0, 0, 0}));
}

TEST(NamePattern, RefusesPicturesThatCannotGiveADate) {
    const std::u16string_view refused[] = {
        u"%H%M%S",        // no date
        u"%Y%m",          // no day
        u"%Y%m%d%Y",      // a field twice
        u"%Y%m%d %q",     // an unknown field
        u"%Y%m%d%",       // a lone % at the end
        u"*%Y*%m*%d*x*",  // more stars than a match is tried with
    };
    for (std::u16string_view picture : refused) {
        std::u16string error;
        EXPECT_FALSE(NamePattern::Parse(picture, error)) << Shown(picture);
        EXPECT_FALSE(error.empty()) << Shown(picture);
    }
}

}  // namespace
}  // namespace kalvon::base
