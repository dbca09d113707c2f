// A long list's work on two threads where the system allows: its load reads the dates of
// its second half on another thread, and Start opens its files there ahead of the writing.
// With failures in the list and files named twice close together, both give what one
// thread gives: the same rows, dropped lines, results, reports, journal and times, and
// the undo gives every file back exactly.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "files/files_test_support.h"
#include "session/dating_session.h"
#include "session/session_test_support.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace kalvon {
namespace {

namespace fs = std::filesystem;
using testing::ExactFileTimes;
using testing::ReadExactTimesByName;

using Rows = testing::FakeSessionRows;

class Days final : public ComponentSettings {
public:
    bool IsChecked(DateComponent c) const override { return c == DateComponent::Days || c == DateComponent::Seconds; }
    std::int32_t StartValue(DateComponent c) const override { return c == DateComponent::Days ? 1 : 0; }
    std::int32_t IncrementValue(DateComponent c) const override { return IsChecked(c) ? 1 : 0; }
};

struct StartRun {
    StartResults results;
    std::vector<std::u16string> reports;
    std::string journal;  // without its first line, which holds the time of the run
    std::vector<ExactFileTimes> after;
};

class OnTwoThreads : public testing::SessionFilesTest {
protected:
    static constexpr std::size_t Files = 300;

    OnTwoThreads() {
        for (std::size_t i = 0; i < Files; ++i) {
            std::u16string name = u"f" + Digits(i) + u".txt";
            names.push_back(folder.Write(name, "data"));
            const platform::ExactTime t{testing::UnixTicks(1600000000 + static_cast<std::int64_t>(i) * 3607, 1234567), 89};
            testing::SetExactTimesByName(names.back(), {t, t});
        }
        // Where the system makes no links, the file is named twice by one name.
        std::error_code linked;
        fs::create_hard_link(testing::ToPath(names[88]), folder.Path() / "link.txt", linked);
        for (const std::u16string& n : names) before.push_back(ReadExactTimesByName(n));
        // The list: every file, and close together a file named twice and two links of one.
        lines = names;
        lines.insert(lines.begin() + 70, names[65]);
        lines.insert(lines.begin() + 91, linked ? names[88] : folder.Name(u"link.txt"));
    }
    static std::u16string Digits(std::size_t i) {
        const std::string s = std::to_string(1000 + i).substr(1);
        return std::u16string(s.begin(), s.end());
    }
    // Loads, then takes three files away from Start: one removed, one a folder now, one a
    // pipe now; then Start, and the undo.
    StartRun StartWith(platform::FileSystem& files, const std::u16string& journal) {
        Rows rows;
        testing::RecordingMessages reports;
        Days days;
        DatingSession session(rows, reports, files);
        session.SetComponents(days);
        session.SetBaseDateRead(BaseDateRead::AtLoad);
        session.SetJournal({JournalPlace::File, folder.Name(journal), u"test"});
        EXPECT_TRUE(session.Load(lines, {u"/nowhere/kalvon", {}}, u"", NativePathRules()));
        session.Recompute(true);
        fs::remove(testing::ToPath(names[40]));
        fs::remove(testing::ToPath(names[41]));
        fs::create_directory(testing::ToPath(names[41]));
#ifndef _WIN32
        fs::remove(testing::ToPath(names[100]));
        EXPECT_EQ(::mkfifo(testing::ToPath(names[100]).c_str(), 0600), 0);
#endif
        StartRun run;
        run.results = session.Start();
        run.reports = reports.Texts();
        for (std::size_t i = 0; i < names.size(); ++i) {
            const bool takenAway = i == 40 || i == 41 || i == 100;
            run.after.push_back(takenAway ? ExactFileTimes{} : ReadExactTimesByName(names[i]));
        }
        run.journal = testing::ReadBytes(testing::ToPath(folder.Name(journal)));
        run.journal.erase(0, run.journal.find('\n'));

        EXPECT_TRUE(session.Undo());
        // The files taken away come back for the next run, with their times.
        for (const std::size_t i : {std::size_t{40}, std::size_t{41}, std::size_t{100}}) {
            fs::remove(testing::ToPath(names[i]));
            folder.Write(names[i].substr(folder.Text().size() + 1), "data");
            testing::SetExactTimesByName(names[i], before[i]);
        }
        EXPECT_EQ(Times(), before);
        return run;
    }

    FileList lines;
};

TEST_F(OnTwoThreads, ALoadReadsWhatOneThreadReads) {
    // Dropped lines in both halves: names that are gone, a name ending in a separator, a
    // folder; the named file after them.
    FileList list = names;
    list.insert(list.begin() + 10, folder.Name(u"gone1.txt"));
    list.insert(list.begin() + 150, folder.Text() + u"/sub/");
    fs::create_directory(folder.Path() / "folder");
    list.insert(list.begin() + 200, folder.Name(u"folder"));
    list.insert(list.begin() + 260, folder.Name(u"gone2.txt"));
    const CommandLine named{u"/nowhere/kalvon", {folder.Name(u"list.txt"), names[220]}};
    struct Loaded {
        bool ok;
        FileList entries;
        std::vector<std::size_t> lineOf;
        std::vector<std::pair<std::size_t, std::u16string>> dropped;  // line, why
        std::size_t namedRow;
        std::vector<std::u16string> oldTexts;
        std::vector<std::u16string> reports;
    };
    const auto load = [&](platform::FileSystem& files) {
        Rows rows;
        testing::RecordingMessages reports;
        DatingSession session(rows, reports, files);
        Loaded l;
        l.ok = session.Load(list, named, u"", NativePathRules());
        l.entries = session.Entries();
        l.lineOf = session.LineOf();
        for (const DroppedEntry& d : session.Dropped()) l.dropped.push_back({d.line, d.why});
        l.namedRow = session.NamedRow();
        for (const testing::FakeRow& r : rows.rows) l.oldTexts.push_back(r.oldText);
        l.reports = reports.Texts();
        return l;
    };
    testing::FaultableFileSystem inTurn;
    const Loaded expected = load(inTurn);
    const Loaded shared = load(platform::SystemFileSystem());

    ASSERT_TRUE(shared.ok);
    EXPECT_EQ(shared.entries, expected.entries);
    EXPECT_EQ(shared.lineOf, expected.lineOf);
    EXPECT_EQ(shared.dropped, expected.dropped);
    EXPECT_EQ(shared.namedRow, expected.namedRow);
    EXPECT_EQ(shared.oldTexts, expected.oldTexts);
    EXPECT_EQ(shared.reports, expected.reports);
    ASSERT_EQ(shared.entries.size(), Files);
    ASSERT_EQ(shared.dropped.size(), 4u);
    EXPECT_EQ(shared.dropped[0].first, 11u);
    EXPECT_EQ(shared.dropped[1].first, 151u);
    EXPECT_EQ(shared.dropped[2].first, 201u);
    EXPECT_EQ(shared.dropped[3].first, 261u);
    EXPECT_EQ(shared.entries[shared.namedRow], names[220]);
}

TEST_F(OnTwoThreads, GivesWhatOpeningEachInItsTurnGives) {
    testing::FaultableFileSystem inTurn;  // shares no work with another thread
    const StartRun expected = StartWith(inTurn, u"in-turn.jsonl");
    const StartRun ahead = StartWith(platform::SystemFileSystem(), u"ahead.jsonl");

    EXPECT_EQ(ahead.results.result, expected.results.result);
    EXPECT_EQ(ahead.results.error, expected.results.error);
    EXPECT_EQ(ahead.results.lastWriteBefore, expected.results.lastWriteBefore);
    EXPECT_EQ(ahead.reports, expected.reports);
    for (std::size_t i = 0; i < Files; ++i) EXPECT_EQ(ahead.after[i], expected.after[i]) << i;
    EXPECT_TRUE(ahead.journal == expected.journal);

    // Rows 40, 41 and (on POSIX) 100 failed at the open; a file named twice, and a file
    // named by two links, each got its second row's date over what its first row wrote.
    for (const std::size_t row : {std::size_t{40}, std::size_t{41}}) {
        EXPECT_EQ(ahead.results.result[row], StartResult::Failed) << row;
        EXPECT_EQ(ahead.results.error[row].rfind(u"Error opening " + names[row], 0), 0u) << row;
    }
    ASSERT_TRUE(ahead.results.lastWriteBefore[70]);
    EXPECT_NE(*ahead.results.lastWriteBefore[70], before[65].lastWrite);
    EXPECT_NE(ahead.after[65], before[65]);
    ASSERT_TRUE(ahead.results.lastWriteBefore[91]);
    EXPECT_NE(*ahead.results.lastWriteBefore[91], before[88].lastWrite);
#ifndef _WIN32
    EXPECT_EQ(ahead.results.result[102], StartResult::Failed);  // names[100], after the two rows put in
    EXPECT_EQ(ahead.results.error[102].rfind(u"Error opening " + names[100], 0), 0u);
#endif
}

#ifndef _WIN32
// Under a low limit of open files the handles held ahead and those waiting to be closed
// cost no file its write: each is opened again in its turn, after the waiting are closed.
TEST_F(OnTwoThreads, ALowLimitOfOpenFilesFailsNoFile) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{40, 40};
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(2);
        Rows rows;
        testing::RecordingMessages reports;
        Days days;
        DatingSession session(rows, reports);
        session.SetComponents(days);
        session.SetBaseDateRead(BaseDateRead::AtLoad);
        session.SetJournal({JournalPlace::File, folder.Name(u"j.jsonl"), u"test"});
        if (!session.Load(lines, {u"/nowhere/kalvon", {}}, u"", NativePathRules())) ::_exit(3);
        session.Recompute(true);
        const StartResults results = session.Start();
        std::size_t written = 0;
        for (const StartResult r : results.result) written += r == StartResult::Written ? 1 : 0;
        if (written != lines.size() || !reports.shown.empty()) {
            std::fprintf(stderr, "written %zu of %zu; journal %d; %s\n", written, lines.size(),
                         static_cast<int>(results.journalFailure),
                         reports.shown.empty() ? "" : Utf16ToUtf8(reports.shown[0].text).c_str());
            ::_exit(4);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    for (std::size_t i = 0; i < Files; ++i) EXPECT_NE(ReadExactTimesByName(names[i]), before[i]) << i;
}
#endif

}  // namespace
}  // namespace kalvon
