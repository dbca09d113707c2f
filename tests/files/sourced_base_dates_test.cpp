// Base dates from the files themselves: the date taken, the name, another file, a shift,
// on real files in Europe/Berlin (two hours east of UTC in June, one in January).

#include "files/sourced_base_dates.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/base_chain.h"
#include "dates/datetime.h"
#include "files/files_test_support.h"
#include "media/media_test_support.h"
#include "support/file_times.h"
#include "support/local_zone.h"
#include "support/temp_folder.h"

namespace kalvon {
namespace {

using namespace kalvon::testing;

// Europe/Berlin for the test: POSIX sets TZ; a Windows program starts in it.
class InBerlin {
#ifdef _WIN32
public:
    // The constructor runs before each test body, so a process in the wrong zone fails the test
    // before any date is compared.
    InBerlin() { testing::ExpectBerlinZone(); }
#else
    // Held as a member so the zone stays in force from fixture construction to its destruction,
    // across every Read and BaseDate call of the test.
    testing::ScopedTimeZone zone_{"Europe/Berlin"};
#endif
};

// Expected values are Berlin clock readings, so an instant of 08:09:10 UTC in June compares equal
// to the parts 10:09:10.
DateTimeParts Local(TDateTime value) { return SplitDateTime(value); }

// A chain text that fails to parse fails the test with its error text and gives a default chain,
// so the test body still runs to the end.
base::BaseChain Chain(std::u16string_view text) {
    std::u16string error;
    const auto chain = base::BaseChain::Parse(text, error);
    // Each char16_t is narrowed to one char, which keeps an ASCII error message readable in the
    // failure output.
    EXPECT_TRUE(chain) << std::string(error.begin(), error.end());
    return chain.value_or(base::BaseChain{});
}

std::string Exif(std::vector<TiffEntry> exif) { return Jpeg(Tiff(false, {}, exif)); }

// 1433664550 is 08:09:10 UTC on 2015-06-07, so Berlin summer time shows it as 10:09:10, the clock
// reading that the QuickTime and reference-file cases expect.
constexpr std::int64_t June2015Utc = 1433664550;     // 2015-06-07 08:09:10 UTC
// At 12:00 UTC in January, Berlin is one hour ahead, so every last-write fallback in these tests
// reads 13:00:00 local.
constexpr std::int64_t January2016Utc = 1452859200;  // 2016-01-15 12:00:00 UTC

class SourcedBaseDatesTest : public ::testing::Test {
protected:
    // A file with the last-write time of 2016-01-15 13:00:00 in Berlin.
    std::u16string File(std::u16string_view name, std::string_view bytes) {
        // Both times get January2016Utc, so a file whose content gives no date has a known
        // fallback of 13:00:00 Berlin time.
        const std::u16string full = folder_.Write(name, bytes);
        testing::SetTimesByName(full, testing::UnixTicks(January2016Utc), testing::UnixTicks(January2016Utc));
        return full;
    }

    // Declared before folder_, so the zone is set before any file is written and is still in force
    // while the folder is removed.
    InBerlin zone_;
    testing::TempFolder folder_;
};

// Without an offset the stored clock reading is kept as local time (08:09:10). With +00:00 it is
// an instant, shown as 10:09:10 in Berlin. With -05:00 it is 13:09:10 UTC, shown as 15:09:10. The
// movie header holds seconds past the QuickTime epoch, so it is an instant too.
TEST_F(SourcedBaseDatesTest, TakenDateIsLocalClockTimeWithoutAnOffsetAndAnInstantWithOne) {
    const BaseDateReader reader(Chain(u"taken"));
    struct Case {
        std::u16string_view name;
        std::string bytes;
        DateTimeParts expected;
    };
    const Case cases[] = {
        {u"plain.jpg", Exif({Ascii(0x9003, "2015:06:07 08:09:10")}), {2015, 6, 7, 8, 9, 10, 0}},
        {u"utc.jpg", Exif({Ascii(0x9003, "2015:06:07 08:09:10"), Ascii(0x9011, "+00:00")}), {2015, 6, 7, 10, 9, 10, 0}},
        {u"west.jpg", Exif({Ascii(0x9003, "2015:06:07 08:09:10"), Ascii(0x9011, "-05:00")}), {2015, 6, 7, 15, 9, 10, 0}},
        {u"movie.mp4", Ftyp("isom") + Box("moov", Mvhd(QuickTimeEpoch + June2015Utc)), {2015, 6, 7, 10, 9, 10, 0}},
    };
    for (const Case& c : cases) {
        // Every case file also carries the January last-write time, so the Taken source and the
        // June date prove the value came from the content.
        const auto date = reader.Read(File(c.name, c.bytes));
        ASSERT_TRUE(date) << std::string(c.name.begin(), c.name.end());
        EXPECT_EQ(date->source, base::BaseKind::Taken);
        EXPECT_EQ(Local(date->value), c.expected) << std::string(c.name.begin(), c.name.end());
    }
}

TEST_F(SourcedBaseDatesTest, AFileWithoutADateKeepsItsLastWriteTime) {
    const std::u16string plain = File(u"notes.txt", "no date in here");
    const std::u16string missing = folder_.Name(u"gone.jpg");
    const BaseDateReader reader(Chain(u"taken,name"));
    // Neither a file with no date in its content nor a path with no file behind it gives a sourced
    // date, for either source in the chain.
    EXPECT_FALSE(reader.Read(plain));
    EXPECT_FALSE(reader.Read(missing));

    const FileList entries{plain};
    EntryBaseSources sources;
    sources.ReadAll(entries, reader);
    const FileBaseDates lastWrite(entries);
    const SourcedBaseDates bases(lastWrite, sources, base::TimeShift{});
    // With no sourced date and an empty shift, the base is the file's last-write time, 12:00 UTC
    // shown as 13:00 Berlin.
    EXPECT_EQ(Local(bases.BaseDate(0)), (DateTimeParts{2016, 1, 15, 13, 0, 0, 0}));
}

TEST_F(SourcedBaseDatesTest, TheChainTakesTheFirstSourceThatGivesADate) {
    const std::u16string named = File(u"IMG_20160704_123456.jpg", "no EXIF");
    const std::u16string both = File(u"IMG_20160704_000000.jpg", Exif({Ascii(0x9003, "2015:06:07 08:09:10")}));

    const BaseDateReader takenThenName(Chain(u"taken,name"));
    // The name file has no EXIF data, so taken gives nothing and the chain falls through to name,
    // which reads 2016-07-04 12:34:56 from the file name.
    const auto fromName = takenThenName.Read(named);
    ASSERT_TRUE(fromName);
    EXPECT_EQ(fromName->source, base::BaseKind::Name);
    EXPECT_EQ(Local(fromName->value), (DateTimeParts{2016, 7, 4, 12, 34, 56, 0}));
    EXPECT_EQ(takenThenName.Read(both)->source, base::BaseKind::Taken);

    const BaseDateReader nameThenTaken(Chain(u"name,taken"));
    // With name first, the same file gives the name's 00:00:00 even though its EXIF data holds a
    // date.
    EXPECT_EQ(Local(nameThenTaken.Read(both)->value), (DateTimeParts{2016, 7, 4, 0, 0, 0, 0}));

    // A last-write source ends the chain where it stands.
    const BaseDateReader writeFirst(Chain(u"write,taken"));
    // The write source yields nothing here, and the taken source after it is never tried, although
    // this file has EXIF data.
    EXPECT_FALSE(writeFirst.Read(both));
}

TEST_F(SourcedBaseDatesTest, AReferenceFileGivesEveryEntryItsDate) {
    // The name holds a comma, yet the chain built from "file=" plus this path reads this very
    // file, as the File source and its date below show.
    const std::u16string reference = folder_.Write(u"ref, one.mov", "source");
    testing::SetTimesByName(reference, testing::UnixTicks(June2015Utc), testing::UnixTicks(June2015Utc));
    const FileList entries{File(u"a.mp4", "x"), File(u"b.mp4", "y")};
    const BaseDateReader reader(Chain(u"file=" + reference));
    EntryBaseSources sources;
    sources.ReadAll(entries, reader);
    for (std::size_t entry : {0u, 1u}) {
        ASSERT_TRUE(sources.At(entry));
        EXPECT_EQ(sources.At(entry)->source, base::BaseKind::File);
        // Both entries get the reference's June 08:09:10 UTC, that is 10:09:10 Berlin, whatever
        // their own January last-write times.
        EXPECT_EQ(Local(sources.At(entry)->value), (DateTimeParts{2015, 6, 7, 10, 9, 10, 0}));
    }
    // A reference that cannot be read gives nothing: each entry keeps its own date.
    const BaseDateReader missing(Chain(u"file=" + folder_.Name(u"nothing here")));
    // A missing reference gives no date, so SourcedBaseDates would fall back to the entry's
    // last-write time.
    EXPECT_FALSE(missing.Read(entries[0]));
}

TEST_F(SourcedBaseDatesTest, AShiftMovesEveryBaseSourcedOrNot) {
    const FileList entries{File(u"photo.jpg", Exif({Ascii(0x9003, "2015:06:07 08:09:10")})), File(u"notes.txt", "")};
    EntryBaseSources sources;
    sources.ReadAll(entries, BaseDateReader(Chain(u"taken")));
    const FileBaseDates lastWrite(entries);
    // A shift of -3600 s moves the taken date from 08:09:10 to 07:09:10. It also moves the
    // unsourced notes.txt from its last-write 13:00:00 to 12:00:00.
    const SourcedBaseDates back(lastWrite, sources, base::TimeShift{-3600});
    EXPECT_EQ(Local(back.BaseDate(0)), (DateTimeParts{2015, 6, 7, 7, 9, 10, 0}));
    EXPECT_EQ(Local(back.BaseDate(1)), (DateTimeParts{2016, 1, 15, 12, 0, 0, 0}));

    // With the defaults, the base is the last-write time as it is now.
    EntryBaseSources none;
    // An empty chain reads no source for any entry, and a default TimeShift moves nothing.
    none.ReadAll(entries, BaseDateReader(base::BaseChain{}));
    const SourcedBaseDates plain(lastWrite, none, base::TimeShift{});
    EXPECT_EQ(Local(plain.BaseDate(0)), (DateTimeParts{2016, 1, 15, 13, 0, 0, 0}));
}

TEST_F(SourcedBaseDatesTest, KeptDatesMoveWithTheirEntries) {
    FileList entries{File(u"photo.jpg", Exif({Ascii(0x9003, "2015:06:07 08:09:10")})), File(u"notes.txt", "")};
    const BaseDateReader reader(Chain(u"taken"));
    EntryBaseSources sources;
    sources.ReadAll(entries, reader);
    std::swap(entries[0], entries[1]);
    // Swap has to follow the swap of entries, or index 0 would still hold the photo's date while
    // naming notes.txt.
    sources.Swap(0, 1);
    EXPECT_FALSE(sources.At(0));
    ASSERT_TRUE(sources.At(1));
    EXPECT_EQ(Local(sources.At(1)->value), (DateTimeParts{2015, 6, 7, 8, 9, 10, 0}));
    // At on an index with no entry gives nothing, the same answer as an entry with no sourced
    // date.
    EXPECT_FALSE(sources.At(2));  // past the entries: the last-write time
}

TEST(FileNamePart, IsWhatFollowsTheLastSeparator) {
    EXPECT_EQ(FileNamePart(u"/a/b/IMG_1.jpg", PosixPathRules), u"IMG_1.jpg");
    // POSIX rules split only at '/', so the backslash stays inside the name.
    EXPECT_EQ(FileNamePart(u"a\\IMG_1.jpg", PosixPathRules), u"a\\IMG_1.jpg");  // a POSIX name may hold '\'
    // Windows rules take the last of either separator: here '\' after "y" in one line and '/' in
    // the next.
    EXPECT_EQ(FileNamePart(u"C:\\x/y\\IMG_1.jpg", WindowsPathRules), u"IMG_1.jpg");
    EXPECT_EQ(FileNamePart(u"C:\\x\\y/IMG_1.jpg", WindowsPathRules), u"IMG_1.jpg");
    // A drive prefix with no separator still ends at the colon.
    EXPECT_EQ(FileNamePart(u"C:IMG_1.jpg", WindowsPathRules), u"IMG_1.jpg");
    // With no separator at all, the whole text is the name.
    EXPECT_EQ(FileNamePart(u"plain.jpg", WindowsPathRules), u"plain.jpg");
}

}  // namespace
}  // namespace kalvon
