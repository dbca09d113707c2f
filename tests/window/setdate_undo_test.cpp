/*
 * Checks Ctrl+Z after a Start. It must put back the exact last-write times Start replaced,
 * fractions of a second included, and refresh only the old date column. It must beep when there is
 * nothing to undo, keep only the record of the latest Start, and drop it when the window is
 * destroyed. Files changed, removed or replaced since Start are left alone and named in one
 * report. NotRestoredReport builds that report, showing at most twenty names and counting the
 * rest.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "core/utf.h"
#include "platform/file_system.h"
#include "platform/file_time.h"
#include "session/session_texts.h"
#include "window/setdate.h"
#include "window_test_support.h"

namespace kalvon {
namespace {

namespace fs = std::filesystem;
using testing::At;
using testing::Exact;
using testing::Names;
using testing::StartedWindow;

const std::vector<testing::DatedFile> FiveFiles = {
    {u"a.txt", At(2021, 1, 15, 8, 30, 0)},  {u"b.txt", At(2021, 4, 10, 9, 15, 20)},
    {u"c.txt", At(2021, 6, 20, 10, 0, 0)},  {u"d.txt", At(2021, 2, 5, 11, 45, 10)},
    {u"e.txt", At(2021, 8, 31, 23, 59, 59)},
};

// Opens the file for shared writing and sets only its last-write time; the creation and access
// pointers are null.
void SetExact(const std::u16string& name, const platform::ExactTime& time) {
    platform::FileSystem& files = platform::SystemFileSystem();
    platform::FileHandle handle = platform::NoFileHandle;
    ASSERT_TRUE(files.Open(name, platform::OpenMode::WriteShared, handle));
    EXPECT_TRUE(files.SetExactTimes(handle, nullptr, nullptr, &time));
    files.Close(handle);
}

// A moment no Start of these tests writes (early 2019, with a fraction of a second): a
// change made by someone else after Start.
const platform::ExactTime ChangedSince{131907744000004321, 0};

// Splits on each carriage return, keeping empty pieces and the text after the last one, so "H\rx"
// gives {"H","x"} and "" gives one empty line.
std::vector<std::u16string> Lines(const std::u16string& text) {
    std::vector<std::u16string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(u'\r', start)) != std::u16string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    lines.push_back(text.substr(start));
    return lines;
}

// The window started on five files whose last-write times carry fractions of a second
// (100-ns steps everywhere, nanoseconds where the file system keeps them), with the
// hours component checked.
class WindowUndo : public ::testing::Test {
protected:
    // Adding 1234567 ticks and 89 nanoseconds gives every file a time that a whole-second restore
    // would not match.
    void SetUp() override {
        for (const testing::DatedFile& f : FiveFiles) {
            platform::ExactTime time = Exact(w.folder.Name(f.name));
            time.ticks += 1234567;
            time.nanoseconds = 89;  // kept where the file system counts nanoseconds
            SetExact(w.folder.Name(f.name), time);
        }
        w.Start();
        ASSERT_EQ(form.PreviewListView.RowCount(), 5u);
        before = Times();
        oldTexts = w.OldTexts();
        form.HoursCheckBox.SetChecked(true);  // focus in the hours start field
    }

    fs::path Path(const std::u16string& name) const { return fs::path(w.folder.Name(name)); }
    // Exact times of the five files in FiveFiles order, for comparing whole vectors before and
    // after.
    std::vector<platform::ExactTime> Times() const {
        std::vector<platform::ExactTime> times;
        for (const testing::DatedFile& f : FiveFiles) times.push_back(Exact(w.folder.Name(f.name)));
        return times;
    }
    // Ctrl+Z is the Undo command, bound by each view wherever the focus is.
    void CtrlZ() { form.Dispatch([&] { form.UndoLastStart(); }); }

    StartedWindow w{FiveFiles, Names({"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"})};
    TForm1& form = *w.form;
    std::vector<platform::ExactTime> before;
    std::vector<std::u16string> oldTexts;
};

// After Start the old and new columns match. Ctrl+Z brings back the exact times and the original
// old texts, but leaves the new column and the focused field's text as they were.
TEST_F(WindowUndo, CtrlZInAFieldPutsBackTheExactTimesAndRefreshesOnlyTheOldDates) {
    form.StartButton.Click();
    const std::vector<std::u16string> newTexts = w.NewTexts();
    ASSERT_EQ(w.OldTexts(), newTexts);
    ASSERT_NE(Times(), before);
    ASSERT_EQ(form.ActiveControl(), &form.HoursStartSpinEdit);
    const std::u16string fieldText = form.HoursStartSpinEdit.Text();

    CtrlZ();
    EXPECT_EQ(Times(), before);
    EXPECT_EQ(w.OldTexts(), oldTexts);
    EXPECT_EQ(w.NewTexts(), newTexts);
    EXPECT_EQ(form.HoursStartSpinEdit.Text(), fieldText);
    EXPECT_TRUE(w.services.messages.empty());
    EXPECT_EQ(w.services.beeps, 0);
}

// A second Ctrl+Z beeps, even after a.txt is written by hand again, and must not overwrite that
// newer time.
TEST_F(WindowUndo, CtrlZBeforeAnyStartAndASecondCtrlZBeepAndWriteNothing) {
    CtrlZ();
    EXPECT_EQ(w.services.beeps, 1);
    EXPECT_EQ(Times(), before);

    form.StartButton.Click();
    CtrlZ();
    ASSERT_EQ(Times(), before);
    EXPECT_EQ(w.services.beeps, 1);
    // Written again by hand: the spent record must not put the old time back.
    SetExact(w.folder.Name(u"a.txt"), ChangedSince);
    CtrlZ();
    EXPECT_EQ(w.services.beeps, 2);
    EXPECT_EQ(Exact(w.folder.Name(u"a.txt")), ChangedSince);
    EXPECT_TRUE(w.services.messages.empty());
}

// Setting the minutes increment to 7 makes the second Start write different times; Ctrl+Z then
// returns only to the first Start's result, and a further Ctrl+Z beeps.
TEST_F(WindowUndo, ANewStartReplacesTheRecordOfTheOneBefore) {
    form.StartButton.Click();
    const std::vector<platform::ExactTime> afterFirst = Times();
    form.MinutesIncSpinEdit.SetValue(7);
    form.StartButton.Click();
    ASSERT_NE(Times(), afterFirst);

    CtrlZ();
    EXPECT_EQ(Times(), afterFirst);
    CtrlZ();
    EXPECT_EQ(w.services.beeps, 1);
    EXPECT_EQ(Times(), afterFirst);
}

// The folder's entry count is taken before Start, so any file Ctrl+Z created next to the listed
// ones would show.
TEST_F(WindowUndo, ClosingTheWindowForgetsTheRecordAndWritesNoFile) {
    const auto entriesBefore = std::distance(fs::directory_iterator(w.folder.Path()), {});
    form.StartButton.Click();
    form.FormDestroy();
    CtrlZ();
    EXPECT_EQ(w.services.beeps, 1);
    // The record was dropped by FormDestroy, so the Start's changes stay.
    EXPECT_NE(Times(), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(w.folder.Path()), {}), entriesBefore);
}

// b.txt was written again after Start and d.txt removed; only a, c and e go back, and both skipped
// names appear in list order under the heading.
TEST_F(WindowUndo, FilesChangedOrRemovedSinceStartAreLeftAloneAndNamedInOneReportAtTheEnd) {
    form.StartButton.Click();
    SetExact(w.folder.Name(u"b.txt"), ChangedSince);
    fs::remove(Path(u"d.txt"));

    CtrlZ();
    for (std::size_t i : {0u, 2u, 4u}) EXPECT_EQ(Exact(w.folder.Name(FiveFiles[i].name)), before[i]) << i;
    EXPECT_EQ(Exact(w.folder.Name(u"b.txt")), ChangedSince);

    ASSERT_FALSE(w.services.messages.empty());
    const testing::ShownMessage& report = w.services.messages.back();
    EXPECT_EQ(report.style, MessageStyle::Ok);
    EXPECT_EQ(Lines(report.text), (std::vector<std::u16string>{std::u16string(NotRestoredHeading),
                                                               w.folder.Name(u"b.txt"),
                                                               w.folder.Name(u"d.txt")}));
    // Every other box is the refresh's own report of the removed file.
    for (std::size_t i = 0; i + 1 < w.services.messages.size(); ++i) {
        EXPECT_EQ(w.services.messages[i].text.find(NotRestoredHeading), std::u16string::npos);
    }
}

// Since Start, b.txt's name leads to another file that holds exactly what Start left in
// b.txt: Ctrl+Z writes nothing to that file and names it; the others go back.
TEST_F(WindowUndo, CtrlZLeavesAFileWhoseNameNowLeadsToAnotherOne) {
    form.StartButton.Click();
    const std::vector<platform::ExactTime> afterStart = Times();
    // Write returns the full name of the new file, whose time is then set to exactly what Start
    // left in b.txt, so only a file-identity check, not a time comparison, can tell the two apart.
    const std::u16string other = w.folder.Write(u"other.txt", "other");
    SetExact(other, afterStart[1]);
    fs::remove(Path(u"b.txt"));
    fs::rename(fs::path(other), Path(u"b.txt"));

    CtrlZ();
    EXPECT_EQ(Exact(w.folder.Name(u"b.txt")), afterStart[1]);
    for (std::size_t i : {0u, 2u, 3u, 4u}) EXPECT_EQ(Exact(w.folder.Name(FiveFiles[i].name)), before[i]) << i;
    ASSERT_EQ(w.services.messages.size(), 1u);
    EXPECT_EQ(Lines(w.services.messages[0].text),
              (std::vector<std::u16string>{std::u16string(NotRestoredHeading), w.folder.Name(u"b.txt")}));
}

// The names f100.txt to f122.txt sort in list order and each gets a different day, so all
// twenty-three rows differ.
TEST(WindowUndoManyFiles, TwentyNamesAreShownAndTheRestCounted) {
    std::vector<testing::DatedFile> files;
    std::vector<std::u16string> list;
    for (int i = 0; i < 23; ++i) {
        const std::u16string name = u"f" + Utf8ToUtf16(std::to_string(100 + i)) + u".txt";
        files.push_back({name, At(2020, 5, 1 + i, 12)});
        list.push_back(name);
    }
    StartedWindow w(files, list);
    w.Start();
    w.form->MinutesIncSpinEdit.SetValue(2);  // checks the minutes: 0, 2, 4 and so on
    w.form->StartButton.Click();
    // Each file is changed after Start, so Ctrl+Z skips all twenty-three.
    for (const std::u16string& name : list) SetExact(w.folder.Name(name), ChangedSince);

    w.form->Dispatch([&] { w.form->UndoLastStart(); });
    ASSERT_EQ(w.services.messages.size(), 1u);
    const std::vector<std::u16string> lines = Lines(w.services.messages[0].text);
    // Lines are the heading, 20 names and one tail: 23 - 20 = 3 gives "and 3 more".
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_EQ(lines[0], NotRestoredHeading);
    for (std::size_t i = 0; i < 20; ++i) EXPECT_EQ(lines[1 + i], w.folder.Name(list[i])) << i;
    EXPECT_EQ(lines[21], u"and 3 more");
}

TEST(NotRestoredReportText, NamesUpToTwentyAndCountsTheRest) {
    struct Case {
        std::size_t names;
        std::size_t linesShown;  // names in the box
        std::u16string tail;     // its last line
    };
    // One and twenty names are listed in full; 21 gives 20 names and "and 1 more", and 120 gives
    // "and 100 more".
    const Case cases[] = {
        {1, 1, u"n0"}, {20, 20, u"n19"}, {21, 20, u"and 1 more"}, {120, 20, u"and 100 more"}};
    for (const Case& c : cases) {
        std::vector<std::u16string> names;
        for (std::size_t i = 0; i < c.names; ++i) {
            std::u16string name = u"n";
            name += Utf8ToUtf16(std::to_string(i));
            names.push_back(name);
        }
        const std::vector<std::u16string> lines = Lines(NotRestoredReport(names));
        // A tail line is present only when names exceed the shown count.
        ASSERT_EQ(lines.size(), 1 + c.linesShown + (c.names > c.linesShown ? 1 : 0)) << c.names;
        EXPECT_EQ(lines.front(), NotRestoredHeading);
        EXPECT_EQ(lines.back(), c.tail) << c.names;
    }
    // With no names, the report is empty, without even the heading.
    EXPECT_EQ(NotRestoredReport({}), u"");
}

}  // namespace
}  // namespace kalvon
