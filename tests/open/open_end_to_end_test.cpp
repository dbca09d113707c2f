// kalvon-open as a file manager runs it: the real program, with a stand-in in place of the
// window that records the list file and the arguments it was started with.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "files/file_list.h"
#include "files/path_rules.h"
#include "kalvon_version.h"
#include "support/native_arguments.h"
#include "support/program_runner.h"
#include "platform/native_name.h"

#ifndef _WIN32
#include <poll.h>
#include <signal.h>
#include <sys/pidfd.h>
#endif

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
    EXPECT_EQ(version.out, "kalvon-open (Kalvon Viduv) " KALVON_VERSION "\n" KALVON_LICENSE_LINES);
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

// --- The program as installed, a window that does not end well, a list that cannot be made

#ifdef _WIN32
NativeName Ascii(const char* text) { return NativeName(text, text + std::char_traits<char>::length(text)); }
#else
NativeName Ascii(const char* text) { return text; }
#endif

// The shipped way of finding the window: the program named "kalvon" in kalvon-open's own
// folder, with no test variable set; never one found on the search path or in the
// current directory.
TEST_F(OpenEndToEndTest, StartsTheWindowInstalledBesideIt) {
    const fs::path installed = temp_.Path() / fs::path(u"inst\u00e4lled dir");
    const fs::path decoys = temp_.Path() / "decoys";
    fs::create_directories(installed);
    fs::create_directories(decoys);
    const fs::path open = installed / OpenProgram().filename();
    fs::copy_file(OpenProgram(), open);
    const fs::path windowName = fs::path(platform::ProgramFileName("kalvon"));
    fs::copy_file(StandInProgram(), decoys / windowName);
    fs::copy_file(StandInProgram(), work_ / windowName);
#ifdef _WIN32
    const wchar_t* path = _wgetenv(L"PATH");
    const fs::path searchPath = decoys.wstring() + L";" + (path != nullptr ? path : L"");
#else
    const char* path = std::getenv("PATH");
    const fs::path searchPath = decoys.string() + ":" + (path != nullptr ? path : "");
#endif
    const ScopedEnvironment onSearchPath("PATH", searchPath);
    const ScopedEnvironment noTestWindow("KALVON_OPEN_TEST_WINDOW", std::nullopt);
    const auto run = [&] {
        const ScopedCurrentDirectory inWork(work_);
        return RunProgramFor(open, {Ascii("a.txt")}, output_);
    };

    const ProgramRun alone = run();
    EXPECT_EQ(alone.status, 1);
    EXPECT_NE(alone.err.find("kalvon-open: cannot start "), std::string::npos) << alone.err;
    EXPECT_NE(alone.err.find((fs::path("lled dir") / windowName).string()), std::string::npos) << alone.err;
    EXPECT_FALSE(StandInRan()) << "a window not beside kalvon-open was started";
    EXPECT_TRUE(IsEmptyFolder(private_));

    fs::copy_file(StandInProgram(), installed / windowName);
    const ProgramRun beside = run();
    EXPECT_EQ(beside.status, 0) << beside.err;
    ASSERT_TRUE(StandInRan()) << beside.err;
    EXPECT_EQ(Recorded("count"), "2");
    EXPECT_EQ(Recorded("list"), ExpectedList({Native(work_) + Separator + Ascii("a.txt")}));
    EXPECT_TRUE(IsEmptyFolder(private_));
}

// A window that is ended from outside (a signal on POSIX, a crash's status on Windows)
// still has its list removed, and its status is passed on as the system gave it.
TEST_F(OpenEndToEndTest, AWindowEndedFromOutsideLeavesNoListBehind) {
    const ScopedEnvironment killed("KALVON_STAND_IN_END", fs::path("killed"));
    const ProgramRun run = Open({Ascii("a.txt")});
#ifdef _WIN32
    EXPECT_EQ(run.status, static_cast<int>(0xC0000005u)) << run.err;
#else
    EXPECT_EQ(run.status, 128 + SIGKILL) << run.err;
#endif
    ASSERT_TRUE(StandInRan());
    EXPECT_EQ(Recorded("list"), ExpectedList({Native(work_) + Separator + Ascii("a.txt")}));
    EXPECT_TRUE(IsEmptyFolder(private_));
}

// Where no list can be made, nothing starts, the reason names the folder, and the status
// is kalvon-open's failure.
TEST_F(OpenEndToEndTest, AListThatCannotBeCreatedStartsNothing) {
    const fs::path notAFolder = temp_.Path() / "not a folder";
    { std::ofstream(notAFolder) << "x"; }
    struct Case {
        const char* what;
        fs::path folder;
    };
    const std::vector<Case> cases = {
        {"a folder that is not there", temp_.Path() / "missing"},
        {"a file in place of the folder", notAFolder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
#ifdef _WIN32
        const ScopedEnvironment tmp("TMP", c.folder);
        const ScopedEnvironment temp("TEMP", c.folder);
#else
        const ScopedEnvironment runtime("XDG_RUNTIME_DIR", c.folder);
#endif
        const ProgramRun run = Open({Ascii("a.txt")});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("kalvon-open: cannot create a list file in "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.folder.filename().string()), std::string::npos) << run.err;
        EXPECT_FALSE(StandInRan());
        EXPECT_TRUE(fs::exists(notAFolder) && fs::is_regular_file(notAFolder));
    }
    EXPECT_FALSE(fs::exists(temp_.Path() / "missing"));
}

// What kalvon-open writes is what the window's list reader reads: every name as given,
// made absolute, in order, and the first one selected.
TEST_F(OpenEndToEndTest, TheWindowsListReaderReadsTheListBack) {
#ifdef _WIN32
    const std::vector<NativeName> given = {u"-dash.txt", u"sp ace\\b.txt", u"x\xD800y.txt",
                                           u"d\u00e9j\u00e0 \U0001F600.txt", u"a.txt", u"C:\\elsewhere\\e.txt"};
#else
    const std::vector<NativeName> given = {"-dash.txt", "sp ace/b\\c.txt", "caf\xE9.txt",
                                           "\xE6\x97\xA5 \xF0\x9F\x98\x80.txt", "a.txt", "/elsewhere/e.txt"};
#endif
    std::vector<NativeName> arguments = {Ascii("--")};
    arguments.insert(arguments.end(), given.begin(), given.end());
    const ProgramRun run = Open(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(StandInRan());

    std::vector<std::u16string> expected;
    for (const NativeName& name : given) {
        const bool absolute = name == given.back();
        expected.push_back(platform::NativeNameText(absolute ? name : Native(work_) + Separator + name));
    }
    const fs::path copy = record_ / "list";
    EXPECT_EQ(ReadListFile(PathText(copy)), expected);
    CommandLine commandLine;
    commandLine.programPath = u"kalvon-test-program-not-listed";
    commandLine.arguments = {PathText(copy), expected.front()};
    const LoadedFileList loaded = LoadFileList(commandLine, u"", NativePathRules());
    EXPECT_EQ(loaded.entries, expected);
    EXPECT_EQ(loaded.initialIndex, 0u);
}

#ifndef _WIN32
// kalvon-open running with its standard output on a pipe, on which the stand-in writes
// when it waits. Both processes are held by process descriptors, so a test can wait for
// one, see whether the other still runs, and end what a failure left running without
// hitting a process that took a reused id.
class RunningOpen {
public:
    RunningOpen(const fs::path& program, const std::vector<NativeName>& arguments, const fs::path& errors) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) return;
        std::vector<char*> argv;
        std::string name = program.string();
        argv.push_back(name.data());
        for (const NativeName& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (::posix_spawn(&pid_, name.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
            open_ = ::pidfd_open(pid_, 0);
        } else {
            pid_ = 0;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[1]);
        out_ = ends[0];
    }
    ~RunningOpen() {
        for (const int process : {standIn_, open_}) {
            if (process >= 0) ::pidfd_send_signal(process, SIGKILL, nullptr, 0);
        }
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
        for (const int fd : {standIn_, open_, out_}) {
            if (fd >= 0) ::close(fd);
        }
    }
    RunningOpen(const RunningOpen&) = delete;
    RunningOpen& operator=(const RunningOpen&) = delete;

    bool Started() const { return open_ >= 0; }
    void Signal(int signal) const { ::pidfd_send_signal(open_, signal, nullptr, 0); }

    // Waits for the stand-in's "waiting PID" line and takes hold of the stand-in, which is
    // then waiting and so still there; false if no such line came.
    bool StandInWaiting() {
        std::string line;
        char c = 0;
        while (line.empty() || line.back() != '\n') {
            if (!Ready(out_) || ::read(out_, &c, 1) != 1) return false;
            line += c;
        }
        if (line.rfind("waiting ", 0) != 0) return false;
        standIn_ = ::pidfd_open(static_cast<pid_t>(std::stol(line.substr(8))), 0);
        return standIn_ >= 0;
    }

    // kalvon-open's exit status once it has ended; nothing if it has not within the time
    // allowed.
    std::optional<int> Ended() {
        if (!Ready(open_)) return std::nullopt;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
        ::close(open_);
        open_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    }

    // Whether the stand-in still runs (looked at once, without waiting).
    bool StandInRuns() const {
        pollfd ended{standIn_, POLLIN, 0};
        return standIn_ >= 0 && ::poll(&ended, 1, 0) == 0;
    }

private:
    // A generous bound that only a hung program reaches; nothing here waits for a time to pass.
    static bool Ready(int fd) {
        pollfd wanted{fd, POLLIN, 0};
        return fd >= 0 && ::poll(&wanted, 1, 120'000) == 1;
    }

    pid_t pid_ = 0;
    int open_ = -1;     // kalvon-open's process descriptor
    int standIn_ = -1;  // the stand-in's
    int out_ = -1;
};

// A SIGTERM to kalvon-open (a logout, a plain `kill`) goes on to the window; kalvon-open
// waits for it, removes its list, and ends with the window's status.
TEST_F(OpenEndToEndTest, ASigtermGoesToTheWindowAndTheListIsRemovedAfterIt) {
    struct Case {
        const char* what;
        const char* end;
        std::optional<fs::path> status;
        int expected;
    };
    const std::vector<Case> cases = {
        {"the window ends by the signal", "term-default", std::nullopt, 128 + SIGTERM},
        {"the window ends by itself on the signal", "term", fs::path("7"), 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScopedEnvironment end("KALVON_STAND_IN_END", fs::path(c.end));
        const ScopedEnvironment status("KALVON_STAND_IN_STATUS", c.status);
        const ScopedCurrentDirectory inWork(work_);
        RunningOpen open(OpenProgram(), {"a.txt"}, output_ / "stderr");
        ASSERT_TRUE(open.Started());
        ASSERT_TRUE(open.StandInWaiting()) << ReadBytes(output_ / "stderr");
        const std::string list = Recorded("list");
        ASSERT_EQ(list, ExpectedList({Native(work_) + "/a.txt"}));

        open.Signal(SIGTERM);
        const std::optional<int> ended = open.Ended();
        ASSERT_TRUE(ended.has_value()) << "kalvon-open did not end";
        EXPECT_FALSE(open.StandInRuns()) << "kalvon-open ended before its window";
        EXPECT_EQ(*ended, c.expected) << ReadBytes(output_ / "stderr");
        if (std::string(c.end) == "term") {
            EXPECT_EQ(Recorded("list-at-term"), list) << "the list went before the window ended";
        }
        EXPECT_TRUE(IsEmptyFolder(private_));
        fs::remove_all(record_);
        fs::create_directories(record_);
    }
}
#endif

}  // namespace
}  // namespace kalvon::testing
