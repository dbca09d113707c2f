// The built kalvon-cli, run as a user runs it, previews a July and a January file at the
// times the system shows for their own dates and writes the local time asked for at each
// date, in a northern and a southern zone.
//
// On POSIX each case sets TZ for the program it starts. A Windows program has the zone it
// started in, and the programs it starts have the same (Wine takes it from TZ):
// scripts/wine-run.sh starts the tests in Europe/Berlin, and the test list runs them a
// second time in Australia/Sydney; each run takes the cases of its zone.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "files/files_test_support.h"
#include "support/native_arguments.h"
#include "support/program_runner.h"

namespace kalvon {
namespace {

namespace fs = std::filesystem;
using testing::NativeArguments;
using testing::ProgramRun;
using testing::UnixTicks;

fs::path CliProgram() { return fs::path(platform::ProgramFolder()) / KALVON_CLI_FROM_TESTS; }

struct ProgramZoneCase {
    const char* zone;
    const char* julyShown;         // the July file, last written 2016-07-01 10:00 UTC
    const char* januaryShown;      // the January file, 2016-01-15 10:00 UTC
    std::int64_t julyAt14;         // 2016-07-01 14:00 local, in UTC
    std::int64_t januaryAt14;      // 2016-01-15 14:00 local, in UTC
};

void PrintTo(const ProgramZoneCase& c, std::ostream* os) { *os << c.zone; }

bool RunsHere(const ProgramZoneCase& c) {
#ifdef _WIN32
    return testing::WindowsZoneName() == c.zone;
#else
    (void)c;
    return true;
#endif
}

std::vector<ProgramZoneCase> CasesHere(const std::vector<ProgramZoneCase>& all) {
    std::vector<ProgramZoneCase> here;
    for (const ProgramZoneCase& c : all) {
        if (RunsHere(c)) here.push_back(c);
    }
    return here;
}

class ZoneRulesOfTheProgram : public ::testing::TestWithParam<ProgramZoneCase> {
protected:
    ZoneRulesOfTheProgram() {
        fs::create_directories(output_);
        july_ = folder_.Write(u"july.txt", "july");
        january_ = folder_.Write(u"january.txt", "january");
        testing::SetTimesByName(july_, UnixTicks(1467367200), UnixTicks(1467367200));        // 10:00 UTC
        testing::SetTimesByName(january_, UnixTicks(1452852000), UnixTicks(1452852000));  // 10:00 UTC
        folder_.Write(u"list.txt", "july.txt\njanuary.txt\n");
    }

    ProgramRun Run(std::initializer_list<std::string_view> arguments) {
        const testing::ScopedCurrentDirectory inFolder(folder_.Path());
        return testing::RunProgramFor(CliProgram(), NativeArguments(arguments), output_);
    }

    testing::TempFolder folder_;
    testing::TempFolder outputFolder_;
    const fs::path output_ = outputFolder_.Path() / "output";
    std::u16string july_;
    std::u16string january_;
#ifndef _WIN32
    testing::ScopedEnvironment zone_{"TZ", GetParam().zone};
#endif
};

TEST_P(ZoneRulesOfTheProgram, PreviewShowsEachDatesOwnTimeAndApplyWritesTheTimeAskedAtEachDate) {
    const ProgramZoneCase& c = GetParam();

    const ProgramRun preview = Run({"--format", "json", "list.txt"});
    ASSERT_EQ(preview.status, 0) << preview.err;
    EXPECT_NE(preview.out.find(std::string("\"old_iso\": \"2016-07-01T") + c.julyShown + "\""), std::string::npos)
        << preview.out;
    EXPECT_NE(preview.out.find(std::string("\"old_iso\": \"2016-01-15T") + c.januaryShown + "\""), std::string::npos)
        << preview.out;

    const ProgramRun apply = Run({"--hours", "14,0", "--minutes", "0,0", "--seconds", "0,0", "--apply", "--format",
                                  "json", "list.txt"});
    ASSERT_EQ(apply.status, 0) << apply.err;
    EXPECT_EQ(testing::ReadTimesByName(july_).lastWrite, UnixTicks(c.julyAt14));
    EXPECT_EQ(testing::ReadTimesByName(january_).lastWrite, UnixTicks(c.januaryAt14));
    // Read back, each shows 14:00 at its own date.
    EXPECT_NE(apply.out.find("\"old_iso\": \"2016-07-01T14:00:00\""), std::string::npos) << apply.out;
    EXPECT_NE(apply.out.find("\"old_iso\": \"2016-01-15T14:00:00\""), std::string::npos) << apply.out;
}

INSTANTIATE_TEST_SUITE_P(
    BerlinAndSydney, ZoneRulesOfTheProgram,
    ::testing::ValuesIn(CasesHere({
        // Two hours east in July, one in January: 14:00 is 12:00 UTC and 13:00 UTC.
        {"Europe/Berlin", "12:00:00", "11:00:00", 1467374400, 1452862800},
        // Ten hours east in July, eleven in January.
        {"Australia/Sydney", "20:00:00", "21:00:00", 1467345600, 1452826800},
    })));

}  // namespace
}  // namespace kalvon
