// The built kalvon-cli and the journals of the user's state folder (moved into a test
// folder): every --apply journaled there, --history, --undo-last, --no-journal, and the
// folder keeping only the newest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_exit.h"
#include "files/files_test_support.h"
#include "support/program_runner.h"
#include "support/state_folder_env.h"

namespace kalvon {
namespace {

namespace fs = std::filesystem;
using cli::ExitDone;
using cli::ExitReported;
using cli::ExitUsage;
using testing::Anchor;
using testing::AsKept;
using testing::ExactFileTimes;
using testing::ProgramRun;
using testing::ReadExactTimesByName;

fs::path CliProgram() { return fs::path(platform::ProgramFolder()) / KALVON_CLI_FROM_TESTS; }

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A name as a JSON string and a TSV field hold it: backslashes doubled.
std::string Escaped(const std::string& name) {
    std::string escaped;
    for (const char c : name) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return escaped;
}

void WriteFile(const fs::path& name, std::string_view bytes) {
    std::ofstream out(name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The journals (and their marks) a folder holds, by name, sorted.
std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    if (!fs::exists(folder)) return names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Three files with sub-second times, one name with a space and one not ASCII, listed in a
// UTF-8 list, and the state folder in a folder of the test.
class StateJournal : public ::testing::Test {
protected:
    StateJournal() {
        fs::create_directories(output_);
        for (const char* name : {"\u00e9t\u00e9.txt", "b b.txt", "c.txt"}) {
            files_.push_back(folder_.Write(Utf8ToUtf16(name), "data"));
            testing::SetExactTimesByName(files_.back(), Anchor(static_cast<std::int64_t>(files_.size())));
            before_.push_back(AsKept(Anchor(static_cast<std::int64_t>(files_.size()))));
        }
        folder_.Write(u"list.txt", "\xEF\xBB\xBF\u00e9t\u00e9.txt\r\nb b.txt\r\nc.txt\r\n");
    }

    ProgramRun Run(const std::vector<std::string>& arguments) {
        const testing::ScopedCurrentDirectory inFolder(folder_.Path());
        std::vector<platform::NativeName> native;
        for (const std::string& a : arguments) {
#ifdef _WIN32
            native.push_back(Utf8ToUtf16(a));
#else
            native.push_back(a);
#endif
        }
        ProgramRun run = testing::RunProgramFor(CliProgram(), native, output_);
        // A Windows program's standard streams end lines with CR LF.
        for (std::string* text : {&run.out, &run.err}) {
            for (std::size_t at; (at = text->find("\r\n")) != std::string::npos;) text->erase(at, 1);
        }
        return run;
    }
    ProgramRun Apply(std::vector<std::string> more = {}) {
        std::vector<std::string> arguments = {"--days", "1,1", "--access", "--write", "--apply"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        arguments.push_back("list.txt");
        return Run(arguments);
    }
    std::vector<ExactFileTimes> Times() const {
        std::vector<ExactFileTimes> times;
        for (const std::u16string& f : files_) times.push_back(ReadExactTimesByName(f));
        return times;
    }
    std::string Name(std::size_t i) const { return Utf16ToUtf8(files_[i]); }
    fs::path Journals() const { return state_.Journals(); }

    testing::TempFolder folder_;
    testing::TempFolder stateBase_;
    testing::TempFolder outputFolder_;
    const fs::path output_ = outputFolder_.Path() / "output";
    testing::ScopedStateFolder state_{stateBase_.Path()};
#ifndef _WIN32
    testing::ScopedLocaleEnvironment locale_{"C.UTF-8"};
#endif
    std::vector<std::u16string> files_;
    std::vector<ExactFileTimes> before_;
};

TEST_F(StateJournal, ApplyIsListedByHistoryAndUndoLastGivesTheTimesBackExactlyOnce) {
    const ProgramRun apply = Apply();
    ASSERT_EQ(apply.status, ExitDone) << apply.err;
    for (std::size_t i = 0; i < 3; ++i) ASSERT_NE(Times()[i], before_[i]);
    const std::vector<std::string> journals = FilesIn(Journals());
    ASSERT_EQ(journals.size(), 1u);
    // The summary names the journal the run wrote.
    EXPECT_EQ(apply.err.rfind("kalvon-cli: 3 written, 0 failed, 0 unchanged; journal: ", 0), 0u) << apply.err;
    EXPECT_NE(apply.err.find(journals[0]), std::string::npos) << apply.err;
    // Named by the time of the Start, in UTC and without the colons Windows forbids.
    EXPECT_TRUE(std::regex_match(journals[0], std::regex(R"(\d{4}-\d\d-\d\dT\d\d-\d\d-\d\d\.\d{9}Z\.jsonl)")))
        << journals[0];
    const std::string journal = (Journals() / journals[0]).string();

    // Time, number of files, first file and whether undone, in each form.
    const std::string time = R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)";
    const ProgramRun table = Run({"--history"});
    ASSERT_EQ(table.status, ExitDone) << table.err;
    ASSERT_EQ(Lines(table.out).size(), 2u) << table.out;
    EXPECT_EQ(Lines(table.out)[0], "Time                 Files  Undone  First file");
    EXPECT_TRUE(std::regex_match(Lines(table.out)[1], std::regex(time + "      3  no      .*")));
    EXPECT_EQ(Lines(table.out)[1].substr(19), "      3  no      " + Name(0));

    const ProgramRun tsv = Run({"--history", "--format", "tsv"});
    ASSERT_EQ(tsv.status, ExitDone) << tsv.err;
    ASSERT_EQ(Lines(tsv.out).size(), 2u) << tsv.out;
    EXPECT_EQ(Lines(tsv.out)[0], "Time\tFiles\tUndone\tFirst file");
    EXPECT_EQ(Lines(tsv.out)[1], Lines(table.out)[1].substr(0, 19) + "\t3\tno\t" + Escaped(Name(0)));

    const ProgramRun json = Run({"--history", "--format", "json"});
    ASSERT_EQ(json.status, ExitDone) << json.err;
    EXPECT_EQ(json.out, "[\n{\"time\":\"" + Lines(table.out)[1].substr(0, 19) + "\",\"files\":3,\"first\":\"" +
                            Escaped(Name(0)) + "\",\"undone\":false,\"journal\":\"" + Escaped(journal) + "\"}\n]\n");

    const ProgramRun undo = Run({"--undo-last", "--format", "tsv"});
    EXPECT_EQ(undo.status, ExitDone) << undo.err;
    EXPECT_EQ(undo.err, "kalvon-cli: undoing " + journal + "\n");
    EXPECT_EQ(Lines(undo.out).size(), 4u) << undo.out;
    EXPECT_EQ(Times(), before_);  // to the nanosecond where the system keeps them
    EXPECT_EQ(Lines(Run({"--history", "--format", "tsv"}).out).at(1).substr(19), "\t3\tyes\t" + Escaped(Name(0)));

    const ProgramRun again = Run({"--undo-last"});
    EXPECT_EQ(again.status, ExitReported);
    EXPECT_EQ(again.err, "kalvon-cli: no journal left to undo in " + Journals().string() + "\n");
    EXPECT_EQ(again.out, "");
    EXPECT_EQ(Times(), before_);
}

TEST_F(StateJournal, UndoLastTakesTheNewestNotUndoneFirst) {
    ASSERT_EQ(Apply().status, ExitDone);
    const std::vector<ExactFileTimes> afterFirst = Times();
    ASSERT_EQ(Apply({"--hours", "5,1"}).status, ExitDone);
    ASSERT_NE(Times(), afterFirst);

    ASSERT_EQ(Run({"--undo-last"}).status, ExitDone);
    EXPECT_EQ(Times(), afterFirst);
    ASSERT_EQ(Run({"--undo-last"}).status, ExitDone);
    EXPECT_EQ(Times(), before_);
    EXPECT_EQ(Run({"--undo-last"}).status, ExitReported);
}

TEST_F(StateJournal, NoJournalAndAJournalOfTheUsersChoosingLeaveTheStateFolderAlone) {
    const ProgramRun none = Apply({"--no-journal"});
    EXPECT_EQ(none.status, ExitDone) << none.err;
    EXPECT_FALSE(fs::exists(Journals()));
    EXPECT_EQ(FilesIn(folder_.Path()).size(), 4u);  // the three files and the list

    const ProgramRun chosen = Apply({"--journal", "j.jsonl"});
    EXPECT_EQ(chosen.status, ExitDone) << chosen.err;
    EXPECT_FALSE(fs::exists(Journals()));
    ASSERT_TRUE(fs::exists(folder_.Path() / "j.jsonl"));
    EXPECT_EQ(Lines(testing::ReadBytes(folder_.Path() / "j.jsonl")).size(), 7u);
    // Not in the state folder, so --undo-last does not know it.
    EXPECT_EQ(Run({"--undo-last"}).status, ExitReported);
}

TEST_F(StateJournal, AStateFolderThatCannotBeMadeStopsApplyBeforeAnyFileIsWritten) {
    // A file where the folder should be.
    const fs::path blocked = stateBase_.Path() / "blocked";
    stateBase_.Write(u"blocked", "not a folder");
    const testing::ScopedStateFolder blockedState(blocked);

    const ProgramRun apply = Apply();
    EXPECT_EQ(apply.status, ExitUsage);
    EXPECT_EQ(apply.err.rfind("kalvon-cli: journal: cannot create " + blocked.string(), 0), 0u) << apply.err;
    EXPECT_NE(apply.err.find("; no file was written\n"), std::string::npos) << apply.err;
    EXPECT_EQ(apply.out, "");
    EXPECT_EQ(Times(), before_);
    EXPECT_EQ(testing::ReadBytes(blocked), "not a folder");
}

#ifndef _WIN32
TEST_F(StateJournal, WithoutXdgStateHomeTheJournalGoesUnderHomeAndWithNeitherApplyStops) {
    // A relative XDG_STATE_HOME is no place: the base directory rules say to ignore it.
    const testing::ScopedEnvironment relative("XDG_STATE_HOME", "relative/state");
    {
        const testing::ScopedEnvironment home("HOME", stateBase_.Path());
        ASSERT_EQ(Apply().status, ExitDone);
        EXPECT_EQ(FilesIn(stateBase_.Path() / ".local" / "state" / "kalvon-viduv" / "journal").size(), 1u);
        EXPECT_FALSE(fs::exists(folder_.Path() / "relative"));
        ASSERT_EQ(Run({"--undo-last"}).status, ExitDone);
    }
    const testing::ScopedEnvironment noHome("HOME", std::nullopt);
    const ProgramRun apply = Apply();
    EXPECT_EQ(apply.status, ExitUsage);
    EXPECT_EQ(apply.err, "kalvon-cli: journal: cannot create : Neither XDG_STATE_HOME nor HOME names a folder for it; "
                         "no file was written\n");
    EXPECT_EQ(Times(), before_);
}

// A name holding a tab and a backslash keeps the row and its columns in --history's TSV,
// as in every TSV kalvon-cli writes.
TEST_F(StateJournal, HistoryEscapesTheFirstNameAsItsFormNeeds) {
    const std::u16string odd = folder_.Write(u"tab\there\\.txt", "data");
    ASSERT_EQ(Run({"-D", "1,1", "--apply", "--files", Utf16ToUtf8(odd)}).status, ExitDone);

    const ProgramRun tsv = Run({"--history", "--format", "tsv"});
    ASSERT_EQ(Lines(tsv.out).size(), 2u) << tsv.out;
    EXPECT_EQ(Lines(tsv.out)[1].substr(19), "\t1\tno\t" + (folder_.Path() / "tab\\there\\\\.txt").string());
    const ProgramRun table = Run({"--history"});
    ASSERT_EQ(Lines(table.out).size(), 2u) << table.out;
    EXPECT_EQ(Lines(table.out)[1].substr(19), "      1  no      " + (folder_.Path() / "tab\\there\\.txt").string());
}
#endif

// The folder keeps the newest 50 journals and at most 200 MB, the oldest going first; a
// journal's mark of being undone goes with it.
TEST_F(StateJournal, TheStateFolderKeepsOnlyTheNewestJournals) {
    fs::create_directories(Journals());
    const auto old = [](int i) {
        char name[64];
        std::snprintf(name, sizeof name, "2001-01-01T00-%02d-00.000000000Z.jsonl", i);
        return std::string(name);
    };
    for (int i = 0; i < 55; ++i) WriteFile(Journals() / old(i), "{}\n");
    for (int i : {2, 30}) WriteFile(Journals() / (old(i) + ".undone"), "");

    ASSERT_EQ(Apply().status, ExitDone);
    std::vector<std::string> expected;
    for (int i = 6; i < 55; ++i) expected.push_back(old(i));  // the 49 newest of the old
    expected.push_back(old(30) + ".undone");
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> kept = FilesIn(Journals());
    ASSERT_EQ(kept.size(), 51u);
    const std::string newest = kept.back();  // named by now, after every old name
    kept.pop_back();
    EXPECT_EQ(kept, expected);
    EXPECT_EQ(newest.rfind("20", 0), 0u);
    EXPECT_NE(newest, old(54));

    // By size: two older journals of 120 MB each (sparse: they take no room on the disk).
    // With the new one the first is still within 200 MB, the second and all before it not.
    for (const std::string& f : FilesIn(Journals())) fs::remove(Journals() / f);
    for (int i : {1, 2, 3}) WriteFile(Journals() / old(i), "{}\n");
    for (int i : {2, 3}) fs::resize_file(Journals() / old(i), 120ull * 1024 * 1024);
    ASSERT_EQ(Apply().status, ExitDone);
    kept = FilesIn(Journals());
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0], old(3));
    EXPECT_NE(kept[1], old(2));
}

}  // namespace
}  // namespace kalvon
