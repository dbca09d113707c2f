// Faults on the write path reach kalvon-cli's exit status: each is reported, the other
// files are written, and the run ends with status 1.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "cli/cli_run.h"
#include "cli_test_support.h"
#include "files/files_test_support.h"

namespace kalvon::cli {
namespace {

namespace fs = std::filesystem;
using clitest::LocalTicks;
using clitest::ReadTimes;

// One write-path fault: a name for the test case, a function that arms the faultable file system,
// the text the error stream must start with, and how far the kept write time lands from the one
// asked for.
struct CliFault {
    const char* name;
    // Gets the test folder as well, so a fault can remove or replace a real file at the moment it
    // is opened.
    std::function<void(testing::FaultableFileSystem&, const fs::path& folder)> arm;
    const char* reportStart;
    // Zero unless the armed file system keeps other times; DateNotKept sets it to -30 seconds in
    // 100-ns ticks.
    std::int64_t keptShift = 0;  // what the file system keeps less what was asked for
};

class CliWriteFault : public ::testing::TestWithParam<CliFault> {
protected:
    // The fixed offset and locale formats make the expected times and the report's date text, such
    // as 01.03.2016 10:20:30, the same on every machine.
    clitest::FixedLocalOffset offset_;
    clitest::FixedLocaleFormats formats_;
    clitest::TempFolder folder_;
};

TEST_P(CliWriteFault, IsReportedTheOtherFilesAreWrittenAndTheStatusIsOne) {
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        const fs::path p = folder_.Write(name, "data");
        // Local 2016-03-15 10:20:30 less the fixed offset gives the UTC ticks that are given as
        // both access and write time.
        const std::int64_t utc = LocalTicks(2016, 3, 15, 10, 20, 30) - offset_.Ticks();
        clitest::SetTimes(p, utc, utc);
    }
    folder_.Write("list.txt", "a.txt\r\nb.txt\r\nc.txt\r\n");
    testing::FaultableFileSystem files;
    GetParam().arm(files, folder_.Path());

    std::ostringstream out;
    std::ostringstream err;
    const int status = RunCli({u"list.txt", u"-D", u"1,0", u"--apply"}, out, err, files);

    EXPECT_EQ(status, ExitReported);
    // Only the start of the report is checked, since the system's own error text follows it.
    EXPECT_EQ(err.str().rfind(GetParam().reportStart, 0), 0u) << err.str();
    // The run is expected to leave 1 March 2016 at the same clock time, moved by keptShift where
    // the file system keeps less.
    const std::int64_t written = LocalTicks(2016, 3, 1, 10, 20, 30) - offset_.Ticks() + GetParam().keptShift;
    EXPECT_EQ(ReadTimes(folder_.Path() / "a.txt").lastWrite, written);
    EXPECT_EQ(ReadTimes(folder_.Path() / "c.txt").lastWrite, written);
    // Setting times must not touch the contents.
    EXPECT_EQ(testing::ReadBytes(folder_.Path() / "a.txt"), "data");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CliWriteFault,
    ::testing::Values(
        CliFault{"WriteFails", [](testing::FaultableFileSystem& f, const fs::path&) { f.setTimesFaults[u"b.txt"] = 5; },
                 "Error setting time of b.txt: "},
        CliFault{"Vanishes",
                 [](testing::FaultableFileSystem& f, const fs::path& folder) {
                     // Removing b.txt only when it is opened for writing lets the earlier reads
                     // still find it.
                     f.beforeOpen = [folder](std::u16string_view name, platform::OpenMode mode) {
                         if (name == u"b.txt" && mode == platform::OpenMode::WriteShared) fs::remove(folder / "b.txt");
                     };
                 },
                 "Error opening b.txt: "},
        CliFault{"ReplacedByADirectory",
                 [](testing::FaultableFileSystem& f, const fs::path& folder) {
                     f.beforeOpen = [folder](std::u16string_view name, platform::OpenMode mode) {
                         if (name != u"b.txt" || mode != platform::OpenMode::WriteShared) return;
                         fs::remove(folder / "b.txt");
                         fs::create_directory(folder / "b.txt");
                     };
                 },
                 "Error opening b.txt: "},
        CliFault{"ReadingBackFails",
                 [](testing::FaultableFileSystem& f, const fs::path&) { f.readBackFaults[u"b.txt"] = 5; },
                 "Error getting timestamp of b.txt: "},
        CliFault{"DateNotKept",
                 [](testing::FaultableFileSystem& f, const fs::path&) {
                     // Each kept time is 30 s (30 × 10,000,000 ticks) earlier than asked, so
                     // a.txt, the first file, is reported first.
                     f.keepOnly = [](platform::FileTime t) { return t - 30 * 10000000; };
                 },
                 "Error setting time of a.txt: The date 01.03.2016 10:20:30 was asked for, but the file "
                 "system kept 01.03.2016 10:20:00 as the last write time\n",
                 -30 * clitest::TicksPerSecond}),
    [](const ::testing::TestParamInfo<CliFault>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kalvon::cli
