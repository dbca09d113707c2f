// EXIF read from TIFF structures built tag by tag, in both byte orders, and from each
// container that carries them: which tag wins, which sub-seconds and offset go with it.
#include <gtest/gtest.h>

#include "media_test_support.h"

namespace kalvon::testing {
namespace {

using media::MediaFormat;

// The three dates the reader chooses among, with their sub-second and offset tags: SubSecTime and
// OffsetTime pair with DateTime, the Original ones with DateTimeOriginal, the Digitized ones with
// CreateDate.
constexpr std::uint16_t DateTimeOriginal = 0x9003;
constexpr std::uint16_t CreateDate = 0x9004;
constexpr std::uint16_t DateTime = 0x0132;
constexpr std::uint16_t SubSecTime = 0x9290;
constexpr std::uint16_t SubSecOriginal = 0x9291;
constexpr std::uint16_t SubSecDigitized = 0x9292;
constexpr std::uint16_t OffsetTime = 0x9010;
constexpr std::uint16_t OffsetOriginal = 0x9011;
constexpr std::uint16_t OffsetDigitized = 0x9012;

// ifd0 entries go into IFD0 and exif ones into the Exif IFD, which Tiff links from IFD0 only when
// exif is not empty; expected is Describe's text without its closing ", TIFF)".
struct ChoiceCase {
    const char* name;
    std::vector<TiffEntry> ifd0;
    std::vector<TiffEntry> exif;
    const char* expected;
    // Lets gtest print a case by its name instead of its raw entries.
    friend void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }
};

class ExifChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ExifChoice, TakesTheBestDateWithItsOwnSubSecondsAndOffset) {
    const auto& c = GetParam();
    const std::string expected = c.expected;
    // The same entries are laid out in each byte order, so every number and offset the reader
    // takes must follow the header's order.
    for (const bool bigEndian : {false, true}) {
        // "... (EXIF DateTime" becomes "... (EXIF DateTime, TIFF)", as Describe prints a bare
        // TIFF; "no date" has no source and is compared unchanged.
        EXPECT_EQ(Describe(DateOf(Tiff(bigEndian, c.ifd0, c.exif))), expected == "no date" ? expected : expected + ", TIFF)")
            << c.name << (bigEndian ? " (big-endian)" : " (little-endian)");
    }
}

// Sub-second text is read as digits after the point: "5" is 0.5 s, 500000000 ns; "25" is 250000000
// ns. A sub-second or offset counts only when its tag pairs with the chosen date, so with
// DateTimeOriginal chosen the Digitized ones are dropped, and with CreateDate chosen
// OffsetOriginal is. Zero, blank or wrongly typed dates are passed over as if absent; in the last
// case both dates are of other types, so nothing is left.
INSTANTIATE_TEST_SUITE_P(
    Tags, ExifChoice,
    ::testing::Values(
        ChoiceCase{"original over the others",
                   {Ascii(DateTime, "2003:03:03 03:03:03"), Ascii(OffsetTime, "+03:00")},
                   {Ascii(DateTimeOriginal, "2001:01:01 01:01:01"), Ascii(CreateDate, "2002:02:02 02:02:02"),
                    Ascii(SubSecOriginal, "5"), Ascii(OffsetOriginal, "-01:00"), Ascii(SubSecDigitized, "7"),
                    Ascii(OffsetDigitized, "+02:00")},
                   "2001-01-01 01:01:01.500000000 -01:00 (EXIF DateTimeOriginal"},
        ChoiceCase{"the original's offset only, not another's",
                   {},
                   {Ascii(DateTimeOriginal, "2001:01:01 01:01:01"), Ascii(OffsetDigitized, "+02:00"),
                    Ascii(SubSecDigitized, "7")},
                   "2001-01-01 01:01:01 (EXIF DateTimeOriginal"},
        ChoiceCase{"digitized when there is no original",
                   {Ascii(DateTime, "2003:03:03 03:03:03")},
                   {Ascii(CreateDate, "2002:02:02 02:02:02"), Ascii(SubSecDigitized, "25"),
                    Ascii(OffsetDigitized, "+05:45"), Ascii(OffsetOriginal, "+01:00")},
                   "2002-02-02 02:02:02.250000000 +05:45 (EXIF CreateDate"},
        ChoiceCase{"a zero original is passed over",
                   {},
                   {Ascii(DateTimeOriginal, "0000:00:00 00:00:00"), Ascii(CreateDate, "2002:02:02 02:02:02")},
                   "2002-02-02 02:02:02 (EXIF CreateDate"},
        ChoiceCase{"a blank original is passed over",
                   {Ascii(DateTime, "2003:03:03 03:03:03"), Ascii(OffsetTime, "+03:00"), Ascii(SubSecTime, "9")},
                   {Ascii(DateTimeOriginal, "    :  :     :  :  ")},
                   "2003-03-03 03:03:03.900000000 +03:00 (EXIF DateTime"},
        ChoiceCase{"DateTime of IFD0 alone", {Ascii(DateTime, "2003:03:03 03:03:03")}, {},
                   "2003-03-03 03:03:03 (EXIF DateTime"},
        ChoiceCase{"an original in IFD0, as TIFF/EP raws have it",
                   {Ascii(DateTimeOriginal, "2004:04:04 04:04:04"), Ascii(DateTime, "2003:03:03 03:03:03")},
                   {},
                   "2004-04-04 04:04:04 (EXIF DateTimeOriginal"},
        ChoiceCase{"an unreadable offset leaves the clock time",
                   {},
                   {Ascii(DateTimeOriginal, "2001:01:01 01:01:01"), Ascii(OffsetOriginal, "   :  ")},
                   "2001-01-01 01:01:01 (EXIF DateTimeOriginal"},
        ChoiceCase{"dates of type UNDEFINED, without their NUL",
                   {},
                   {{DateTimeOriginal, 7, 19, "2001:01:01 01:01:01"}},
                   "2001-01-01 01:01:01 (EXIF DateTimeOriginal"},
        ChoiceCase{"a date of another type is no date",
                   {{DateTime, 3, 10, std::string(20, '\x01')}},
                   {{DateTimeOriginal, 4, 5, "2001:01:01 01:01:01"}},
                   "no date"}),
    [](const auto& info) {
        std::string name;
        // Test names may hold only letters, digits and underscores: "the original's offset only,
        // not another's" becomes "the_original_s_offset_only__not_another_s". The cast keeps bytes
        // above 127 from reaching isalnum as negative values.
        for (const char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(ExifValues, OfFourBytesOrFewerStandInTheEntry) {
    // A one-digit sub-second and its NUL fit the entry; a reader taking every value from
    // an offset reads a wrong place.
    const std::string tiff = Tiff(false, {}, {Ascii(DateTimeOriginal, "2001:01:01 01:01:01"), Ascii(SubSecOriginal, "42")});
    // "42" and its NUL are three bytes, so Tiff stores them inside the entry; the text reads as
    // 0.42 s, 420000000 ns.
    EXPECT_EQ(Describe(DateOf(tiff)), "2001-01-01 01:01:01.420000000 (EXIF DateTimeOriginal, TIFF)");
}

TEST(TiffRaws, WithTheirOwnHeadersAreRead) {
    // ORF writes "IIRO" or "IIRS" where TIFF has 42, RW2 "IIU\0"; CR2, NEF, ARW, DNG and
    // PEF are plain TIFF.
    const std::string tiff = Tiff(false, {}, {Ascii(DateTimeOriginal, "2001:01:01 01:01:01")});
    // The third magic is built with its length, as a plain literal would stop at the NUL and give
    // one byte; each replaces bytes 2 and 3, where little-endian TIFF has 42.
    for (const std::string_view magic : {std::string_view("RO"), std::string_view("RS"), std::string_view("U\0", 2)}) {
        std::string raw = tiff;
        raw.replace(2, 2, magic);
        EXPECT_EQ(Describe(DateOf(raw)), "2001-01-01 01:01:01 (EXIF DateTimeOriginal, TIFF)") << magic;
    }
    std::string other = tiff;
    // Any other two bytes there make the header unknown, so the file gives no date.
    other.replace(2, 2, "XY");
    EXPECT_FALSE(DateOf(other));
}

TEST(Containers, CarryExifToTheSameDate) {
    // Big-endian, so each container must hand the TIFF on with its own byte order kept.
    const std::string tiff = Tiff(true, {}, {Ascii(DateTimeOriginal, "2001:01:01 01:01:01"), Ascii(OffsetOriginal, "+01:00")});
    const std::string date = "2001-01-01 01:01:01 +01:00 (EXIF DateTimeOriginal, ";
    EXPECT_EQ(Describe(DateOf(Jpeg(tiff))), date + "JPEG)");
    EXPECT_EQ(Describe(DateOf(Png(tiff))), date + "PNG)");
    // PNG and WebP EXIF is read both with and without the six-byte Exif prefix in front of the
    // TIFF header.
    EXPECT_EQ(Describe(DateOf(Png(ExifPrefix + tiff))), date + "PNG)");
    EXPECT_EQ(Describe(DateOf(WebP(tiff))), date + "WebP)");
    EXPECT_EQ(Describe(DateOf(WebP(ExifPrefix + tiff))), date + "WebP)");
}

TEST(Jpeg, FindsExifBehindXmpAndOtherSegments) {
    const std::string tiff = Tiff(false, {Ascii(DateTime, "2005:05:05 05:05:05")});
    // This XMP APP1 comes first, so taking the first APP1 as EXIF would find no date; its
    // identifier ends with a NUL.
    const std::string xmp = "http://ns.adobe.com/xap/1.0/" + std::string(1, '\0') + "<x:xmpmeta/>";
    // Segment lengths count their own two bytes: 2 + 4 for "ICC_" gives 6. The extra 0xFF bytes
    // before 0xED are fill that must be stepped over to reach the marker.
    const std::string before = "\xFF\xE1" + Be16(static_cast<std::uint16_t>(2 + xmp.size())) + xmp +
                               "\xFF\xE2" + Be16(6) + "ICC_" + "\xFF\xFF\xFF\xED" + Be16(4) + "PS";
    EXPECT_EQ(Describe(DateOf(Jpeg(tiff, before))), "2005-05-05 05:05:05 (EXIF DateTime, JPEG)");
}

TEST(Jpeg, DoesNotLookIntoTheImageData) {
    // EXIF after the start of scan is not the file's: the writers put it in front.
    const std::string tiff = Tiff(false, {Ascii(DateTime, "2005:05:05 05:05:05")});
    // The length counts 2 for itself, 6 for the prefix, then the TIFF.
    const std::string app1 = "\xFF\xE1" + Be16(static_cast<std::uint16_t>(2 + 6 + tiff.size())) + ExifPrefix + tiff;
    EXPECT_FALSE(DateOf("\xFF\xD8\xFF\xDA" + Be16(2) + app1 + "\xFF\xD9"));
    // Nor is an APP1 without "Exif" in front of its TIFF.
    EXPECT_FALSE(DateOf("\xFF\xD8\xFF\xE1" + Be16(static_cast<std::uint16_t>(2 + tiff.size())) + tiff + "\xFF\xD9"));
}

TEST(Png, ReadsExifAfterTheImageData) {
    const std::string tiff = Tiff(false, {Ascii(DateTime, "2005:05:05 05:05:05")});
    // eXIf follows two IDAT chunks, so the walk must go on past image data; every chunk's CRC
    // field is zero, and the date is still expected.
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", std::string(13, '\x01')) +
                            PngChunk("IDAT", "x") + PngChunk("IDAT", "y") + PngChunk("eXIf", tiff) + PngChunk("IEND", "");
    EXPECT_EQ(Describe(DateOf(png)), "2005-05-05 05:05:05 (EXIF DateTime, PNG)");
    // After IEND nothing belongs to the image.
    const std::string late = std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", std::string(13, '\x01')) +
                             PngChunk("IEND", "") + PngChunk("eXIf", tiff);
    EXPECT_FALSE(DateOf(late));
}

TEST(WebP, StepsOverOddChunksByTheirPadding) {
    const std::string tiff = Tiff(false, {Ascii(DateTime, "2005:05:05 05:05:05")});
    // ICCP holds three bytes, so RiffChunk pads it with a zero its size does not count; stepping
    // by the size alone lands one byte short of EXIF.
    const std::string body = "WEBP" + RiffChunk("VP8X", std::string(10, '\0')) + RiffChunk("ICCP", "abc") +
                             RiffChunk("EXIF", tiff);
    EXPECT_EQ(Describe(DateOf("RIFF" + Le32(static_cast<std::uint32_t>(body.size())) + body)),
              "2005-05-05 05:05:05 (EXIF DateTime, WebP)");
    // Chunks beyond the RIFF size are not the file's.
    EXPECT_FALSE(DateOf("RIFF" + Le32(4 + 18) + body));
}

TEST(OtherFiles, HaveNoDate) {
    const std::string tiff = Tiff(false, {Ascii(DateTime, "2005:05:05 05:05:05")});
    // An empty file, a GIF, a PDF with EXIF bytes inside, text holding a date and three 0xFF
    // bytes: none is a container the reader takes, so each gives no date.
    EXPECT_FALSE(DateOf(""));
    EXPECT_FALSE(DateOf("GIF89a" + std::string(100, '\0')));
    EXPECT_FALSE(DateOf("%PDF-1.7\n" + ExifPrefix + tiff));
    EXPECT_FALSE(DateOf("just some text with 2005:05:05 05:05:05 in it"));
    EXPECT_FALSE(DateOf(std::string(3, '\xFF')));
}

}  // namespace
}  // namespace kalvon::testing
