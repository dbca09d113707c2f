// ISO base media files built box by box: movies (MP4, MOV, 3GP), HEIF with its Exif
// item, Canon CR3.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "media_test_support.h"

namespace kalvon::testing {
namespace {

// 2021-03-04 05:06:07 UTC.
constexpr std::uint64_t March2021 = 1614834367;

std::string Movie(const std::string& moovChildren, std::string_view brand = "isom") {
    return Ftyp(brand) + Box("moov", moovChildren) + Box("mdat", std::string(32, '\0'));
}

TEST(MovieHeader, IsTheCreationTimeInUtc) {
    EXPECT_EQ(Describe(DateOf(Movie(Mvhd(QuickTimeEpoch + March2021)))),
              "2021-03-04 05:06:07 +00:00 (QuickTime movie header, QuickTime)");
    EXPECT_EQ(Describe(DateOf(Movie(Mvhd(QuickTimeEpoch + March2021, 1)))),
              "2021-03-04 05:06:07 +00:00 (QuickTime movie header, QuickTime)");
    // Version 1 counts in 64 bits: a time after 2040 does not fit version 0.
    EXPECT_EQ(Describe(DateOf(Movie(Mvhd(QuickTimeEpoch + 4102444800ull, 1)))),
              "2100-01-01 00:00:00 +00:00 (QuickTime movie header, QuickTime)");
}

TEST(MovieHeader, ZeroIsNoDateAndA1970CountIsTakenSo) {
    EXPECT_FALSE(DateOf(Movie(Mvhd(0))));
    EXPECT_FALSE(DateOf(Movie(Mvhd(0, 1))));
    // Counted from 1904 this would be 1955, before any digital video: it was counted
    // from 1970 by a writer that got the epoch wrong.
    EXPECT_EQ(Describe(DateOf(Movie(Mvhd(March2021)))),
              "2021-03-04 05:06:07 +00:00 (QuickTime movie header, QuickTime)");
    EXPECT_FALSE(DateOf(Movie(Mvhd(UINT64_MAX, 1))));
}

#ifndef _WIN32
TEST(MovieHeader, DoesNotDependOnTheLocalZone) {
    const std::string movie = Movie(Mvhd(QuickTimeEpoch + March2021));
    const char* before = std::getenv("TZ");
    const std::string saved = before ? before : "";
    for (const char* zone : {"Europe/Berlin", "Australia/Sydney", "UTC"}) {
        ::setenv("TZ", zone, 1);
        ::tzset();
        EXPECT_EQ(Describe(DateOf(movie)), "2021-03-04 05:06:07 +00:00 (QuickTime movie header, QuickTime)") << zone;
    }
    if (before) {
        ::setenv("TZ", saved.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
}
#endif

TEST(AppleCreationDate, ComesBeforeTheMovieHeaderWithItsOffset) {
    const std::string meta = AppleMeta("com.apple.quicktime.creationdate", "2021-03-04T07:06:07+0200");
    for (const std::string_view brand : {"qt  ", "isom", "3gp4", "M4V "}) {
        EXPECT_EQ(Describe(DateOf(Movie(Mvhd(QuickTimeEpoch + 1) + meta, brand))),
                  "2021-03-04 07:06:07 +02:00 (QuickTime CreationDate, QuickTime)")
            << brand;
    }
    // Before the movie header, and with a fraction.
    EXPECT_EQ(Describe(DateOf(Movie(AppleMeta("com.apple.quicktime.creationdate", "2021-03-04T07:06:07.5-0700") +
                                    Mvhd(QuickTimeEpoch + 1)))),
              "2021-03-04 07:06:07.500000000 -07:00 (QuickTime CreationDate, QuickTime)");
}

TEST(AppleCreationDate, OtherKeysAndBadValuesLeaveTheMovieHeader) {
    const std::string header = Mvhd(QuickTimeEpoch + March2021);
    const std::string fallback = "2021-03-04 05:06:07 +00:00 (QuickTime movie header, QuickTime)";
    EXPECT_EQ(Describe(DateOf(Movie(header + AppleMeta("com.apple.quicktime.make", "2020-01-01T00:00:00Z")))), fallback);
    EXPECT_EQ(Describe(DateOf(Movie(header + AppleMeta("com.apple.quicktime.creationdate", "yesterday")))), fallback);
    EXPECT_EQ(Describe(DateOf(Movie(header + AppleMeta("com.apple.quicktime.creationdate", "")))), fallback);
}

TEST(AppleCreationDate, IsFoundByItsIndexAmongSeveralKeys) {
    // Key 2 is the date; item 1 (the make) comes first in ilst.
    const std::string hdlr = FullBox("hdlr", 0, Be32(0) + "mdta" + std::string(13, '\0'));
    const std::string make = "com.apple.quicktime.make";
    const std::string date = "com.apple.quicktime.creationdate";
    const std::string keys = FullBox("keys", 0, Be32(2) + Be32(static_cast<std::uint32_t>(8 + make.size())) + "mdta" +
                                                    make + Be32(static_cast<std::uint32_t>(8 + date.size())) + "mdta" + date);
    const std::string ilst = Box("ilst", Box(Be32(1), Box("data", Be32(1) + Be32(0) + "Apple")) +
                                             Box(Be32(2), Box("data", Be32(1) + Be32(0) + "2019-08-15T14:23:42+0100")));
    EXPECT_EQ(Describe(DateOf(Movie(Mvhd(0) + Box("meta", hdlr + keys + ilst)))),
              "2019-08-15 14:23:42 +01:00 (QuickTime CreationDate, QuickTime)");
}

TEST(Movies, AreReadPastALargeMediaBox) {
    // The media box before moov, by a 64-bit size; and a movie without ftyp, as old
    // QuickTime files are.
    const std::string mdat = Be32(1) + "mdat" + Be64(16 + 100) + std::string(100, '\0');
    EXPECT_EQ(Describe(DateOf(Ftyp("qt  ") + mdat + Box("moov", Mvhd(QuickTimeEpoch + March2021)))),
              "2021-03-04 05:06:07 +00:00 (QuickTime movie header, QuickTime)");
    EXPECT_EQ(Describe(DateOf(Box("wide", "") + mdat + Box("moov", Mvhd(QuickTimeEpoch + March2021)))),
              "2021-03-04 05:06:07 +00:00 (QuickTime movie header, QuickTime)");
    // A last box of size 0 reaches to the end of the file.
    EXPECT_EQ(Describe(DateOf(Ftyp("isom") + Be32(0) + "moov" + Mvhd(QuickTimeEpoch + March2021))),
              "2021-03-04 05:06:07 +00:00 (QuickTime movie header, QuickTime)");
}

// A HEIF file whose Exif item is in the file after meta (construction method 0) or in
// meta's idat (method 1), with iloc of `version`.
std::string Heif(const std::string& tiff, std::uint8_t ilocVersion, bool inIdat, std::uint8_t infeVersion = 2) {
    const std::string item = Be32(6) + ExifPrefix + tiff;
    const std::string hdlr = FullBox("hdlr", 0, Be32(0) + "pict" + std::string(13, '\0'));
    const std::string infeId = infeVersion == 3 ? Be32(2) : Be16(2);
    const std::string iinf = FullBox("iinf", 0, Be16(2) + FullBox("infe", infeVersion, (infeVersion == 3 ? Be32(1) : Be16(1)) + Be16(0) + "hvc1" + '\0') +
                                                    FullBox("infe", infeVersion, infeId + Be16(0) + "Exif" + '\0'));
    const auto iloc = [&](std::uint32_t exifOffset) {
        // offset and length 4 bytes, no base offset; for version 1 an index size of 0.
        std::string body = std::string("\x44\x00", 2) + Be16(2);
        const std::string method = ilocVersion >= 1 ? Be16(inIdat ? 1 : 0) : "";
        body += Be16(1) + method + Be16(0) + Be16(1) + Be32(0) + Be32(4);  // the image: anything
        body += Be16(2) + method + Be16(0) + Be16(1) + Be32(exifOffset) + Be32(static_cast<std::uint32_t>(item.size()));
        return FullBox("iloc", ilocVersion, body);
    };
    const std::string ftyp = Ftyp("heic");
    if (inIdat) {
        return ftyp + FullBox("meta", 0, hdlr + iinf + iloc(0) + Box("idat", item)) + Box("mdat", "pict");
    }
    // The item's offset counts from the start of the file, so it is known once meta is.
    const std::size_t metaSize = 12 + hdlr.size() + iinf.size() + iloc(0).size();
    const auto exifAt = static_cast<std::uint32_t>(ftyp.size() + metaSize + 8 + 4);
    return ftyp + FullBox("meta", 0, hdlr + iinf + iloc(exifAt)) + Box("mdat", "pict" + item);
}

TEST(Heif, ReadsTheExifItemWhereILocPutsIt) {
    const std::string tiff = Tiff(false, {}, {Ascii(0x9003, "2021:03:04 05:06:07"), Ascii(0x9011, "+09:00")});
    const std::string expected = "2021-03-04 05:06:07 +09:00 (EXIF DateTimeOriginal, HEIF)";
    EXPECT_EQ(Describe(DateOf(Heif(tiff, 0, false))), expected);
    EXPECT_EQ(Describe(DateOf(Heif(tiff, 1, false))), expected);
    EXPECT_EQ(Describe(DateOf(Heif(tiff, 1, true))), expected);
    EXPECT_EQ(Describe(DateOf(Heif(tiff, 1, false, 3))), expected);
}

TEST(Heif, WithoutAnExifItemHasNoDate) {
    const std::string tiff = Tiff(false, {}, {Ascii(0x9003, "2021:03:04 05:06:07")});
    std::string heif = Heif(tiff, 0, false);
    const auto at = heif.find("Exif\0", 0);
    heif.replace(at, 4, "mime");  // the item is no longer of type Exif
    EXPECT_FALSE(DateOf(heif));
}

TEST(Cr3, TakesTheOriginalFromCmt2AndDateTimeFromCmt1) {
    const std::string cmt1 = Tiff(false, {Ascii(0x010f, "Canon"), Ascii(0x0132, "2019:01:01 00:00:00")});
    const std::string cmt2 = Tiff(false, {Ascii(0x9003, "2018:05:06 07:08:09"), Ascii(0x9291, "45"), Ascii(0x9011, "+01:00")});
    EXPECT_EQ(Describe(DateOf(Cr3(cmt1, cmt2))), "2018-05-06 07:08:09.450000000 +01:00 (EXIF DateTimeOriginal, CR3)");
    const std::string blank = Tiff(false, {Ascii(0x9003, "0000:00:00 00:00:00")});
    EXPECT_EQ(Describe(DateOf(Cr3(cmt1, blank))), "2019-01-01 00:00:00 (EXIF DateTime, CR3)");
}

}  // namespace
}  // namespace kalvon::testing
