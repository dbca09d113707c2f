// Files made and dated by the real writers, kept as the fuzzer's seeds, read through the
// system's own file reader: on Windows too, where the writers do not run.
#include <gtest/gtest.h>

#include "files/taken_date_file.h"
#include "media_test_support.h"
#include "support/temp_folder.h"

namespace kalvon::testing {
namespace {

// One seed file, named within the seeds folder, and the exact text Describe must give for the date
// read from it.
struct SeedCase {
    const char* file;
    const char* expected;
};

// Each expected text ends with the tag the date came from and the container. Fractional seconds
// and the offset are part of the text, so a reading that loses or adds either one fails to match.
const SeedCase Seeds[] = {
    {"jpeg-exiftool.jpg", "2021-03-04 05:06:07.123000000 +02:00 (EXIF DateTimeOriginal, JPEG)"},
    {"jpeg-exiv2-datetime.jpg", "2018-12-31 23:59:59 (EXIF DateTime, JPEG)"},
    {"tiff-little-endian.tif", "2019-06-07 08:09:10 -03:00 (EXIF CreateDate, TIFF)"},
    {"tiff-big-endian.tif", "2017-02-03 04:05:06 (EXIF DateTimeOriginal, TIFF)"},
    {"png-exif.png", "2016-07-08 09:10:11 (EXIF DateTimeOriginal, PNG)"},
    {"webp-exif.webp", "2015-01-02 03:04:05 (EXIF DateTimeOriginal, WebP)"},
    {"heic-from-jpeg.heic", "2021-03-04 05:06:07.123000000 +02:00 (EXIF DateTimeOriginal, HEIF)"},
    {"avif-from-jpeg.avif", "2021-03-04 05:06:07.123000000 +02:00 (EXIF DateTimeOriginal, HEIF)"},
    {"cr3-exiftool.cr3", "2018-05-06 07:08:09.450000000 +01:00 (EXIF DateTimeOriginal, CR3)"},
    {"mp4-movie-header.mp4", "2022-07-08 09:10:11 +00:00 (QuickTime movie header, QuickTime)"},
    {"mov-apple-creation-date.mov", "2022-07-08 09:10:11 +02:00 (QuickTime CreationDate, QuickTime)"},
};

// The seeds folder comes from the build through KALVON_TAKEN_DATE_SEEDS. Each seed is checked on
// its own and names its file on failure, so one bad seed does not hide the others.
TEST(WriterSeeds, ReadBackWithTheDatesTheyWereGiven) {
    const fs::path folder = ToPath(KALVON_TAKEN_DATE_SEEDS);
    const TakenDateFiles reader;
    for (const SeedCase& seed : Seeds) {
        const auto read = reader.ReadTakenDate(PathText(folder / seed.file));
        // Opening is checked apart from the date, so a file that could not be opened is told apart
        // from one that was opened but dated differently.
        EXPECT_TRUE(read.open) << seed.file;
        EXPECT_EQ(Describe(read.date), seed.expected) << seed.file;
    }
}

}  // namespace
}  // namespace kalvon::testing
