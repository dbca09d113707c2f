// Files made and dated by real writers (ImageMagick, heif-enc, exiftool, exiv2), read back
// by our reader and by exiftool and exiv2: all must agree on the date, its sub-seconds and
// its offset. scripts/setup.sh installs the tools, so a missing one fails the test.
#ifndef _WIN32

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>

#include "files/taken_date_file.h"
#include "media/taken_text.h"
#include "media_test_support.h"
#include "support/temp_folder.h"

namespace kalvon::testing {
namespace {

using media::TakenDateSource;

// The command's standard output; its status in `status`.
std::string RunCommand(const std::string& command, int& status) {
    std::string output;
    // Appending "2>/dev/null" drops the tool's error output, so only standard output is collected;
    // the command goes through the shell, so paths in it must already be quoted.
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return output;
    }
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    const int raw = ::pclose(pipe);
    // pclose gives a wait status: a normal exit yields its code, and a killed command gives -1, as
    // does a failed popen, so callers testing for 0 treat both as failure.
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return output;
}

std::string Quoted(const fs::path& path) {
    std::string out = "'";
    // Wraps the path in single quotes, inside which the shell expands nothing; each embedded quote
    // closes the quoting, adds an escaped quote and reopens it, so it's becomes 'it'\''s'.
    for (const char c : path.string()) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

void Must(const std::string& command) {
    int status = 0;
    RunCommand(command, status);
    // An ASSERT in a void helper ends only the helper, which is why callers wrap Must in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(status, 0) << command;
}

// exiftool -j -G: one object, a member per line, numbers bare and texts quoted.
std::map<std::string, std::string> ExiftoolTags(const fs::path& file) {
    int status = 0;
    // -G prefixes each key with its group, giving keys such as "EXIF:DateTimeOriginal" that match
    // ExiftoolNames, and -time:all -EXIF:all limits the output to date and EXIF tags.
    const std::string json = RunCommand("exiftool -j -G -time:all -EXIF:all " + Quoted(file), status);
    std::map<std::string, std::string> tags;
    std::size_t at = 0;
    // Relies on exiftool's layout rather than parsing JSON: each member begins with a newline, two
    // spaces and a quote, so the key starts four characters on.
    while ((at = json.find("\n  \"", at)) != std::string::npos) {
        const std::size_t keyStart = at + 4;
        const std::size_t keyEnd = json.find('"', keyStart);
        // The value runs to the end of its line; a trailing comma and enclosing quotes are
        // dropped, so `  "EXIF:SubSecTimeOriginal": 123,` gives the key EXIF:SubSecTimeOriginal
        // and the value 123, while escapes inside a text stay as written.
        std::size_t valueStart = json.find(": ", keyEnd) + 2;
        std::size_t valueEnd = json.find('\n', valueStart);
        std::string value = json.substr(valueStart, valueEnd - valueStart);
        if (!value.empty() && value.back() == ',') value.pop_back();
        if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
        tags[json.substr(keyStart, keyEnd - keyStart)] = value;
        at = valueEnd;
    }
    return tags;
}

// exiv2 -pa: "Exif.Photo.DateTimeOriginal    Ascii    20  2021:03:04 05:06:07".
std::map<std::string, std::string> Exiv2Tags(const fs::path& file) {
    int status = 0;
    const std::string text = RunCommand("exiv2 -pa " + Quoted(file), status);
    std::map<std::string, std::string> tags;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        // The key is everything before the first space; the loop then skips two space-separated
        // fields and the spaces after them, and the rest, inner spaces included, is the value:
        // "Exif.Photo.DateTimeOriginal    Ascii    20  2021:03:04 05:06:07" gives the value
        // "2021:03:04 05:06:07".
        std::size_t p = line.find(' ');
        if (p == std::string::npos) continue;
        const std::string key = line.substr(0, p);
        for (int field = 0; field < 2; ++field) {  // the type and the count
            p = line.find_first_not_of(' ', p);
            p = p == std::string::npos ? p : line.find(' ', p);
        }
        // A line with no text after the key and two fields is skipped.
        if (p == std::string::npos) continue;
        p = line.find_first_not_of(' ', p);
        tags[key] = p == std::string::npos ? "" : line.substr(p);
    }
    return tags;
}

// What each tool calls the tags our reader took the date from.
struct TagNames {
    // The tag holding the date; subSeconds and offset name the tags holding its fraction and its
    // offset, and nullptr means the tool has no such tag for that source.
    const char* date;
    const char* subSeconds;
    const char* offset;
};
TagNames ExiftoolNames(TakenDateSource source) {
    switch (source) {
        case TakenDateSource::ExifDateTimeOriginal:
            // exiftool calls the digitized date CreateDate and the plain EXIF date ModifyDate, and
            // the QuickTime sources have no separate fraction or offset tag.
            return {"EXIF:DateTimeOriginal", "EXIF:SubSecTimeOriginal", "EXIF:OffsetTimeOriginal"};
        case TakenDateSource::ExifCreateDate:
            return {"EXIF:CreateDate", "EXIF:SubSecTimeDigitized", "EXIF:OffsetTimeDigitized"};
        case TakenDateSource::ExifDateTime: return {"EXIF:ModifyDate", "EXIF:SubSecTime", "EXIF:OffsetTime"};
        case TakenDateSource::QuickTimeCreationDate: return {"QuickTime:CreationDate", nullptr, nullptr};
        case TakenDateSource::MovieHeaderCreationTime: return {"QuickTime:CreateDate", nullptr, nullptr};
    }
    return {};
}
TagNames Exiv2Names(TakenDateSource source) {
    switch (source) {
        // Only EXIF sources have exiv2 names; any other source gets all nullptr, matching the
        // cases marked as unread by exiv2.
        case TakenDateSource::ExifDateTimeOriginal:
            return {"Exif.Photo.DateTimeOriginal", "Exif.Photo.SubSecTimeOriginal", "Exif.Photo.OffsetTimeOriginal"};
        case TakenDateSource::ExifCreateDate:
            return {"Exif.Photo.DateTimeDigitized", "Exif.Photo.SubSecTimeDigitized", "Exif.Photo.OffsetTimeDigitized"};
        case TakenDateSource::ExifDateTime: return {"Exif.Image.DateTime", "Exif.Photo.SubSecTime", "Exif.Photo.OffsetTime"};
        default: return {};
    }
}

std::string Lookup(const std::map<std::string, std::string>& tags, const char* name) {
    // A null name and a missing tag both give empty text, so callers treat an absent tag and a
    // blank one alike.
    if (name == nullptr) return "";
    const auto found = tags.find(name);
    return found == tags.end() ? "" : found->second;
}

// The date, sub-seconds and offset as a tool gives them, in the form Describe() uses.
std::string AsTool(const std::map<std::string, std::string>& tags, const TagNames& names, media::TakenDate ours) {
    std::string date = Lookup(tags, names.date);
    // Starts from our date so the source and container that Describe prints stay the same, then
    // clears the fraction and, except for the movie header, the offset, so that only what the tool
    // reports fills them back in.
    media::TakenDate theirs = ours;
    theirs.nanoseconds.reset();
    // No tool tag carries an offset for the movie header, so our offset is kept, +00:00 in the
    // cases below.
    if (ours.source != TakenDateSource::MovieHeaderCreationTime) theirs.utcOffsetMinutes.reset();
    // QuickTime's creation date carries its offset in the same text.
    if (date.size() > 19) {
        theirs.utcOffsetMinutes = media::ParseUtcOffset(date.substr(19));
        date.resize(19);
    }
    const auto clock = media::ParseExifDateTime(date);
    // Returns the raw tag text instead, so a failed comparison shows what the tool printed.
    if (!clock) return "no date: \"" + Lookup(tags, names.date) + "\"";
    theirs.year = clock->year;
    theirs.month = clock->month;
    theirs.day = clock->day;
    theirs.hour = clock->hour;
    theirs.minute = clock->minute;
    theirs.second = clock->second;
    // Only a tag that is present overrides; "123" becomes 123000000 ns, and an offset tag takes
    // precedence over an offset found in the date text.
    if (const std::string sub = Lookup(tags, names.subSeconds); !sub.empty()) theirs.nanoseconds = media::ParseSubSeconds(sub);
    if (const std::string offset = Lookup(tags, names.offset); !offset.empty()) {
        theirs.utcOffsetMinutes = media::ParseUtcOffset(offset);
    }
    return Describe(theirs);
}

struct WriterCase {
    const char* name;
    const char* file;
    // Makes the file undated: a command with {} for its name, or bytes written by the test.
    const char* make;
    std::string bytes;
    // Writes the dates, {} standing for the file.
    const char* write;
    const char* expected;
    bool exiv2Reads;  // exiv2 0.27 reads neither HEIF nor movies
    // Lets gtest print a case by its name instead of dumping its bytes.
    friend void PrintTo(const WriterCase& c, std::ostream* os) { *os << c.name; }
};

std::string WithFile(std::string command, const fs::path& file) {
    // Replaces each {} with the quoted path; "{}.jpg" becomes '/…/photo.heic'.jpg, which the shell
    // joins into one word, so a helper JPEG sits beside the file.
    for (std::size_t at; (at = command.find("{}")) != std::string::npos;) command.replace(at, 2, Quoted(file));
    return command;
}

class RealWriters : public ::testing::TestWithParam<WriterCase> {
protected:
    // A fatal failure in SetUp stops the test body from running, so a missing tool fails every
    // case before any command is attempted.
    void SetUp() override {
        for (const char* tool : {"exiftool", "exiv2", "convert", "heif-enc"}) {
            int status = 0;
            RunCommand(std::string("command -v ") + tool, status);
            ASSERT_EQ(status, 0) << tool << " is missing: scripts/setup.sh installs it for these tests";
        }
    }
};

TEST_P(RealWriters, OurDateIsTheOneTheToolsRead) {
    const WriterCase& c = GetParam();
    TempFolder folder;
    const fs::path file = folder.Path() / c.file;
    if (c.make != nullptr) {
        ASSERT_NO_FATAL_FAILURE(Must(WithFile(c.make, file)));
    } else {
        // The test's own bytes go under the file's name in the temporary folder.
        folder.Write(PathText(file.filename()), c.bytes);
    }
    if (c.write != nullptr) {
        ASSERT_NO_FATAL_FAILURE(Must(WithFile(c.write, file)));
    }

    const TakenDateFiles reader;
    const auto ours = reader.ReadTakenDate(PathText(file)).date;
    // Compared before the ASSERT so the expected text is shown even when the reader found no date.
    EXPECT_EQ(Describe(ours), c.expected);
    ASSERT_TRUE(ours);
    const std::string exiftool = AsTool(ExiftoolTags(file), ExiftoolNames(ours->source), *ours);
    // exiftool's reading of the tags our reader chose, put in the same form, must match ours
    // exactly.
    EXPECT_EQ(exiftool, Describe(ours)) << "exiftool";
    std::string exiv2 = "(does not read it)";
    if (c.exiv2Reads) {
        exiv2 = AsTool(Exiv2Tags(file), Exiv2Names(ours->source), *ours);
        EXPECT_EQ(exiv2, Describe(ours)) << "exiv2";
    }
    // Prints one table row per case, in which exiv2's column reads "(does not read it)" for
    // formats it is not asked about.
    std::cout << "| " << c.name << " | " << Describe(ours) << " | " << exiftool << " | " << exiv2 << " |\n";
}

const char* const UndatedJpeg = "convert -size 16x16 xc:red {}";

// Several writes add decoy tags to check which one the reader prefers: ModifyDate beside
// DateTimeOriginal, OffsetTimeOriginal beside the digitized offset, a zero original before
// DateTime, a movie header one second past its epoch beside Keys:CreationDate. Fractions such as
// "5" and "07" read as .5 and .07 s.
const WriterCase Cases[] = {
    {"jpeg_exiftool_original", "photo.jpg", UndatedJpeg, {},
     "exiftool -q -overwrite_original '-DateTimeOriginal=2021:03:04 05:06:07' -SubSecTimeOriginal=123 "
     "-OffsetTimeOriginal=+02:00 '-ModifyDate=2024:01:01 00:00:00' {}",
     "2021-03-04 05:06:07.123000000 +02:00 (EXIF DateTimeOriginal, JPEG)", true},
    {"jpeg_exiv2_original_local", "photo.jpg", UndatedJpeg, {},
     "exiv2 -M'set Exif.Photo.DateTimeOriginal 2020:01:02 03:04:05' {}",
     "2020-01-02 03:04:05 (EXIF DateTimeOriginal, JPEG)", true},
    {"jpeg_exiftool_create_date", "photo.jpg", UndatedJpeg, {},
     "exiftool -q -overwrite_original '-CreateDate=2019:06:07 08:09:10' -SubSecTimeDigitized=5 "
     "-OffsetTimeDigitized=-03:00 -OffsetTimeOriginal=+01:00 {}",
     "2019-06-07 08:09:10.500000000 -03:00 (EXIF CreateDate, JPEG)", true},
    {"jpeg_exiv2_zero_original_then_datetime", "photo.jpg", UndatedJpeg, {},
     "exiv2 -M'set Exif.Photo.DateTimeOriginal 0000:00:00 00:00:00' -M'set Exif.Image.DateTime 2018:12:31 23:59:59' "
     "-M'set Exif.Photo.SubSecTime 07' -M'set Exif.Photo.OffsetTime +05:30' {}",
     "2018-12-31 23:59:59.070000000 +05:30 (EXIF DateTime, JPEG)", true},
    {"tiff_little_endian_exiftool", "scan.tif", "convert -size 16x16 xc:red -define tiff:endian=lsb {}", {},
     "exiftool -q -overwrite_original '-DateTimeOriginal=2021:03:04 05:06:07' -OffsetTimeOriginal=-05:30 {}",
     "2021-03-04 05:06:07 -05:30 (EXIF DateTimeOriginal, TIFF)", true},
    {"tiff_big_endian_exiv2", "scan.tif", "convert -size 16x16 xc:red -define tiff:endian=msb {}", {},
     "exiv2 -M'set Exif.Photo.DateTimeOriginal 2017:02:03 04:05:06' -M'set Exif.Photo.SubSecTimeOriginal 999' "
     "-M'set Exif.Photo.OffsetTimeOriginal +09:00' {}",
     "2017-02-03 04:05:06.999000000 +09:00 (EXIF DateTimeOriginal, TIFF)", true},
    {"png_exiftool", "image.png", "convert -size 16x16 xc:red {}", {},
     "exiftool -q -overwrite_original '-DateTimeOriginal=2016:07:08 09:10:11' -OffsetTimeOriginal=+00:00 {}",
     "2016-07-08 09:10:11 +00:00 (EXIF DateTimeOriginal, PNG)", true},
    {"webp_exiftool", "image.webp", "convert -size 16x16 xc:red {}", {},
     "exiftool -q -overwrite_original '-DateTimeOriginal=2015:01:02 03:04:05' -SubSecTimeOriginal=1 {}",
     "2015-01-02 03:04:05.100000000 (EXIF DateTimeOriginal, WebP)", true},
    {"webp_exiv2", "image.webp", "convert -size 16x16 xc:red {}", {},
     "exiv2 -M'set Exif.Photo.DateTimeOriginal 2014:11:12 13:14:15' -M'set Exif.Photo.OffsetTimeOriginal -08:00' {}",
     "2014-11-12 13:14:15 -08:00 (EXIF DateTimeOriginal, WebP)", true},
    {"heic_heif_enc_from_a_dated_jpeg", "photo.heic",
     "convert -size 64x64 xc:red {}.jpg && exiftool -q -overwrite_original '-DateTimeOriginal=2023:04:05 06:07:08' "
     "-SubSecTimeOriginal=042 -OffsetTimeOriginal=+10:00 {}.jpg && heif-enc -q 50 {}.jpg -o {}",
     {}, nullptr, "2023-04-05 06:07:08.042000000 +10:00 (EXIF DateTimeOriginal, HEIF)", false},
    {"heic_dated_by_exiftool", "photo.heic", "convert -size 64x64 xc:red {}.jpg && heif-enc -q 50 {}.jpg -o {}", {},
     "exiftool -q -overwrite_original '-DateTimeOriginal=2022:10:11 12:13:14' -OffsetTimeOriginal=-04:00 {}",
     "2022-10-11 12:13:14 -04:00 (EXIF DateTimeOriginal, HEIF)", false},
    {"avif_heif_enc_from_a_dated_jpeg", "photo.avif",
     "convert -size 64x64 xc:red {}.jpg && exiftool -q -overwrite_original '-CreateDate=2023:01:02 03:04:05' "
     "-OffsetTimeDigitized=+01:00 {}.jpg && heif-enc -A {}.jpg -o {}",
     {}, nullptr, "2023-01-02 03:04:05 +01:00 (EXIF CreateDate, HEIF)", false},
    {"cr3_exiftool", "raw.cr3", nullptr,
     Cr3(Tiff(false, {Ascii(0x010f, "Canon"), Ascii(0x0132, "2019:01:01 00:00:00")}),
         Tiff(false, {Ascii(0x9003, "2019:01:01 00:00:00")})),
     "exiftool -q -overwrite_original '-DateTimeOriginal=2018:05:06 07:08:09' -SubSecTimeOriginal=45 "
     "-OffsetTimeOriginal=+01:00 {}",
     "2018-05-06 07:08:09.450000000 +01:00 (EXIF DateTimeOriginal, CR3)", true},
    {"mp4_exiftool_movie_header", "clip.mp4", nullptr, Ftyp("isom") + Box("moov", Mvhd(0)) + Box("mdat", std::string(64, '\0')),
     "exiftool -q -overwrite_original '-QuickTime:CreateDate=2022:07:08 09:10:11' {}",
     "2022-07-08 09:10:11 +00:00 (QuickTime movie header, QuickTime)", false},
    {"mov_exiftool_apple_creation_date", "clip.mov", nullptr,
     Ftyp("qt  ") + Box("moov", Mvhd(QuickTimeEpoch + 1)) + Box("mdat", std::string(64, '\0')),
     "exiftool -q -overwrite_original '-Keys:CreationDate=2022:07:08 09:10:11+02:00' {}",
     "2022-07-08 09:10:11 +02:00 (QuickTime CreationDate, QuickTime)", false},
    {"3gp_exiftool_movie_header", "clip.3gp", nullptr, Ftyp("3gp4") + Box("moov", Mvhd(0)) + Box("mdat", std::string(64, '\0')),
     "exiftool -q -overwrite_original '-QuickTime:CreateDate=2012:02:29 12:00:00' {}",
     "2012-02-29 12:00:00 +00:00 (QuickTime movie header, QuickTime)", false},
};

// Each instance is named after its case, such as
// Files/RealWriters.OurDateIsTheOneTheToolsRead/jpeg_exiftool_original.
INSTANTIATE_TEST_SUITE_P(Files, RealWriters, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kalvon::testing

#endif  // _WIN32
