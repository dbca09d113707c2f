// kalvon-cli --apply --journal and --undo on real files with sub-second times.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_run.h"

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#include "session/journal_format.h"
#include "cli_test_support.h"
#include "files/files_test_support.h"
#include "files/system_error.h"
#include "platform/system_family.h"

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

// A name as a JSON string holds it (and a TSV field): backslashes doubled.
std::string Escaped(const std::string& name) {
    std::string escaped;
    for (const char c : name) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return escaped;
}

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

    // The first line, then per file the line written ahead of it and what was kept.
    const std::vector<std::string> lines = Lines(Journaled());
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0].rfind(R"({"format":"kalvon-viduv-journal","version":2,"tool":"kalvon-cli (Kalvon Viduv) 1.1.4","system":")", 0), 0u);
    const std::string escaped = Escaped(Name(0));  // as a JSON string and a TSV field hold it
    EXPECT_EQ(lines[1].rfind("{\"name\":\"" + escaped + "\",\"volume\":", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("{\"kept\":{\"lastAccess\":", 0), 0u) << lines[2];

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
    // In summer, where the fixed zone of every system the tests run on is two hours east.
    const ExactFileTimes touched{{UnixTicks(1689000000), 0}, {UnixTicks(1689000000), 0}};
    SetExactTimesByName(files_[1], touched);

    const RunResult undo = Run({"--undo", "j.jsonl"});
    EXPECT_EQ(undo.status, ExitReported);
    EXPECT_EQ(undo.err, "Error restoring time of " + Name(1) +
                            ": Its dates changed after they were written, so they were left as they are\n");
    EXPECT_EQ(Times()[0], before_[0]);
    EXPECT_EQ(Times()[1], touched);
    EXPECT_EQ(Times()[2], before_[2]);

    // Again: the two files given back are already as they were; the touched one is still
    // reported, and nothing is written.
    const RunResult again = Run({"--undo", "j.jsonl"});
    EXPECT_EQ(again.status, ExitReported);
    EXPECT_EQ(again.err, "kalvon-cli: " + Name(0) + " is already as it was before\n" +
                             "Error restoring time of " + Name(1) +
                             ": Its dates changed after they were written, so they were left as they are\n" +
                             "kalvon-cli: " + Name(2) + " is already as it was before\n");
    EXPECT_EQ(Times()[1], touched);

    // Forced, the one timestamp written goes back; the access time the run did not write
    // stays as it was touched. "Old date" is what the file held just before the undo.
    const RunResult forced = Run({"--undo", "j.jsonl", "--force", "--format", "tsv"});
    EXPECT_EQ(forced.status, ExitDone) << forced.err;
    EXPECT_EQ(Times()[1].lastWrite, before_[1].lastWrite);
    EXPECT_EQ(Times()[1].lastAccess, touched.lastAccess);
    EXPECT_EQ(Lines(forced.out).at(2), Escaped(Name(1)) + "\t10.07.2023 16:40:00\t14.07.2017 04:40:01");
}

TEST_F(Journal, RestoringTwiceChangesNothingTheSecondTime) {
    ASSERT_EQ(Run({"-D", "1,1", "--apply", "--journal", "j.jsonl", "list.txt"}).status, ExitDone);
    ASSERT_EQ(Run({"--undo", "j.jsonl"}).status, ExitDone);
    testing::FaultableFileSystem files;
    const RunResult again = Run({"--undo", "j.jsonl"}, files);
    EXPECT_EQ(again.status, ExitDone);
    EXPECT_EQ(again.err, "kalvon-cli: " + Name(0) + " is already as it was before\n" + "kalvon-cli: " + Name(1) +
                             " is already as it was before\n" + "kalvon-cli: " + Name(2) +
                             " is already as it was before\n");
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
        {"wrong version", std::string(good).replace(good.find("\"version\":2"), 11, "\"version\":7"),
         "it is a journal of version 7, and this program reads versions 1 to 2"},
        {"another system", otherSystem, "it was written on " + other + " and can be restored only there"},
        // The system would take the name only up to its NUL: a.txt, which this line does
        // not name; with --force its times would be set whatever they are.
        {"a NUL inside a name", std::string(good).replace(good.find(Escaped(Name(0))), Escaped(Name(0)).size(),
                                                         Escaped(Name(0)) + "\\u0000/x"),
         "line 2 is damaged: the name holds a NUL"},
        {"a relative name", std::string(good).replace(good.find(Escaped(Name(1))), Escaped(Name(1)).size(), "b.txt"),
         "line 4 is damaged: the name is not absolute"},
    };
    for (const Case& c : cases) {
        fs::remove(folder_.Path() / "j.jsonl");
        folder_.Write("j.jsonl", c.text);
        const RunResult r = Run({"--undo", "j.jsonl", "--force"});
        EXPECT_EQ(r.status, ExitUsage) << c.what;
        EXPECT_EQ(r.err.rfind("kalvon-cli: --undo: j.jsonl is refused: " + c.refusal, 0), 0u) << r.err;
        EXPECT_EQ(r.out, "") << c.what;
        EXPECT_EQ(Times(), applied) << c.what;
    }
}

// Each file's line is in the journal before the file changes, so a journal cut off
// anywhere still gives back every file it names, and leaves alone the ones it does not.
TEST_F(Journal, AJournalCutOffAnywhereGivesBackEveryFileItNames) {
    ASSERT_EQ(Run({"-D", "1,1", "--apply", "--journal", "j.jsonl", "list.txt"}).status, ExitDone);
    const std::string good = Journaled();
    const std::vector<ExactFileTimes> applied = Times();
    // Where each file's line, written ahead of it, ends (its line end not needed).
    std::vector<std::size_t> aheadEnds;
    for (std::size_t end = good.find('\n'); end != std::string::npos; end = good.find('\n', end + 1)) {
        aheadEnds.push_back(end);
    }
    ASSERT_EQ(aheadEnds.size(), 7u);
    for (std::size_t size = aheadEnds[0] + 1; size < good.size(); size += 7) {
        SCOPED_TRACE(size);
        for (std::size_t i = 0; i < 3; ++i) SetExactTimesByName(files_[i], applied[i]);
        fs::remove(folder_.Path() / "j.jsonl");
        folder_.Write("j.jsonl", good.substr(0, size));
        const RunResult r = Run({"--undo", "j.jsonl"});
        EXPECT_EQ(r.status, ExitDone) << r.err;
        EXPECT_EQ(r.err, "");
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(Times()[i], size >= aheadEnds[1 + 2 * i] ? before_[i] : applied[i]) << i;
        }
    }
}

// The journal cannot take the line of the second file: that file is not written, nor the
// third, and the run says so.
TEST_F(Journal, AJournalThatCannotBeWrittenStopsTheRunBeforeTheFileItCouldNotHold) {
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
    EXPECT_NE(r.err.find("kalvon-cli: --journal: cannot write to j.jsonl: " + Utf16ToUtf8(SystemErrorText(28)) +
                         "; " + Name(1) + " was not written, nor any file after it\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(Times()[0], before_[0]);
    EXPECT_EQ(Times()[1], before_[1]);
    EXPECT_EQ(Times()[2], before_[2]);
    // What the journal holds is restored.
    EXPECT_EQ(Run({"--undo", "j.jsonl"}).status, ExitDone);
    EXPECT_EQ(Times(), before_);
}

// The reproduction of a name that came to lead to another file: b.txt was given the same
// date by a run without a journal, then a.txt was made to lead to it. The undo of a.txt's
// journal must not give b.txt a.txt's earlier times, forced or not.
TEST_F(Journal, UndoWritesOnlyTheFileTheRunWroteWhereverItsNameLeadsNow) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& name, const fs::path& other)> replace;
    };
    std::vector<Case> cases{{"another file renamed to its name", [](const fs::path& name, const fs::path& other) {
                                 fs::remove(name);
                                 fs::rename(other, name);
                             }}};
#ifndef _WIN32
    cases.push_back({"a link to another file", [](const fs::path& name, const fs::path& other) {
                         fs::remove(name);
                         fs::create_symlink(other, name);
                     }});
#endif
    const std::vector<std::string> sameDate{"-Y", "2001,0", "-O", "1,0", "-D", "1,0", "-H", "0,0",
                                            "-M", "0,0", "-S", "0,0", "--apply"};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const std::string n = std::to_string(i);
        const fs::path a = folder_.Write("a" + n, "a");
        const fs::path b = folder_.Write("b" + n, "b");
        clitest::SetTimes(a, clitest::LocalTicks(2010, 1, 1, 10), clitest::LocalTicks(2010, 1, 1, 10));
        clitest::SetTimes(b, clitest::LocalTicks(2012, 2, 2, 12), clitest::LocalTicks(2012, 2, 2, 12));
        folder_.Write("la" + n, "a" + n + "\n");
        folder_.Write("lb" + n, "b" + n + "\n");
        std::vector<std::string> args = sameDate;
        args.insert(args.end(), {"--journal", "ja" + n, "la" + n});
        ASSERT_EQ(Run(args).status, ExitDone);
        args = sameDate;
        args.push_back("lb" + n);
        ASSERT_EQ(Run(args).status, ExitDone);
        const ExactFileTimes bTimes = ReadExactTimesByName(testing::PathText(b));
        cases[i].replace(a, b);
        for (const bool force : {false, true}) {
            const RunResult r = force ? Run({"--undo", "ja" + n, "--force"}) : Run({"--undo", "ja" + n});
            EXPECT_EQ(r.status, ExitReported) << force;
            EXPECT_EQ(r.err, "Error restoring time of " + Utf16ToUtf8(testing::PathText(a)) +
                                 ": The name no longer leads to the file whose dates were changed, so nothing "
                                 "was written\n");
            EXPECT_EQ(ReadExactTimesByName(testing::PathText(a)), bTimes);
        }
        EXPECT_EQ(testing::ReadBytes(a), "b");
    }
}

// Files change only after their lines are in the journal, and the first only once the
// journal's first line is on the disk; the end is on the disk too.
TEST_F(Journal, EachFileChangesOnlyAfterItsLineAndTheFirstAfterAFlush) {
    testing::FaultableFileSystem files;
    ASSERT_EQ(Run({"-D", "1,1", "--apply", "--journal", "j.jsonl", "list.txt"}, files).status, ExitDone);
    const std::vector<std::string>& calls = files.calls;
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "create j.jsonl");
    const auto lastSet = std::find_if(calls.rbegin(), calls.rend(), [](const std::string& c) { return c.rfind("set ", 0) == 0; });
    EXPECT_NE(std::find(calls.rbegin(), lastSet, "flush"), lastSet) << "the end of the journal is not on the disk";
    std::size_t sets = 0;
    bool flushed = false;
    std::string written;  // what the journal holds at each call
    for (const std::string& call : calls) {
        if (call == "flush") flushed = true;
        if (call.rfind("append ", 0) == 0) written += call.substr(7);
        if (call.rfind("set ", 0) != 0) continue;
        ++sets;
        EXPECT_TRUE(flushed) << "a file changed before the journal was on the disk";
        // The last line handed over is this file's, whole.
        const std::size_t last = written.rfind('\n', written.size() - 2);
        const std::string line = written.substr(last == std::string::npos ? 0 : last + 1);
        EXPECT_EQ(line.rfind("{\"name\":\"" + Escaped(Utf16ToUtf8(testing::PathText(folder_.Path() / call.substr(4)))) + "\"", 0), 0u)
            << call << " after " << line;
        EXPECT_EQ(line.back(), '\n');
    }
    EXPECT_EQ(sets, 3u);
    // Each file is opened for writing once: its date afterwards is what that handle read back.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("open ", 0) == 0; }), 3);
}

// A file system that rounds (here one second down): the journal holds what it kept beside
// what was asked for, and the undo looks for what it kept.
TEST_F(Journal, UndoLooksForWhatTheFileSystemKept) {
    testing::FaultableFileSystem rounding;
    rounding.keepOnly = [](platform::FileTime t) { return t - 10000000; };
    const RunResult apply = Run({"-D", "1,1", "--apply", "--journal", "j.jsonl", "list.txt"}, rounding);
    ASSERT_EQ(apply.status, ExitDone) << apply.err;
    const std::vector<std::string> lines = Lines(Journaled());
    ASSERT_EQ(lines.size(), 7u);
    const std::string asked = lines[1].substr(lines[1].find("\"asked\":\"") + 9, 30);
    const std::string kept = lines[2].substr(lines[2].find("\"lastWrite\":\"") + 13, 30);
    EXPECT_EQ(asked.substr(17), "00.000000000Z");
    EXPECT_EQ(kept.substr(17), "59.000000000Z");
    const RunResult undo = Run({"--undo", "j.jsonl"});
    EXPECT_EQ(undo.status, ExitDone) << undo.err;
    EXPECT_EQ(Times(), before_);
}

// A journal of the first version (lines written after the change, names as the locale
// decoded them, no identity) is still read, and restores its files.
TEST_F(Journal, AJournalOfTheFirstVersionIsStillRestored) {
    ASSERT_EQ(Run({"-D", "1,1", "--apply", "list.txt"}).status, ExitDone);
    const std::vector<ExactFileTimes> applied = Times();
    std::string text = R"({"format":"kalvon-viduv-journal","version":1,"tool":"kalvon-cli (Kalvon Viduv) 1.1.4","system":")" +
                       Utf16ToUtf8(platform::SystemName) + R"(","time":"2026-12-15T09:40:00.123456789Z"})" "\n";
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string after = InstantText(applied[i].lastWrite);
        text += "{\"name\":\"" + Escaped(Name(i)) + "\",\"lastWrite\":{\"before\":\"" +
                InstantText(before_[i].lastWrite) + "\",\"written\":\"" + after + "\",\"kept\":\"" + after + "\"}}\n";
    }
    folder_.Write("j1.jsonl", text);
    const RunResult undo = Run({"--undo", "j1.jsonl"});
    EXPECT_EQ(undo.status, ExitDone) << undo.err;
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Times()[i].lastWrite, before_[i].lastWrite);
        EXPECT_EQ(Times()[i].lastAccess, applied[i].lastAccess);
    }
}

#ifndef _WIN32
// Writes `bytes` to the file whose name is the bytes `name` in `folder`.
fs::path WriteBytesNamed(const fs::path& folder, const std::string& name, const std::string& bytes) {
    const fs::path p = folder / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
}

// The reproduction of a journal read under another locale: é is the byte E9 in Latin-1 and
// C3 A9 in UTF-8. A journal made under one and undone under the other gives back the file
// it wrote, and never touches the other one.
TEST_F(Journal, AJournalReadsTheSameInEveryLocale) {
    struct Case {
        const char* runLocale;
        const char* undoLocale;
        std::string written;  // the bytes of the name listed
        std::string other;
    };
    const Case cases[] = {{"de_DE.ISO-8859-1", "C.UTF-8", "\xe9", "\xc3\xa9"},
                          {"C.UTF-8", "de_DE.ISO-8859-1", "\xc3\xa9", "\xe9"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runLocale);
        const fs::path written = WriteBytesNamed(folder_.Path(), c.written, "w");
        const fs::path other = WriteBytesNamed(folder_.Path(), c.other, "o");
        clitest::SetTimes(written, clitest::LocalTicks(2010, 1, 1), clitest::LocalTicks(2010, 1, 1));
        clitest::SetTimes(other, clitest::LocalTicks(2015, 5, 5), clitest::LocalTicks(2015, 5, 5));
        const clitest::FileTimes writtenBefore = clitest::ReadTimes(written);
        const clitest::FileTimes otherBefore = clitest::ReadTimes(other);
        WriteBytesNamed(folder_.Path(), "encoded-list", c.written + "\n");
        fs::remove(folder_.Path() / "j.jsonl");
        {
            const testing::ScopedLocaleEnvironment locale(c.runLocale);
            const RunResult r = Run({"-Y", "2001", "--apply", "--journal", "j.jsonl", "encoded-list"});
            ASSERT_EQ(r.status, ExitDone) << r.err;
        }
        ASSERT_NE(clitest::ReadTimes(written).lastWrite, writtenBefore.lastWrite);
        const std::string nameInJournal = c.written == "\xe9" ? "/\\udce9\"" : "/\xc3\xa9\"";
        EXPECT_NE(Journaled().find(nameInJournal), std::string::npos) << Journaled();
        {
            const testing::ScopedLocaleEnvironment locale(c.undoLocale);
            const RunResult r = Run({"--undo", "j.jsonl"});
            EXPECT_EQ(r.status, ExitDone) << r.err;
            EXPECT_EQ(r.err, "");
        }
        EXPECT_EQ(clitest::ReadTimes(written).lastWrite, writtenBefore.lastWrite);
        EXPECT_EQ(clitest::ReadTimes(other).lastWrite, otherBefore.lastWrite);
        fs::remove(written);
        fs::remove(other);
    }
}

// Reports name a file as the locale in force shows its bytes.
TEST_F(Journal, AnUndoNamesFilesInTheLocaleInForce) {
    const fs::path file = WriteBytesNamed(folder_.Path(), "caf\xc3\xa9", "x");
    WriteBytesNamed(folder_.Path(), "encoded-list", "caf\xc3\xa9\n");
    ASSERT_EQ(Run({"-Y", "2001", "--apply", "--journal", "j.jsonl", "encoded-list"}).status, ExitDone);
    clitest::SetTimes(file, clitest::LocalTicks(2020, 1, 1), clitest::LocalTicks(2020, 1, 1));
    const testing::ScopedLocaleEnvironment locale("de_DE.ISO-8859-1");
    const RunResult r = Run({"--undo", "j.jsonl"});
    EXPECT_EQ(r.status, ExitReported);
    // C3 A9 in Latin-1 is "Ã©", written out in UTF-8.
    EXPECT_EQ(r.err, "Error restoring time of " + folder_.Path().string() +
                         "/caf\xc3\x83\xc2\xa9: Its dates changed after they were written, so they were left as they are\n");
}

// A journal of the first version holds names as its run's locale decoded them; they are
// taken back to bytes with the locale in force, as that version did.
TEST_F(Journal, NamesOfAFirstVersionJournalAreTheBytesOfTheLocaleInForce) {
    const fs::path file = WriteBytesNamed(folder_.Path(), "caf\xe9", "x");
    clitest::SetTimes(file, clitest::LocalTicks(2001, 1, 1), clitest::LocalTicks(2001, 1, 1));
    const std::string instant = InstantText({static_cast<platform::FileTime>(clitest::ReadTimes(file).lastWrite), 0});
    folder_.Write("j1.jsonl", R"({"format":"kalvon-viduv-journal","version":1,"tool":"kalvon-cli (Kalvon Viduv) 1.1.4","system":"linux","time":"2026-12-15T09:40:00.123456789Z"})" "\n"
                              "{\"name\":\"" + folder_.Path().string() + "/caf\\u00e9\",\"lastWrite\":{\"before\":\"2010-01-01T00:00:00.000000000Z\",\"written\":\"" +
                              instant + "\",\"kept\":\"" + instant + "\"}}\n");
    const testing::ScopedLocaleEnvironment locale("de_DE.ISO-8859-1");
    const RunResult r = Run({"--undo", "j1.jsonl"});
    EXPECT_EQ(r.status, ExitDone) << r.err;
    // Its time before, 2010-01-01 00:00 UTC, counted as the calendar counts it.
    EXPECT_EQ(clitest::ReadTimes(file).lastWrite, clitest::LocalTicks(2010, 1, 1));
}

// The reproduction of a journal that cannot grow (ulimit -f): the run stops at the file
// whose line the journal could not take, and every file changed can be given back.
TEST_F(Journal, ARunStoppedByTheFileSizeLimitCanBeUndoneCompletely) {
    // The journal's lines, as this run will write them: the same files, names and dates.
    ASSERT_EQ(Run({"-D", "1,1", "--apply", "--journal", "whole.jsonl", "list.txt"}).status, ExitDone);
    const std::vector<std::string> lines = Lines(testing::ReadBytes(folder_.Path() / "whole.jsonl"));
    ASSERT_EQ(Run({"--undo", "whole.jsonl"}).status, ExitDone);
    ASSERT_EQ(Times(), before_);
    const std::size_t header = lines[0].size() + 1;
    const std::size_t firstFile = lines[1].size() + 1 + lines[2].size() + 1;
    struct Case {
        const char* what;
        std::size_t limit;  // bytes the journal may have
        std::size_t changed;
    };
    const Case cases[] = {
        {"within the first file's line", header + 10, 0},
        {"within the first file's closing line", header + lines[1].size() + 1 + 10, 1},
        {"within the second file's line", header + firstFile + 10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(folder_.Path() / "j.jsonl");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // A write beyond the limit then fails with EFBIG instead of ending the process.
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{static_cast<rlim_t>(c.limit), static_cast<rlim_t>(c.limit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            const RunResult r = Run({"-D", "1,1", "--apply", "--journal", "j.jsonl", "list.txt"});
            const bool reported = r.err.find("kalvon-cli: --journal: cannot write to j.jsonl: File too large; " +
                                             Name(c.changed) + " was not written, nor any file after it\n") != std::string::npos;
            ::_exit(reported ? r.status : 100);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), ExitReported);
        EXPECT_EQ(testing::ReadBytes(folder_.Path() / "j.jsonl").size(), c.limit);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(Times()[i] != before_[i], i < c.changed) << i;
        const RunResult undo = Run({"--undo", "j.jsonl"});
        EXPECT_EQ(undo.status, ExitDone) << undo.err;
        EXPECT_EQ(undo.err, "");
        EXPECT_EQ(Times(), before_);
    }
}

// A pipe with a reader, a socket and a device in the list: reported as no file, never
// opened for writing (a device may act on it, a pipe's reader would see it), by the run
// and by an undo whose file was replaced by one.
TEST_F(Journal, APipeSocketOrDeviceIsReportedAndNeverOpenedForWriting) {
    const fs::path fifo = folder_.Path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const fs::path socketName = folder_.Path() / "socket";
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketName.c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const clitest::FileTimes fifoBefore = clitest::ReadTimes(fifo);
    folder_.Write("odd.txt", "a.txt\nfifo\nsocket\n/dev/null\nc.txt\n");

    const RunResult r = Run({"-D", "1,1", "--apply", "--journal", "j.jsonl", "odd.txt"});
    EXPECT_EQ(r.status, ExitReported);
    const std::string notAFile = ": It is a pipe, socket or device, not a file\n";
    // Once, for the write: the read after it is quiet. /dev/null is named relative to the
    // list's folder, as every name of a list is.
    for (const char* name : {"Error opening fifo", "Error opening socket", "/dev/null"}) {
        const std::string report = std::string(name) + notAFile;
        std::size_t count = 0;
        for (std::size_t at = r.err.find(report); at != std::string::npos; at = r.err.find(report, at + 1)) ++count;
        EXPECT_EQ(count, 1u) << name << ": " << r.err;
    }
    EXPECT_EQ(clitest::ReadTimes(fifo).lastWrite, fifoBefore.lastWrite);
    EXPECT_NE(Times()[0], before_[0]);
    EXPECT_NE(Times()[2], before_[2]);

    // a.txt became a pipe with a reader since: the undo does not open it for writing.
    fs::remove(folder_.Path() / "a.txt");
    ASSERT_EQ(::mkfifo((folder_.Path() / "a.txt").c_str(), 0600), 0);
    const int aReader = ::open((folder_.Path() / "a.txt").c_str(), O_RDONLY | O_NONBLOCK);
    const clitest::FileTimes aBefore = clitest::ReadTimes(folder_.Path() / "a.txt");
    const RunResult undo = Run({"--undo", "j.jsonl", "--force"});
    EXPECT_EQ(undo.status, ExitReported);
    EXPECT_EQ(undo.err, "Error restoring time of " + Name(0) + notAFile);
    EXPECT_EQ(clitest::ReadTimes(folder_.Path() / "a.txt").lastWrite, aBefore.lastWrite);
    EXPECT_EQ(Times()[2], before_[2]);
    ::close(aReader);
    ::close(reader);
    ::close(listener);
}
#endif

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
