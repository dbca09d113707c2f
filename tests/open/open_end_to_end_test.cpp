// kalvon-open as a file manager runs it: the real program, with a stand-in in place of the
// window that records the list file and the arguments it was started with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kalvon_version.h"
#include "support/native_arguments.h"
#include "support/program_runner.h"
#include "platform/native_name.h"

namespace kalvon::testing {
namespace {

fs::path BuildFolder() { return fs::path(platform::ProgramFolder()); }
fs::path OpenProgram() { return BuildFolder() / KALVON_OPEN_FROM_TESTS; }
fs::path StandInProgram() { return BuildFolder() / KALVON_STAND_IN_FROM_TESTS; }

#ifdef _WIN32
constexpr char16_t Separator = u'\\';
// The list a Windows program reads as UTF-16: its mark, then each name and CR LF.
std::string ExpectedList(const std::vector<NativeName>& names) {
    std::string bytes = "\xFF\xFE";
    for (const NativeName& name : names) {
        for (const char16_t unit : name + u"\r\n") {
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
    }
    return bytes;
}
std::string Units(const NativeName& name) { return ExpectedList({name}).substr(2, name.size() * 2); }
NativeName Native(const fs::path& path) { return path.u16string(); }
#else
constexpr char Separator = '/';
std::string ExpectedList(const std::vector<NativeName>& names) {
    std::string bytes;
    for (const NativeName& name : names) bytes += name + "\n";
    return bytes;
}
std::string Units(const NativeName& name) { return name; }
NativeName Native(const fs::path& path) { return path.string(); }
#endif

bool IsEmptyFolder(const fs::path& folder) { return fs::is_empty(folder); }

class OpenEndToEndTest : public ::testing::Test {
protected:
    OpenEndToEndTest() {
        for (const fs::path& folder : {work_, private_, record_, output_}) fs::create_directories(folder);
    }

    ProgramRun Open(const std::vector<NativeName>& arguments) {
        const ScopedCurrentDirectory inWork(work_);
        return RunProgramFor(OpenProgram(), arguments, output_);
    }
    std::string Recorded(const std::string& name) const { return ReadBytes(record_ / name); }
    bool StandInRan() const { return fs::exists(record_ / "count"); }

    TempFolder temp_;
    const fs::path work_ = temp_.Path() / "work";
    const fs::path private_ = temp_.Path() / "private";
    const fs::path record_ = temp_.Path() / "record";
    const fs::path output_ = temp_.Path() / "output";
    ScopedEnvironment window_{"KALVON_OPEN_TEST_WINDOW", StandInProgram()};
    ScopedEnvironment recordTo_{"KALVON_STAND_IN_RECORD", record_};
    ScopedEnvironment status_{"KALVON_STAND_IN_STATUS", std::nullopt};
#ifdef _WIN32
    ScopedEnvironment tmp_{"TMP", private_};
    ScopedEnvironment temp2_{"TEMP", private_};
#else
    ScopedEnvironment runtime_{"XDG_RUNTIME_DIR", private_};
#endif
};

TEST_F(OpenEndToEndTest, ListNamesEveryFileAbsoluteAndUnchangedThenIsRemoved) {
#ifdef _WIN32
    const NativeName elsewhere = u"C:\\elsewhere\\d.txt";
    // Several scripts, a character outside the BMP, and a lone surrogate: units kept.
    const std::vector<NativeName> given = {u"a.txt", u"sub dir\\b c.txt",
                                           u"d\u00e9j\u00e0 \u65e5\u672c \U0001F600.txt", u"x\xD800y.txt",
                                           elsewhere};
#else
    const NativeName elsewhere = "/elsewhere/d.txt";
    // "caf\xE9" is Latin-1, not UTF-8: the bytes must reach the list as they are.
    const std::vector<NativeName> given = {"a.txt", "sub dir/b c.txt", "caf\xE9.txt", "\xE6\x97\xA5.txt", elsewhere};
#endif
    std::vector<NativeName> absolute;
    for (const NativeName& name : given) {
        absolute.push_back(name == elsewhere ? name : Native(work_) + Separator + name);
    }

    const ProgramRun run = Open(given);

    EXPECT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(StandInRan()) << run.err;
    EXPECT_EQ(Recorded("count"), "2");
    EXPECT_EQ(Recorded("list"), ExpectedList(absolute));
    EXPECT_EQ(Recorded("argument-2"), Units(absolute.front()));
#ifdef _WIN32
    const std::string listUnits = Recorded("argument-1");
    const fs::path list(std::u16string(reinterpret_cast<const char16_t*>(listUnits.data()), listUnits.size() / 2));
#else
    const fs::path list(Recorded("argument-1"));
#endif
    EXPECT_TRUE(fs::equivalent(list.parent_path(), private_)) << list;
    EXPECT_FALSE(fs::exists(list));
    EXPECT_TRUE(IsEmptyFolder(private_));
}

TEST_F(OpenEndToEndTest, ExitStatusIsTheWindows) {
    for (const char* status : {"0", "1", "42"}) {
        SCOPED_TRACE(status);
        const ScopedEnvironment windowStatus("KALVON_STAND_IN_STATUS", fs::path(status));
        const ProgramRun run = Open(NativeArguments({"a.txt"}));
        EXPECT_EQ(run.status, std::stoi(status)) << run.err;
        EXPECT_TRUE(IsEmptyFolder(private_));
    }
}

TEST_F(OpenEndToEndTest, AWindowThatCannotStartLeavesNoListBehind) {
    const ScopedEnvironment missing("KALVON_OPEN_TEST_WINDOW", work_ / "no-such-window");
    const ProgramRun run = Open(NativeArguments({"a.txt"}));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("kalvon-open: cannot start"), std::string::npos) << run.err;
    EXPECT_TRUE(IsEmptyFolder(private_));
}

TEST_F(OpenEndToEndTest, RefusedSelectionsStartNothingAndWriteNothing) {
    struct Case {
        const char* what;
        std::vector<NativeName> arguments;
        int status;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"no file", {}, 2, "Usage: kalvon-open FILE..."},
        {"unknown option", NativeArguments({"--fast", "a.txt"}), 2, "unknown option --fast"},
        {"a name with a line feed", NativeArguments({"a.txt", "b\nc.txt"}), 2, "line break"},
        {"a name with a carriage return", NativeArguments({"b\rc.txt"}), 2, "line break"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun run = Open(c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(StandInRan());
        EXPECT_TRUE(IsEmptyFolder(private_));
    }
}

TEST_F(OpenEndToEndTest, VersionAndHelpGoToStandardOutput) {
    const ProgramRun version = Open(NativeArguments({"--version"}));
    const ProgramRun help = Open(NativeArguments({"--help"}));
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "kalvon-open (Kalvon Viduv) " KALVON_VERSION "\n");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: kalvon-open FILE...", 0), 0u) << help.out;
    EXPECT_FALSE(StandInRan());
}

#ifndef _WIN32
// The list goes where only the user can reach it: the runtime folder when it is set and
// absolute, else the temporary folder; either way readable by the user alone.
TEST_F(OpenEndToEndTest, ListIsPrivateInTheRuntimeFolderElseTheTemporaryFolder) {
    const fs::path tmp = temp_.Path() / "tmp";
    fs::create_directories(tmp);
    struct Case {
        const char* what;
        std::optional<fs::path> runtime;
        fs::path expected;
    };
    const std::vector<Case> cases = {
        {"runtime folder set", private_, private_},
        {"runtime folder unset", std::nullopt, tmp},
        {"runtime folder relative", fs::path("relative"), tmp},
    };
    const ScopedEnvironment tmpdir("TMPDIR", tmp);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScopedEnvironment runtime("XDG_RUNTIME_DIR", c.runtime);
        const ProgramRun run = Open({"a.txt"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(fs::equivalent(fs::path(Recorded("argument-1")).parent_path(), c.expected));
        EXPECT_EQ(Recorded("list-mode"), "600");
        EXPECT_TRUE(IsEmptyFolder(c.expected));
        fs::remove_all(record_);
        fs::create_directories(record_);
    }
}
#endif

}  // namespace
}  // namespace kalvon::testing
