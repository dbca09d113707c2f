// Hostile files: every offset, count and size wrong in the ways that break readers. Each
// must give no date, end, stay inside the file and take no memory a count in it asks for.
#include <gtest/gtest.h>

#include "allocation_watch.h"
#include "media_test_support.h"

namespace kalvon::testing {
namespace {

struct MalformedCase {
    const char* name;
    std::string bytes;
    friend void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }
};

// A little-endian TIFF with DateTimeOriginal in its Exif IFD: IFD0 at 8 holds one entry
// (the pointer, at 10); the Exif IFD at 26 holds the date entry at 28, its text at 44.
const std::string GoodTiff = Tiff(false, {}, {Ascii(0x9003, "2021:03:04 05:06:07")});

std::string Patched(std::string bytes, std::size_t at, const std::string& with) {
    bytes.replace(at, with.size(), with);
    return bytes;
}

std::string MovieWith(const std::string& moovChildren) {
    return Ftyp("isom") + Box("moov", moovChildren);
}

// A HEIF file whose one item, the Exif item, lies at the end of the file; iloc version 2.
std::string HeifItem(std::uint32_t toHeader) { return Be32(toHeader) + ExifPrefix + GoodTiff; }
std::string Heif(std::uint32_t offset, std::uint32_t length, std::uint16_t extents, std::uint32_t items,
                 std::uint32_t toHeader) {
    const std::string iinf = FullBox("iinf", 0, Be16(1) + FullBox("infe", 2, Be16(7) + Be16(0) + "Exif" + '\0'));
    const std::string iloc = FullBox("iloc", 2, std::string("\x44\x00", 2) + Be32(items) + Be32(7) + Be16(0) +
                                                    Be16(0) + Be16(extents) + Be32(offset) + Be32(length));
    return Ftyp("heic") + FullBox("meta", 0, FullBox("hdlr", 0, std::string(21, '\0')) + iinf + iloc) +
           HeifItem(toHeader);
}
std::uint32_t HeifItemAt() { return static_cast<std::uint32_t>(Heif(0, 0, 1, 1, 6).size() - HeifItem(6).size()); }

// IFD0 and `length` IFDs after it, each holding only an Exif pointer to the next; the
// last holds the date. A reader that follows every pointer walks as far as the file says.
std::string ExifPointerChain(int length) {
    std::string out = std::string("II*\0", 4) + Le32(8);
    for (int i = 0; i <= length; ++i) {
        const auto next = static_cast<std::uint32_t>(out.size() + 18);
        out += Le16(1) + Le16(0x8769) + Le16(4) + Le32(1) + Le32(next) + Le32(0);
    }
    const auto text = static_cast<std::uint32_t>(out.size() + 18);
    return out + Le16(1) + Le16(0x9003) + Le16(2) + Le32(20) + Le32(text) + Le32(0) + "2021:03:04 05:06:07" + '\0';
}

std::vector<MalformedCase> Cases() {
    const std::string mvhd = Mvhd(QuickTimeEpoch + 1614834367);
    std::vector<MalformedCase> cases = {
        {"tiff_cut_off_in_the_exif_ifd", GoodTiff.substr(0, 34)},
        {"tiff_cut_off_in_the_date_text", GoodTiff.substr(0, 50)},
        {"tiff_ifd0_past_the_end", Patched(GoodTiff, 4, Le32(0xFFFFFFF0))},
        {"tiff_exif_pointer_past_the_end", Patched(GoodTiff, 18, Le32(0x7FFFFFFF))},
        {"tiff_date_offset_past_the_end", Patched(GoodTiff, 36, Le32(0xFFFFFFFE))},
        // Bytes follow the text, so only the count itself can refuse it.
        {"tiff_date_huge_count", Patched(GoodTiff, 32, Le32(0xFFFFFFFF)) + std::string(64, '2')},
        {"tiff_chain_of_exif_pointers", ExifPointerChain(50)},
        {"tiff_ifd_huge_entry_count", Patched(GoodTiff, 26, Le16(0xFFFF))},
        {"tiff_ifd_count_past_the_end", Patched(GoodTiff, 26, Le16(900))},
        {"tiff_exif_pointer_loops_to_ifd0", Patched(Tiff(false, {}, {Ascii(0x9290, "1")}), 18, Le32(8))},
        {"tiff_exif_pointer_to_itself",
         Patched(Tiff(false, {}, {{0x8769, 4, 1, Le32(26)}}), 18, Le32(26))},
        {"tiff_header_only", std::string("II*\0", 4) + Le32(8)},
        {"jpeg_app1_longer_than_the_file", "\xFF\xD8\xFF\xE1" + Be16(0xFFFF) + ExifPrefix + GoodTiff},
        {"jpeg_segment_length_0", "\xFF\xD8\xFF\xE0" + Be16(0) + std::string(64, '\0')},
        {"jpeg_segment_length_1", "\xFF\xD8\xFF\xE0" + Be16(1) + std::string(64, '\0')},
        {"jpeg_endless_fill_bytes", "\xFF\xD8" + std::string(100000, '\xFF')},
        {"jpeg_endless_empty_segments", [] {
             std::string s = "\xFF\xD8";
             for (int i = 0; i < 5000; ++i) s += "\xFF\xE2" + Be16(2);
             return s + "\xFF\xE1" + Be16(static_cast<std::uint16_t>(8 + GoodTiff.size())) + ExifPrefix + GoodTiff;
         }()},
        {"png_chunk_length_huge", std::string("\x89PNG\r\n\x1a\n", 8) + Be32(0xFFFFFFFF) + "eXIf" + GoodTiff},
        {"png_exif_longer_than_the_file", std::string("\x89PNG\r\n\x1a\n", 8) + Be32(0x7FFFFFFF) + "eXIf" + GoodTiff},
        {"webp_exif_longer_than_the_file", "RIFF" + Le32(0xFFFFFFFF) + "WEBP" + "EXIF" + Le32(0xFFFFFFF0) + GoodTiff},
        {"box_size_0_inside_moov", MovieWith(Be32(0) + "meta" + Be32(0))},
        {"box_size_1_with_small_large_size", MovieWith(Be32(1) + "mvhd" + Be64(8) + mvhd)},
        {"box_size_1_with_huge_large_size", Ftyp("isom") + Be32(1) + "moov" + Be64(UINT64_MAX) + mvhd},
        {"box_size_1_cut_off", Ftyp("isom") + Be32(1) + "moov"},
        {"box_size_below_its_header", Ftyp("isom") + Be32(4) + "moov" + mvhd},
        {"box_longer_than_its_parent", Ftyp("isom") + Box("moov", Be32(0x1000) + "mvhd" + mvhd.substr(8))},
        {"moov_longer_than_the_file", Ftyp("isom") + Be32(0x7FFFFFFF) + "moov" + mvhd},
        {"mvhd_cut_off", MovieWith(Box("mvhd", std::string(1, '\x01') + std::string(5, '\0')))},
        {"mvhd_of_unknown_version", MovieWith(Patched(mvhd, 8, std::string(1, '\x02')))},
        {"keys_huge_count", MovieWith(Box("meta", FullBox("hdlr", 0, std::string(21, '\0')) +
                                                      FullBox("keys", 0, Be32(0xFFFFFFFF) + Be32(8) + "mdta") +
                                                      Box("ilst", "")))},
        {"keys_entry_size_past_the_end", MovieWith(Box("meta", FullBox("hdlr", 0, std::string(21, '\0')) +
                                                                   FullBox("keys", 0, Be32(1) + Be32(0xFFFFFF00) + "mdta") +
                                                                   Box("ilst", "")))},
        {"ilst_value_huge", MovieWith(Box("meta", FullBox("hdlr", 0, std::string(21, '\0')) +
                                                      FullBox("keys", 0, Be32(1) + Be32(40) + "mdta" + "com.apple.quicktime.creationdate") +
                                                      Box("ilst", Box(Be32(1), Be32(0xFFFFFFF0) + "data" + Be32(1)))))},
        {"endless_top_level_boxes", [] {
             std::string s = Ftyp("isom");
             for (int i = 0; i < 20000; ++i) s += Box("free", "");
             return s + Box("moov", Mvhd(QuickTimeEpoch + 1614834367));
         }()},
    };
    // HEIF with its item tables wrong: built valid, then one field changed.
    const std::uint32_t at = HeifItemAt();
    const auto size = static_cast<std::uint32_t>(HeifItem(6).size());
    cases.push_back({"heif_exif_header_offset_past_the_end", Heif(at, size, 1, 1, 0xFFFFFFF0)});
    cases.push_back({"heif_item_past_the_end", Heif(0xFFFFFF00, size, 1, 1, 6)});
    cases.push_back({"heif_item_huge_length", Heif(at, 0xFFFFFFFF, 1, 1, 6)});
    cases.push_back({"heif_item_of_no_extent", Heif(at, size, 0, 1, 6)});
    cases.push_back({"heif_item_in_many_extents", Heif(at, size, 0xFFFF, 1, 6)});
    cases.push_back({"heif_huge_item_count_cut_off", Heif(at, size, 1, 0xFFFFFFFF, 6).substr(0, 120)});
    return cases;
}

class Malformed : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(Malformed, GivesNoDateAndStaysInBounds) {
    const std::string& bytes = GetParam().bytes;
    media::MemoryReader memory({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    CountingReader reader(memory);
    std::optional<media::TakenDate> date;
    std::size_t largestAllocation = 0;
    {
        const AllocationWatch watch;
        date = media::ReadTakenDate(reader);
        largestAllocation = watch.Largest();
    }
    EXPECT_EQ(Describe(date), "no date");
    // Blocks are read whole only up to 256 KiB; nothing else sizes memory from the file.
    EXPECT_LE(largestAllocation, 256u * 1024u);
    EXPECT_LE(reader.largest, 256u * 1024u);
    EXPECT_LE(reader.reads, 5000);
}

INSTANTIATE_TEST_SUITE_P(Files, Malformed, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MalformedBaseline, TheBuildingBlocksAreValid) {
    // The cases above break one thing each in files that are otherwise read: shown here,
    // so a case cannot pass for a reason other than its own.
    EXPECT_EQ(Describe(DateOf(GoodTiff)), "2021-03-04 05:06:07 (EXIF DateTimeOriginal, TIFF)");
    EXPECT_EQ(Describe(DateOf(ExifPointerChain(1))), "2021-03-04 05:06:07 (EXIF DateTimeOriginal, TIFF)");
    EXPECT_EQ(Describe(DateOf(MovieWith(Mvhd(QuickTimeEpoch + 1614834367)))),
              "2021-03-04 05:06:07 +00:00 (QuickTime movie header, QuickTime)");
    EXPECT_EQ(Describe(DateOf(Heif(HeifItemAt(), static_cast<std::uint32_t>(HeifItem(6).size()), 1, 1, 6))),
              "2021-03-04 05:06:07 (EXIF DateTimeOriginal, HEIF)");
}

}  // namespace
}  // namespace kalvon::testing
