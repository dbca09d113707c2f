// The reader over real files: names no shell would pass unquoted, things that are not
// files, files that change under it, and a movie of 4 GiB read in a few small reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#ifndef _WIN32
#include <cerrno>
#include <sys/stat.h>
#endif

#include "files/taken_date_file.h"
#include "media_test_support.h"
#include "support/temp_folder.h"

namespace kalvon::testing {
namespace {

using Outcome = platform::ReadOnlyOpener::Outcome;

const std::string DatedJpeg = Jpeg(Tiff(false, {}, {Ascii(0x9003, "2021:03:04 05:06:07"), Ascii(0x9011, "+01:00")}));
const char* const JpegDate = "2021-03-04 05:06:07 +01:00 (EXIF DateTimeOriginal, JPEG)";

TEST(TakenDateFiles, ReadsFilesByAnyName) {
    TempFolder folder;
    std::vector<std::u16string> names = {u"plain.jpg", u"-starts with a dash.jpg", u"it's $HOME;%PATH% & (1).jpg",
                                         u"\u00fcml\u00e4ut \u540d\u524d \U0001F4F7.jpeg", u"no extension"};
#ifndef _WIN32
    // Names Windows does not allow.
    names.push_back(u"line\nbreak \"quoted\" *.jpg");
#endif
    const TakenDateFiles reader;
    for (const std::u16string& name : names) {
        const auto read = reader.ReadTakenDate(folder.Write(name, DatedJpeg));
        EXPECT_TRUE(read.open);
        EXPECT_EQ(Describe(read.date), JpegDate) << fs::path(name).string();
    }
}

TEST(TakenDateFiles, SaysWhyAFileWasNotRead) {
    TempFolder folder;
    const TakenDateFiles reader;
    const auto missing = reader.ReadTakenDate(folder.Name(u"missing.jpg"));
    EXPECT_EQ(missing.open.outcome, Outcome::Failed);
    EXPECT_NE(missing.open.error, 0u);
    EXPECT_FALSE(missing.date);

    fs::create_directory(folder.Path() / "folder.jpg");
    const auto directory = reader.ReadTakenDate(folder.Name(u"folder.jpg"));
    EXPECT_FALSE(directory.open);
    EXPECT_FALSE(directory.date);

    // A file without a date is read, and has none.
    const auto empty = reader.ReadTakenDate(folder.Write(u"empty.jpg", ""));
    EXPECT_TRUE(empty.open);
    EXPECT_FALSE(empty.date);
}

#ifndef _WIN32
TEST(TakenDateFiles, DoesNotWaitOnAPipe) {
    // Opening a FIFO for reading would wait for a writer; it is refused without reading.
    TempFolder folder;
    const fs::path fifo = folder.Path() / "pipe.jpg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto read = TakenDateFiles().ReadTakenDate(PathText(fifo));
    EXPECT_EQ(read.open.outcome, Outcome::NotRegularFile);
    EXPECT_FALSE(read.date);
}

TEST(TakenDateFiles, AFileCutShortAfterItsOpeningHasNoDate) {
    TempFolder folder;
    const std::u16string name = folder.Write(u"shrinking.jpg", DatedJpeg);
    platform::ReadOnlyFile file;
    ASSERT_TRUE(platform::ReadOnlyOpener().Open(name, file));
    fs::resize_file(ToPath(name), 40);  // the size known at the opening is now wrong
    FileByteReader bytes(file);
    EXPECT_FALSE(media::ReadTakenDate(bytes));
}

TEST(TakenDateFiles, ReadAFourGigabyteMovieInAFewSmallReads) {
    // The media box comes first, as cameras write it, and the movie box after 4 GiB of it:
    // the reader steps over it by its header.
    TempFolder folder;
    const fs::path path = folder.Path() / "long.mov";
    const std::uint64_t mediaSize = (std::uint64_t{4} << 30) + 16;
    {
        std::ofstream out(path, std::ios::binary);
        out << Ftyp("qt  ") << Be32(1) << "mdat" << Be64(mediaSize);
    }
    const std::uint64_t moovAt = fs::file_size(path) - 16 + mediaSize;
    fs::resize_file(path, moovAt);  // sparse: nothing of it is written
    {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        out << Box("moov", Mvhd(QuickTimeEpoch + 1614834367) +
                               Box("trak", std::string(4000, '\0')) +
                               AppleMeta("com.apple.quicktime.creationdate", "2021-03-04T06:06:07+0100"));
    }
    platform::ReadOnlyFile file;
    ASSERT_TRUE(platform::ReadOnlyOpener().Open(PathText(path), file));
    ASSERT_GT(file.Size(), std::uint64_t{4} << 30);
    FileByteReader bytes(file);
    CountingReader counted(bytes);
    EXPECT_EQ(Describe(media::ReadTakenDate(counted)), "2021-03-04 06:06:07 +01:00 (QuickTime CreationDate, QuickTime)");
    EXPECT_LE(counted.reads, 4);
    EXPECT_LE(counted.bytes, 16u * 1024u);
}
#endif

}  // namespace
}  // namespace kalvon::testing
