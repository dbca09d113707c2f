/*
 * Checks that each Start writes a journal to a state folder that the test points to through
 * environment variables. This lets its changes be restored after the window has closed, marked
 * undone by Ctrl+Z, or refused before any file is touched. The fixture starts the window on three
 * files, one of them with a space and one with non-ASCII letters. It records their exact times,
 * then checks Days so that a Start changes those times. StateJournals, ReadJournal and
 * RestoreEntries then read the journals back and apply them as a separate tool would.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/restore.h"
#include "platform/file_system.h"
#include "platform/system_family.h"
#include "platform/whole_file.h"
#include "session/journal_reader.h"
#include "session/journal_store.h"
#include "support/scoped_environment.h"
#include "window/setdate.h"
#include "window_test_support.h"

namespace kalvon {
namespace {

using testing::At;
using testing::Exact;
using testing::Names;
using testing::StartedWindow;

// Dates the files are created with; the names test a space and non-ASCII characters in journal
// entries.
const std::vector<testing::DatedFile> ThreeFiles = {
    {u"a.txt", At(2021, 1, 15, 8, 30, 0)},
    {u"b b.txt", At(2021, 4, 10, 9, 15, 20)},
    {u"\u00e9t\u00e9.txt", At(2021, 6, 20, 10, 0, 0)},
};

// The window's Starts journaled in a state folder of the test's own.
class WindowJournal : public ::testing::Test {
protected:
    // Runs after every member is built, so both environment variables already point at the test's
    // own state folder when Start runs.
    void SetUp() override {
        w.Start();
        before = Times();
        // Without a checked component a Start would have no date field to change.
        form.DaysCheckBox.SetChecked(true);
    }
    // Exact times of the three files in ThreeFiles order, so vectors taken before and after can be
    // compared element by element.
    std::vector<platform::ExactTime> Times() const {
        std::vector<platform::ExactTime> times;
        for (const testing::DatedFile& f : ThreeFiles) times.push_back(Exact(w.folder.Name(f.name)));
        return times;
    }

    StartedWindow w{ThreeFiles, Names({"a.txt", "b b.txt", "\u00e9t\u00e9.txt"})};
    TForm1& form = *w.form;
    testing::TempFolder state;
    // Both variables are set so that the state folder resolves inside the test folder on POSIX and
    // on Windows alike.
    testing::ScopedEnvironment xdg{"XDG_STATE_HOME", state.Path()};
    testing::ScopedEnvironment local{"LOCALAPPDATA", state.Path()};
    std::vector<platform::ExactTime> before;
};

// The journal must still be complete after Close and FormDestroy, with three entries that all
// restore, bringing back the exact times from before Start.
TEST_F(WindowJournal, AStartCanBeTakenBackFromItsJournalAfterTheWindowClosed) {
    form.StartButton.Click();
    ASSERT_NE(Times(), before);
    form.Close.Click();
    form.FormDestroy();

    const std::vector<StoredJournal> journals = StateJournals();
    ASSERT_EQ(journals.size(), 1u);
    EXPECT_FALSE(journals[0].undone);
    std::string text;
    ASSERT_TRUE(platform::ReadWholeFile(journals[0].name, text));
    const JournalReading reading = ReadJournal(text, platform::SystemName);
    ASSERT_FALSE(reading.refusal);
    ASSERT_EQ(reading.entries.size(), 3u);
    for (const RestoreOutcome& outcome : RestoreEntries(reading.entries, false)) {
        EXPECT_EQ(outcome.result, RestoreResult::Restored);
    }
    EXPECT_EQ(Times(), before);
}

// UndoLastStart restores the times and marks that journal undone rather than deleting it; the next
// Start adds a second journal, and StateJournals lists the newest first.
TEST_F(WindowJournal, CtrlZMarksItsJournalUndoneAndANewStartGetsANewOne) {
    form.StartButton.Click();
    form.UndoLastStart();
    EXPECT_EQ(Times(), before);
    ASSERT_EQ(StateJournals().size(), 1u);
    EXPECT_TRUE(StateJournals()[0].undone);

    form.StartButton.Click();
    const std::vector<StoredJournal> journals = StateJournals();
    ASSERT_EQ(journals.size(), 2u);
    EXPECT_FALSE(journals[0].undone);  // newest first
    EXPECT_TRUE(journals[1].undone);
}

// The blocking file is written before the inner ScopedEnvironment objects override the fixture's,
// and they stay in effect until the end of the test.
TEST_F(WindowJournal, AJournalThatCannotBeCreatedStopsStartWithOneErrorBox) {
    // The state folder's place is taken by a file: no journal can be made there.
    const auto blocker = state.Path() / "blocked";
    state.Write(u"blocked", "not a folder");
    testing::ScopedEnvironment xdgBlocked{"XDG_STATE_HOME", blocker};
    testing::ScopedEnvironment localBlocked{"LOCALAPPDATA", blocker};
    form.StartButton.Click();
    // The journal is made before any file is written, so its failure leaves every time unchanged
    // and gives exactly one error box.
    EXPECT_EQ(Times(), before);
    ASSERT_EQ(w.services.messages.size(), 1u);
    EXPECT_EQ(w.services.messages[0].style, MessageStyle::IconError);
    EXPECT_NE(w.services.messages[0].text.find(u"No file was written."), std::u16string::npos);
}

}  // namespace
}  // namespace kalvon
