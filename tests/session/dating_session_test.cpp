// The job beneath both fronts on real files: the list load with what it drops, the passes,
// what Start did per row, and the undo of the last Start.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dates/random_generator.h"
#include "files/files_test_support.h"
#include "session/dating_session.h"
#include "session/session_test_support.h"
#include "session/journal_store.h"
#include "session/session_texts.h"

namespace kalvon {
namespace {

using testing::ExactFileTimes;
using testing::ReadExactTimesByName;
using testing::UnixTicks;

using Rows = testing::FakeSessionRows;

// Checked components with their start and increment; the others unchecked.
class Components final : public ComponentSettings {
public:
    // The map holds a start value and an increment for each checked component; any component
    // missing from it is unchecked.
    Components(std::map<DateComponent, std::pair<int, int>> checked) : checked_(std::move(checked)) {}
    bool IsChecked(DateComponent c) const override { return checked_.count(c) != 0; }
    // at() is reached only for checked components, so it cannot throw; unchecked components report
    // 0 for both start and increment.
    std::int32_t StartValue(DateComponent c) const override { return IsChecked(c) ? checked_.at(c).first : 0; }
    std::int32_t IncrementValue(DateComponent c) const override { return IsChecked(c) ? checked_.at(c).second : 0; }

private:
    std::map<DateComponent, std::pair<int, int>> checked_;
};

// Three files last written at 10:00:00 UTC on 2021-03-10, 11 and 12, with sub-second times
// where the system keeps them; the state folder in a folder of the test.
class Session : public testing::SessionFilesTest {
protected:
    // Writes f0.txt, f1.txt and f2.txt one day apart: 1615370400 plus 0, 86400 and 172800 seconds.
    // Both times of each file are set to the same value, and the times read back are kept to
    // compare against after Start and Undo.
    Session() {
        for (int i = 0; i < 3; ++i) {
            const std::u16string name = folder.Write(std::u16string{u'f', char16_t(u'0' + i)} + u".txt", "data");
            const platform::ExactTime t{UnixTicks(1615370400 + i * 86400, 1234567), 89};
            testing::SetExactTimesByName(name, {t, t});
            names.push_back(name);
            before.push_back(ReadExactTimesByName(name));
        }
        // Days start at 20 and rise by 2, so Recompute gives rows 0, 1 and 2 the days 20, 22 and
        // 24.
        session.SetComponents(days);
        session.SetBaseDateRead(BaseDateRead::AtLoad);
    }
    // A command line whose arguments are the list file followed by the named file.
    CommandLine Named(const std::u16string& named) const {
        return {u"/nowhere/kalvon", {folder.Name(u"list.txt"), named}};
    }
    // An empty name loads with no arguments at all, so no file is named and the first row is the
    // one chosen.
    bool Load(const FileList& lines, const std::u16string& named = {}) {
        return session.Load(lines, named.empty() ? CommandLine{u"/nowhere/kalvon", {}} : Named(named), u"",
                            NativePathRules());
    }
    Rows rows;
    testing::RecordingMessages reports;
    Components days{{{DateComponent::Days, {20, 2}}}};
    // rows and reports are declared before session, which is built with them, because members are
    // initialized in declaration order.
    DatingSession session{rows, reports};
};

// lineOf and droppedLines count list lines from 1, as d.line - 1 indexes lines below; namedRow
// counts rows from 0.
struct LoadCase {
    const char* name;
    std::vector<std::u16string> lines;  // "fN" is file N, "dir/" a folder, "gone" no file
    std::u16string named;
    std::vector<std::u16string> kept;
    std::vector<std::size_t> lineOf;
    std::vector<std::size_t> droppedLines;
    std::size_t namedRow;
};

class SessionLoad : public Session, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(SessionLoad, KeepsTheReadableEntriesAndTellsWhichLineEachDroppedOneWasAndWhy) {
    const LoadCase& c = GetParam();
    // Maps a case's short names to full paths: "dir/" to the test folder with a trailing
    // separator, "self" to the program path used in the command lines, and anything else to that
    // name plus .txt in the folder.
    const auto full = [&](const std::u16string& line) {
        if (line == u"dir/") return folder.Text() + std::u16string(1, NativePathRules().separator);
        return line == u"self" ? std::u16string(u"/nowhere/kalvon") : folder.Name(line + u".txt");
    };
    FileList lines;
    for (const std::u16string& l : c.lines) lines.push_back(full(l));
    ASSERT_TRUE(Load(lines, c.named.empty() ? u"" : full(c.named)));

    std::vector<std::u16string> kept;
    for (const std::u16string& k : c.kept) kept.push_back(full(k));
    EXPECT_EQ(session.Entries(), kept);
    // The session's entries and the names shown in the rows must be the same list.
    EXPECT_EQ(rows.names, kept);
    EXPECT_EQ(session.LineOf(), c.lineOf);
    EXPECT_EQ(session.NamedRow(), c.namedRow);
    ASSERT_EQ(session.Dropped().size(), c.droppedLines.size());
    for (std::size_t i = 0; i < c.droppedLines.size(); ++i) {
        const DroppedEntry& d = session.Dropped()[i];
        EXPECT_EQ(d.line, c.droppedLines[i]);
        EXPECT_EQ(d.name, lines[d.line - 1]);  // as the list gave it
        EXPECT_FALSE(d.why.empty());
    }
    // A file that cannot be read is reported, and its report is the reason it was dropped.
    for (const DroppedEntry& d : session.Dropped()) {
        if (d.name == full(u"gone")) {
            EXPECT_EQ(d.why.rfind(u"Error opening " + d.name, 0), 0u) << Utf16ToUtf8(d.why);
            EXPECT_EQ(reports.Texts().back(), d.why);
        }
    }
    // The rows start with "New date" equal to "Old date", the file's own time.
    for (std::size_t r = 0; r < rows.rows.size(); ++r) EXPECT_EQ(rows.rows[r].newValue, rows.rows[r].oldValue);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, SessionLoad,
    ::testing::Values(
        LoadCase{"AllKept", {u"f0", u"f1", u"f2"}, u"f1", {u"f0", u"f1", u"f2"}, {1, 2, 3}, {}, 1},
        LoadCase{"DropsBeforeTheNamedFile", {u"gone", u"dir/", u"f0", u"f1", u"self", u"f2"}, u"f1",
                 {u"f0", u"f1", u"f2"}, {3, 4, 6}, {1, 2, 5}, 1},
        LoadCase{"TheNamedFileDroppedItsFollowerTakesItsRow", {u"f0", u"gone", u"f2"}, u"gone", {u"f0", u"f2"},
                 {1, 3}, {2}, 1},
        LoadCase{"TheNamedFileAndAllAfterItDroppedTheLastRow", {u"f0", u"f1", u"gone", u"dir/"}, u"gone",
                 {u"f0", u"f1"}, {1, 2}, {3, 4}, 1},
        LoadCase{"NoNamedFileTheFirstRow", {u"f2", u"f0"}, u"", {u"f2", u"f0"}, {1, 2}, {}, 0}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

// Both lines are dropped, a missing file and a folder. The load fails with the two drops still
// listed, and the last report says that no file was added.
TEST_F(Session, ALoadThatKeepsNothingSaysSoAndFails) {
    EXPECT_FALSE(Load({folder.Name(u"gone.txt"), folder.Text() + std::u16string(1, NativePathRules().separator)}));
    EXPECT_TRUE(session.Entries().empty());
    EXPECT_EQ(session.Dropped().size(), 2u);
    EXPECT_EQ(reports.Texts().back(), NoFileAddedMessage);
}

// Recompute counts each row from the start value, giving day 20 + 2 × row, and leaves month, hour
// and second as the file has them.
TEST_F(Session, RecomputeCountsFromTheStartAndRandomizeDrawsWithinTheRangeRepeatably) {
    ASSERT_TRUE(Load({names[0], names[1], names[2]}));
    session.Recompute(true);
    for (std::size_t r = 0; r < 3; ++r) {
        EXPECT_EQ(DayPart(rows.rows[r].newValue), 20 + 2 * r);
        // What is not checked stays as the file has it.
        EXPECT_EQ(MonthPart(rows.rows[r].newValue), MonthPart(rows.rows[r].oldValue));
        EXPECT_EQ(HourPart(rows.rows[r].newValue), HourPart(rows.rows[r].oldValue));
        EXPECT_EQ(SecondPart(rows.rows[r].newValue), SecondPart(rows.rows[r].oldValue));
    }

    // Here 5 and 9 act as the bounds of the drawn day, as the checks below show, and every file
    // keeps its month of March.
    const Components randomDays{{{DateComponent::Days, {5, 9}}}};
    session.SetComponents(randomDays);
    const auto draw = [&] {
        // Seeding the same state before each draw makes both draws give the same days, which the
        // last check relies on.
        SetRandomState(42);
        session.Randomize();
        std::vector<TDateTime> drawn;
        for (const auto& row : rows.rows) drawn.push_back(row.newValue);
        return drawn;
    };
    const std::vector<TDateTime> first = draw();
    for (std::size_t r = 0; r < 3; ++r) {
        EXPECT_GE(DayPart(first[r]), 5);
        EXPECT_LE(DayPart(first[r]), 9);
        EXPECT_EQ(MonthPart(first[r]), 3);
    }
    EXPECT_EQ(draw(), first);
}

// Row 0 is written, row 1 asks for the time its file already holds, and row 2's file is gone
// before Start. The results hold one entry per row, in row order.
TEST_F(Session, StartTellsPerRowWhatBecameOfItsFile) {
    // Row 1 is asked for the time its file holds already: a whole second, which a row can
    // carry exactly.
    const platform::ExactTime whole{UnixTicks(1615456800), 0};
    // 1615456800 is 1615370400 + 86400: file 1's own second with the sub-second part dropped. The
    // row's old date therefore already equals what Start would write.
    testing::SetExactTimesByName(names[1], {whole, whole});
    ASSERT_TRUE(Load({names[0], names[1], names[2]}));
    session.Recompute(true);
    // Setting row 1's new date from its own old value and text asks Start for the time the file
    // already holds, giving Unchanged.
    rows.SetNewDate(1, rows.OldDateValue(1), rows.OldDateText(1));
    // Row 2's file is gone before Start.
    std::filesystem::remove(testing::ToPath(names[2]));

    const StartResults results = session.Start();
    EXPECT_EQ(results.result, (std::vector<StartResult>{StartResult::Written, StartResult::Unchanged,
                                                        StartResult::Failed}));
    EXPECT_TRUE(results.error[0].empty());
    EXPECT_TRUE(results.error[1].empty());
    EXPECT_EQ(results.error[2].rfind(u"Error opening " + names[2], 0), 0u) << Utf16ToUtf8(results.error[2]);
    // Row 0 keeps its last-write time from before Start; row 2, whose file could not be opened,
    // has none.
    ASSERT_TRUE(results.lastWriteBefore[0]);
    EXPECT_EQ(*results.lastWriteBefore[0], before[0].lastWrite);
    EXPECT_FALSE(results.lastWriteBefore[2]);
    EXPECT_EQ(results.journalFailure, JournalFailure::None);
    EXPECT_EQ(DayPart(rows.rows[0].newValue), 20);
    EXPECT_NE(ReadExactTimesByName(names[0]), before[0]);
    EXPECT_EQ(ReadExactTimesByName(names[1]).lastWrite, whole);
}

// Start writes one journal to the state folder, named in the results, and makes Undo possible.
// Undo restores each file that still holds what Start wrote, marks the journal undone, and works
// only once.
TEST_F(Session, UndoGivesTheLastStartsFilesTheirExactTimesBackOnceAndMarksItsJournal) {
    ASSERT_TRUE(Load({names[0], names[1], names[2]}));
    session.Recompute(true);
    EXPECT_FALSE(session.CanUndo());
    const StartResults results = session.Start();
    ASSERT_EQ(results.journalFailure, JournalFailure::None);
    ASSERT_NE(Times(), before);
    ASSERT_EQ(StateJournals().size(), 1u);
    EXPECT_EQ(StateJournals()[0].name, results.journal);
    ASSERT_TRUE(session.CanUndo());

    // A file touched since Start is left as it is, and named in the one report.
    const platform::ExactTime touched{UnixTicks(1700000000), 0};
    // 1700000000 is a time other than the one Start wrote, so file 1 no longer matches and Undo
    // leaves it alone.
    testing::SetExactTimesByName(names[1], {touched, touched});
    EXPECT_TRUE(session.Undo());
    EXPECT_EQ(Times()[0], before[0]);
    EXPECT_EQ(Times()[1].lastWrite, touched);
    EXPECT_EQ(Times()[2], before[2]);
    // The single report is the heading, a carriage return, then the name of the skipped file.
    EXPECT_EQ(reports.Texts(), (std::vector<std::u16string>{std::u16string(NotRestoredHeading) + u"\r" + names[1]}));
    // "Old date" shows what the files hold now.
    EXPECT_EQ(DayPart(rows.rows[0].oldValue), 10);
    EXPECT_TRUE(StateJournals()[0].undone);

    // After one Undo, CanUndo turns false and a second Undo also returns false.
    EXPECT_FALSE(session.CanUndo());
    EXPECT_FALSE(session.Undo());
}

// With JournalPlace::None no journal reaches the state folder, yet Undo still restores all three
// files exactly. What Undo needs is therefore kept apart from the journal.
TEST_F(Session, WithoutAJournalStartStillKeepsWhatUndoNeeds) {
    session.SetJournal({JournalPlace::None, {}, {}});
    ASSERT_TRUE(Load({names[0], names[1], names[2]}));
    session.Recompute(true);
    session.Start();
    EXPECT_TRUE(StateJournals().empty());
    EXPECT_TRUE(session.Undo());
    EXPECT_EQ(Times(), before);
}

}  // namespace
}  // namespace kalvon
