// The built kalvon-cli with base dates from the files themselves, run as a user runs it in
// Europe/Berlin (two hours east of UTC in June, one in January), on files dated the way
// cameras and phones date them.
//
// On POSIX the test sets TZ for the programs it starts; a Windows program has the zone it
// started in, Europe/Berlin under scripts/wine-run.sh.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "files/files_test_support.h"
#include "media/media_test_support.h"
#include "support/native_arguments.h"
#include "support/program_runner.h"

namespace kalvon {
namespace {

namespace fs = std::filesystem;
using namespace kalvon::testing;

fs::path CliProgram() { return fs::path(platform::ProgramFolder()) / KALVON_CLI_FROM_TESTS; }

constexpr std::int64_t June2015Utc = 1433664550;     // 2015-06-07 08:09:10 UTC
constexpr std::int64_t January2016Utc = 1452859200;  // 2016-01-15 12:00:00 UTC: 13:00 in Berlin
constexpr std::int64_t February2014Utc = 1391400306; // 2014-02-03 04:05:06 UTC: 05:05:06 in Berlin

std::string Exif(std::vector<TiffEntry> exif) { return Jpeg(Tiff(false, {}, exif)); }

class BaseDatesOfTheProgram : public ::testing::Test {
protected:
    BaseDatesOfTheProgram() {
#ifdef _WIN32
        ExpectBerlinZone();
#endif
        fs::create_directories(output_);
        const std::string taken = "2015:06:07 08:09:10";
        Dated(u"local.jpg", Exif({Ascii(0x9003, taken)}));
        Dated(u"utc.jpg", Exif({Ascii(0x9003, taken), Ascii(0x9011, "+00:00")}));
        Dated(u"movie.mp4", Ftyp("isom") + Box("moov", Mvhd(QuickTimeEpoch + June2015Utc)));
        Dated(u"IMG_20160704_123456.jpg", "no EXIF here");
        Dated(u"notes.txt", "no date anywhere");
        const std::u16string reference = folder_.Write(u"ref.mov", "source");
        SetTimesByName(reference, UnixTicks(February2014Utc), UnixTicks(February2014Utc));
        folder_.Write(u"list.txt", "local.jpg\nutc.jpg\nmovie.mp4\nIMG_20160704_123456.jpg\nnotes.txt\n");
    }

    void Dated(std::u16string_view name, std::string_view bytes) {
        names_.push_back(folder_.Write(name, bytes));
        SetTimesByName(names_.back(), UnixTicks(January2016Utc, 1234567), UnixTicks(January2016Utc, 1234567));
    }

    ProgramRun Run(std::initializer_list<std::string_view> arguments) {
        const ScopedCurrentDirectory inFolder(folder_.Path());
        return RunProgramFor(CliProgram(), NativeArguments(arguments), output_);
    }

    // The TSV rows' new date and base, "new\tbase" each (a Windows console ends lines in CR LF).
    static std::vector<std::string> NewAndBase(const std::string& tsv) {
        std::vector<std::string> rows;
        std::istringstream in(tsv);
        std::string line;
        std::getline(in, line);  // the header
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            std::vector<std::string> fields;
            std::istringstream cells(line);
            for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
            if (fields.size() >= 4) rows.push_back(fields[2] + "\t" + fields[3]);
        }
        return rows;
    }

    TempFolder folder_;
    TempFolder outputFolder_;
    const fs::path output_ = outputFolder_.Path() / "output";
    std::vector<std::u16string> names_;
#ifndef _WIN32
    ScopedEnvironment zone_{"TZ", "Europe/Berlin"};
#endif
};

TEST_F(BaseDatesOfTheProgram, EachSourceGivesTheDateAsTheFileMeantIt) {
    struct Case {
        std::initializer_list<std::string_view> arguments;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        // Without an offset the photo's clock time is local; with one, and in a movie
        // header (UTC), it is an instant shown in local time. A file without a date keeps
        // its own.
        {{"--base", "taken"},
         {"2015-06-07 08:09:10\ttaken", "2015-06-07 10:09:10\ttaken", "2015-06-07 10:09:10\ttaken",
          "2016-01-15 13:00:00\twrite", "2016-01-15 13:00:00\twrite"}},
        {{"--base", "taken,name"},
         {"2015-06-07 08:09:10\ttaken", "2015-06-07 10:09:10\ttaken", "2015-06-07 10:09:10\ttaken",
          "2016-07-04 12:34:56\tname", "2016-01-15 13:00:00\twrite"}},
        {{"--base", "taken", "--shift", "-1:00"},
         {"2015-06-07 07:09:10\ttaken", "2015-06-07 09:09:10\ttaken", "2015-06-07 09:09:10\ttaken",
          "2016-01-15 12:00:00\twrite", "2016-01-15 12:00:00\twrite"}},
        {{"--base", "file=ref.mov"},
         {"2014-02-03 05:05:06\tfile", "2014-02-03 05:05:06\tfile", "2014-02-03 05:05:06\tfile",
          "2014-02-03 05:05:06\tfile", "2014-02-03 05:05:06\tfile"}},
    };
    for (const Case& c : cases) {
        auto arguments = NativeArguments(c.arguments);
        for (auto& a : NativeArguments({"--format", "tsv", "--date-format", "iso", "list.txt"})) arguments.push_back(a);
        const ScopedCurrentDirectory inFolder(folder_.Path());
        const ProgramRun run = RunProgramFor(CliProgram(), arguments, output_);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(NewAndBase(run.out), c.rows) << *c.arguments.begin() << " " << run.out;
    }

    // A shift alone moves every date and shows no Base column.
    const ProgramRun shifted = Run({"--shift", "+1 0:30", "--format", "tsv", "--date-format", "iso", "list.txt"});
    ASSERT_EQ(shifted.status, 0) << shifted.err;
    EXPECT_NE(shifted.out.find("notes.txt\t2016-01-15 13:00:00\t2016-01-16 13:30:00"), std::string::npos)
        << shifted.out;
}

TEST_F(BaseDatesOfTheProgram, ApplyWritesTheBaseDatesAndUndoTakesThemBack) {
    const std::string journal = (output_.parent_path() / "run.jsonl").string();
    const ProgramRun apply = Run({"--base", "taken,name", "--apply", "--journal", journal, "list.txt"});
    ASSERT_EQ(apply.status, 0) << apply.err;
    EXPECT_EQ(ReadTimesByName(names_[0]).lastWrite, UnixTicks(June2015Utc - 2 * 3600));  // 08:09:10 in Berlin
    EXPECT_EQ(ReadTimesByName(names_[1]).lastWrite, UnixTicks(June2015Utc));
    EXPECT_EQ(ReadTimesByName(names_[2]).lastWrite, UnixTicks(June2015Utc));
    EXPECT_EQ(ReadTimesByName(names_[3]).lastWrite, UnixTicks(1467635696 - 2 * 3600));  // 2016-07-04 12:34:56 local

    const ProgramRun undo = Run({"--undo", journal});
    ASSERT_EQ(undo.status, 0) << undo.err;
    for (const std::u16string& name : names_) {
        EXPECT_EQ(ReadTimesByName(name).lastWrite, UnixTicks(January2016Utc, 1234567));
    }
}

TEST_F(BaseDatesOfTheProgram, AReferenceThatCannotBeReadIsAUsageError) {
    const ProgramRun run = Run({"--base", "file=missing.mov", "--apply", "list.txt"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("kalvon-cli: --base: cannot read missing.mov: "), std::string::npos) << run.err;
    EXPECT_EQ(ReadTimesByName(names_[0]).lastWrite, UnixTicks(January2016Utc, 1234567));
}

}  // namespace
}  // namespace kalvon
