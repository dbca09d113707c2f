// kalvon-cli --apply --journal and --undo on real files with sub-second times.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "cli_test_support.h"
#include "files/files_test_support.h"

namespace kalvon::cli {
namespace {

namespace fs = std::filesystem;
using testing::Anchor;
using testing::ExactFileTimes;
using testing::ReadExactTimesByName;
using testing::SetExactTimesByName;
using testing::UnixTicks;

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class Journal : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
            const std::u16string full = testing::PathText(folder_.Write(name, "data"));
            SetExactTimesByName(full, Anchor(static_cast<std::int64_t>(files_.size())));
            files_.push_back(full);
        }
        folder_.Write("list.txt", "a.txt\r\nb.txt\r\nc.txt\r\n");
        for (const std::u16string& f : files_) before_.push_back(ReadExactTimesByName(f));
    }

    RunResult Run(const std::vector<std::string>& args,
                  platform::FileSystem& files = platform::SystemFileSystem()) {
        std::vector<std::u16string> arguments;
        for (const std::string& a : args) arguments.push_back(U16(a));
        std::ostringstream out;
        std::ostringstream err;
        RunResult r;
        r.status = RunCli(arguments, out, err, files);
        r.out = out.str();
        r.err = err.str();
        return r;
    }
    std::vector<ExactFileTimes> Times() const {
        std::vector<ExactFileTimes> times;
        for (const std::u16string& f : files_) times.push_back(ReadExactTimesByName(f));
        return times;
    }
    std::string Journaled() const { return testing::ReadBytes(folder_.Path() / "j.jsonl"); }
    std::string Name(std::size_t i) const { return Utf16ToUtf8(files_[i]); }

    clitest::FixedLocalOffset offset_;
    clitest::FixedLocaleFormats formats_;
    clitest::TempFolder folder_;
    std::vector<std::u16string> files_;
    std::vector<ExactFileTimes> before_;  // as the system keeps them
};

TEST_F(Journal, ApplyThenUndoGivesEveryFileItsTimesBackToTheLastDigit) {
    const RunResult apply = Run({"--days", "1,1", "--access", "--write", "--apply", "--journal", "j.jsonl", "list.txt"});
    ASSERT_EQ(apply.status, ExitDone) << apply.err;
    for (std::size_t i = 0; i < 3; ++i) ASSERT_NE(Times()[i], before_[i]);

    const std::vector<std::string> lines = Lines(Journaled());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].rfind(R"({"format":"kalvon-viduv-journal","version":1,"tool":"kalvon-cli (Kalvon Viduv) 1.1.4","system":")", 0), 0u);
    std::string escaped;  // the name as a JSON string and a TSV field hold it
    for (const char c : Name(0)) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    EXPECT_NE(lines[1].find("\"name\":\"" + escaped + "\""), std::string::npos) << lines[1];

    const RunResult undo = Run({"--undo", "j.jsonl", "--format", "tsv"});
    EXPECT_EQ(undo.status, ExitDone) << undo.err;
    EXPECT_EQ(undo.err, "");
    EXPECT_EQ(Times(), before_);
    EXPECT_EQ(Lines(undo.out).size(), 4u);
    // a.txt's own date is 2017-07-14 02:40:00 UTC; it shows in local time, two hours east
    // (Europe/Berlin's summer on Windows).
    EXPECT_EQ(Lines(undo.out).at(1), escaped + "\t01.07.2017 04:40:00\t14.07.2017 04:40:00");
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(testing::ReadBytes(testing::ToPath(files_[i])), "data");
}

TEST_F(Journal, AFileTouchedAfterTheRunIsReportedAndLeftAloneUnlessForced) {
    ASSERT_EQ(Run({"-D", "1,1", "--apply", "--journal", "j.jsonl", "list.txt"}).status, ExitDone);
    const ExactFileTimes touched{{UnixTicks(1700000000), 0}, {UnixTicks(1700000000), 0}};
    SetExactTimesByName(files_[1], touched);

    const RunResult undo = Run({"--undo", "j.jsonl"});
    EXPECT_EQ(undo.status, ExitReported);
    EXPECT_EQ(undo.err, "Error restoring time of " + Name(1) +
                            ": Its dates changed after they were written, so they were left as they are\n");
    EXPECT_EQ(Times()[0], before_[0]);
    EXPECT_EQ(Times()[1], touched);
    EXPECT_EQ(Times()[2], before_[2]);

    // Again: every file now reports that it changed, and nothing is written.
    const RunResult again = Run({"--undo", "j.jsonl"});
    EXPECT_EQ(again.status, ExitReported);
    EXPECT_EQ(Lines(again.err).size(), 3u) << again.err;
    EXPECT_EQ(Times()[1], touched);

    // Forced, the one timestamp written goes back; the access time the run did not write
    // stays as it was touched.
    const RunResult forced = Run({"--undo", "j.jsonl", "--force"});
    EXPECT_EQ(forced.status, ExitDone) << forced.err;
    EXPECT_EQ(Times()[1].lastWrite, before_[1].lastWrite);
    EXPECT_EQ(Times()[1].lastAccess, touched.lastAccess);
}

TEST_F(Journal, RestoringTwiceChangesNothingTheSecondTime) {
    ASSERT_EQ(Run({"-D", "1,1", "--apply", "--journal", "j.jsonl", "list.txt"}).status, ExitDone);
    ASSERT_EQ(Run({"--undo", "j.jsonl"}).status, ExitDone);
    testing::FaultableFileSystem files;
    const RunResult again = Run({"--undo", "j.jsonl"}, files);
    EXPECT_EQ(again.status, ExitReported);
    EXPECT_EQ(Lines(again.err).size(), 3u);
    EXPECT_EQ(files.setTimesCalls, 0);
    EXPECT_EQ(Times(), before_);
}

TEST_F(Journal, AJournalThatExistsOrCannotBeCreatedWritesNothing) {
    folder_.Write("j.jsonl", "keep me");
    struct Case {
        std::string journal;
        std::string errStart;
    };
    const Case cases[] = {
        {"j.jsonl", "kalvon-cli: --journal: cannot create j.jsonl: "},
        {(fs::path("no-such-folder") / "j.jsonl").string(), "kalvon-cli: --journal: cannot create no-such-folder"},
    };
    for (const Case& c : cases) {
        const RunResult r = Run({"-D", "1,1", "--apply", "--journal", c.journal, "list.txt"});
        EXPECT_EQ(r.status, ExitUsage);
        EXPECT_EQ(r.err.rfind(c.errStart, 0), 0u) << r.err;
        EXPECT_NE(r.err.find("; no file was written\n"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(Times(), before_);
    }
    EXPECT_EQ(Journaled(), "keep me");
    EXPECT_FALSE(fs::exists(folder_.Path() / "no-such-folder"));
}

#ifndef _WIN32
// A link in the journal's place is not followed: the file it points to stays as it is.
TEST_F(Journal, AJournalNameThatIsALinkIsRefused) {
    folder_.Write("target.txt", "keep me");
    fs::create_symlink(folder_.Path() / "target.txt", folder_.Path() / "j.jsonl");
    const RunResult r = Run({"-D", "1,1", "--apply", "--journal", "j.jsonl", "list.txt"});
    EXPECT_EQ(r.status, ExitUsage);
    EXPECT_EQ(testing::ReadBytes(folder_.Path() / "target.txt"), "keep me");
    EXPECT_EQ(Times(), before_);
}
#endif

TEST_F(Journal, ADamagedJournalIsRefusedAndNothingIsChanged) {
    ASSERT_EQ(Run({"-D", "1,1", "--apply", "--journal", "j.jsonl", "list.txt"}).status, ExitDone);
    const std::vector<ExactFileTimes> applied = Times();
    const std::string good = Journaled();
    const std::vector<std::string> lines = Lines(good);
    const std::string other = platform::SystemName == u"linux" ? "windows" : "linux";
    std::string otherSystem = good;
    otherSystem.replace(otherSystem.find(Utf16ToUtf8(platform::SystemName)), platform::SystemName.size(), other);
    struct Case {
        const char* what;
        std::string text;
        std::string refusal;
    };
    const Case cases[] = {
        {"bad JSON", lines[0] + "\n" + lines[1] + "\n{oops\n" + lines[3] + "\n", "line 3 is damaged: "},
        {"wrong version", std::string(good).replace(good.find("\"version\":1"), 11, "\"version\":7"),
         "it is a journal of version 7, and this program reads version 1"},
        {"another system", otherSystem, "it was written on " + other + " and can be restored only there"},
    };
    for (const Case& c : cases) {
        fs::remove(folder_.Path() / "j.jsonl");
        folder_.Write("j.jsonl", c.text);
        const RunResult r = Run({"--undo", "j.jsonl"});
        EXPECT_EQ(r.status, ExitUsage) << c.what;
        EXPECT_EQ(r.err.rfind("kalvon-cli: --undo: j.jsonl is refused: " + c.refusal, 0), 0u) << r.err;
        EXPECT_EQ(r.out, "") << c.what;
        EXPECT_EQ(Times(), applied) << c.what;
    }
}

TEST_F(Journal, ACutOffLastLineIsLeftOutWithAWarningAndTheOthersAreRestored) {
    ASSERT_EQ(Run({"-D", "1,1", "--apply", "--journal", "j.jsonl", "list.txt"}).status, ExitDone);
    const std::vector<ExactFileTimes> applied = Times();
    const std::string good = Journaled();
    fs::remove(folder_.Path() / "j.jsonl");
    folder_.Write("j.jsonl", good.substr(0, good.size() - 30));
    const RunResult r = Run({"--undo", "j.jsonl"});
    EXPECT_EQ(r.status, ExitReported);
    EXPECT_EQ(r.err, "kalvon-cli: warning: j.jsonl: line 4, the last, is cut off and was left out; the file it "
                     "names may keep its new dates\n");
    EXPECT_EQ(Times()[0], before_[0]);
    EXPECT_EQ(Times()[1], before_[1]);
    EXPECT_EQ(Times()[2], applied[2]);
}

// The journal cannot take the line of the second file: that file is written, the third
// is not, and the run says so.
TEST_F(Journal, AJournalThatCannotBeWrittenStopsTheRun) {
    class FullDisk final : public testing::FaultableFileSystem {
    public:
        platform::CallResult AppendToFile(platform::FileHandle h, std::string_view bytes) override {
            if (++appends == 3) return platform::CallResult::Failure(28);  // a full disk (ENOSPC here)
            return FaultableFileSystem::AppendToFile(h, bytes);
        }
        int appends = 0;
    } files;
    const RunResult r = Run({"-D", "1,1", "--apply", "--journal", "j.jsonl", "list.txt"}, files);
    EXPECT_EQ(r.status, ExitReported);
    EXPECT_NE(r.err.find("kalvon-cli: --journal: cannot write to j.jsonl: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("b.txt was written but is not in it, and no file after it was written\n"), std::string::npos)
        << r.err;
    EXPECT_NE(Times()[0], before_[0]);
    EXPECT_NE(Times()[1], before_[1]);
    EXPECT_EQ(Times()[2], before_[2]);
    // What the journal holds is restored.
    EXPECT_EQ(Run({"--undo", "j.jsonl"}).status, ExitDone);
    EXPECT_EQ(Times()[0], before_[0]);
}

TEST_F(Journal, OptionsThatDoNotGoTogetherAreUsageErrors) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        {{"--journal", "j.jsonl", "list.txt"}, "kalvon-cli: --journal: only with --apply\n"},
        {{"--force", "list.txt"}, "kalvon-cli: --force: only with --undo\n"},
        {{"--undo", "j.jsonl", "list.txt"}, "kalvon-cli: --undo takes no list file, and 'list.txt' is one\n"},
        {{"--undo", "j.jsonl", "--apply"}, "kalvon-cli: --undo: --apply belongs to a run over a list\n"},
        {{"--undo", "j.jsonl", "-D", "1"}, "kalvon-cli: --undo: -D belongs to a run over a list\n"},
        {{"--undo"}, "kalvon-cli: --undo: a value is missing\n"},
        {{"--undo", "missing.jsonl"}, "kalvon-cli: --undo: cannot read missing.jsonl: "},
    };
    for (const Case& c : cases) {
        const RunResult r = Run(c.args);
        EXPECT_EQ(r.status, ExitUsage);
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
    }
    EXPECT_EQ(Times(), before_);
}

}  // namespace
}  // namespace kalvon::cli
