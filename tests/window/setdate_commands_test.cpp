/*
 * Exercises the date-setting window's commands on five files through the model alone, with
 * DialogKeys passing on keys and accelerators. The fixture starts the window, requires five rows
 * and then counts OnRowsChange calls as repaints, so a test can tell whether, and how often, a
 * recompute reached the list. The sections follow the numbered commands and then cover how
 * failures are reported. A closing session chains many commands and checks the dates Start writes
 * to disk.
 */
#include "window/qt/dialog_keys.h"
#include "window/setdate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/utf.h"
#include "dates/date_text.h"
#include "dates/random_generator.h"
#include "window_test_support.h"

namespace kalvon {
namespace {

using testing::At;
using testing::LastWriteDate;
using testing::Names;
using testing::StartedWindow;

// Five files in list order; b.txt is dated in April, which has no day 31.
const std::vector<testing::DatedFile> FiveFiles = {
    {u"a.txt", At(2021, 1, 15, 8, 30, 0)},  {u"b.txt", At(2021, 4, 10, 9, 15, 20)},
    {u"c.txt", At(2021, 6, 20, 10, 0, 0)},  {u"d.txt", At(2021, 2, 5, 11, 45, 10)},
    {u"e.txt", At(2021, 8, 31, 23, 59, 59)},
};

// Formats a date as the preview column shows it, for comparing dates on disk with row texts.
std::u16string Text(TDateTime value) { return DateToText(PreviewDateFormat, value, LocaleFormats); }

// The window started on the five files, counting how often the list is told to repaint.
class WindowCommands : public ::testing::Test {
protected:
    // OnRowsChange is wired only after Start, so loading the rows is not counted as a repaint.
    void SetUp() override {
        w.Start();
        ASSERT_EQ(w.form->PreviewListView.RowCount(), 5u);
        form.PreviewListView.OnRowsChange = [this](const RowChange&) { ++repaints; };
    }

    // The five files' old-date texts in their first order, the expected new column whenever no
    // component is in effect.
    std::vector<std::u16string> OldDates() const {
        std::vector<std::u16string> texts;
        for (const testing::DatedFile& f : FiveFiles) texts.push_back(Text(f.date));
        return texts;
    }

    StartedWindow w{FiveFiles, Names({"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"})};
    TForm1& form = *w.form;
    DialogKeys dialog{form};  // the keys as the Qt view hands them on
    int repaints = 0;
};

// 1. Component check box

TEST_F(WindowCommands, CheckingAComponentByMouseMakesItsFieldsTabStopsFocusesItsStartAndRecomputes) {
    // Checking the box makes its fields tab stops, focuses the start field with all its text
    // selected, and recomputes once. Entry i gets 2021 + i as its year, so e.txt, at position 4,
    // gets 2025.
    form.FocusControl(form.YearsCheckBox, FocusCause::MouseClick);
    form.YearsCheckBox.Toggle();

    EXPECT_TRUE(form.YearsStartSpinEdit.TabStop());
    EXPECT_TRUE(form.YearsIncSpinEdit.TabStop());
    EXPECT_EQ(form.ActiveControl(), &form.YearsStartSpinEdit);
    EXPECT_EQ(w.services.focusMoves.back(), u"YearsStartSpinEdit");
    EXPECT_EQ(form.YearsStartSpinEdit.SelLength(), form.YearsStartSpinEdit.Text().size());
    // Years start at the loaded 2021 and step by one per entry.
    EXPECT_EQ(w.NewTexts(), Names({"2021-01-15 08:30:00", "2022-04-10 09:15:20", "2023-06-20 10:00:00",
                                   "2024-02-05 11:45:10", "2025-08-31 23:59:59"}));
    EXPECT_EQ(repaints, 1);

    // With both fields now tab stops, Tab goes from the start field to the increment.
    dialog.KeyDown(keys::Tab, 0);
    EXPECT_EQ(form.ActiveControl(), &form.YearsIncSpinEdit);

    // Unchecking takes both fields out of the tab order; the focus stays.
    form.YearsCheckBox.Toggle();
    EXPECT_FALSE(form.YearsStartSpinEdit.TabStop());
    EXPECT_FALSE(form.YearsIncSpinEdit.TabStop());
    EXPECT_EQ(form.ActiveControl(), &form.YearsIncSpinEdit);
    EXPECT_EQ(w.NewTexts(), OldDates());
    EXPECT_EQ(repaints, 2);
}

TEST_F(WindowCommands, AnAcceleratorFocusesAndTogglesItsBoxLikeAClick) {
    // Alt+D does what a click on the Days box does: the focus goes from the list to the box to the
    // start field, recorded in that order.
    EXPECT_TRUE(dialog.PressAccelerator(u'd'));
    EXPECT_TRUE(form.DaysCheckBox.Checked());
    EXPECT_EQ(form.ActiveControl(), &form.DaysStartSpinEdit);
    EXPECT_EQ(w.services.focusMoves, Names({"PreviewListView", "DaysCheckBox", "DaysStartSpinEdit"}));
    EXPECT_TRUE(w.services.messages.empty());
}

// 2. Start value changed

TEST_F(WindowCommands, AStartValueOfAnUncheckedComponentChangesNoNewDate) {
    // While Days is unchecked, the start value is stored but nothing is recomputed. Once Days is
    // checked, entry i gets day 3 + i, so a.txt gets day 3 and b.txt day 4.
    form.DaysStartSpinEdit.SetValue(5);
    EXPECT_EQ(w.NewTexts(), OldDates());
    EXPECT_EQ(repaints, 0);

    form.DaysCheckBox.SetChecked(true);
    repaints = 0;
    form.DaysStartSpinEdit.SetValue(3);
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(form.PreviewListView.NewDateText(0), u"2021-01-03 08:30:00");
    EXPECT_EQ(form.PreviewListView.NewDateText(1), u"2021-04-04 09:15:20");
}

// 3. Increment changed

TEST_F(WindowCommands, TypingIntoTheIncrementOfAnUncheckedComponentChecksItAndComputesTwice) {
    // The typed increment checks Months through the box's click, which is one recompute, and then
    // applies the increment, which is a second. The focus ends in the start field with its text
    // selected. e.g. e.txt at position 4 gets month 1 + 8 = 9.
    form.FocusControl(form.MonthsIncSpinEdit, FocusCause::MouseClick);
    form.MonthsIncSpinEdit.Select(0, 1);
    dialog.KeyPress(u'2');

    EXPECT_EQ(form.MonthsIncSpinEdit.Text(), u"2");
    EXPECT_TRUE(form.MonthsCheckBox.Checked());
    EXPECT_TRUE(form.MonthsStartSpinEdit.TabStop());
    EXPECT_EQ(repaints, 2);
    EXPECT_EQ(form.ActiveControl(), &form.MonthsStartSpinEdit);
    EXPECT_EQ(form.MonthsStartSpinEdit.SelLength(), form.MonthsStartSpinEdit.Text().size());
    // The loaded start month is 1; entry i moves 2 * i months on from it.
    EXPECT_EQ(w.NewTexts(), Names({"2021-01-15 08:30:00", "2021-03-10 09:15:20", "2021-05-20 10:00:00",
                                   "2021-07-05 11:45:10", "2021-09-30 23:59:59"}));

    // The next digit replaces the selected start value.
    dialog.KeyPress(u'6');
    EXPECT_EQ(form.MonthsStartSpinEdit.Text(), u"6");
    EXPECT_EQ(form.PreviewListView.NewDateText(0), u"2021-06-15 08:30:00");
}

// 4. Timestamp choice

TEST_F(WindowCommands, StartIsEnabledExactlyWhileATimestampBoxIsChecked) {
    // Unchecking last-write leaves no timestamp box checked, so Start is disabled and its
    // accelerator a reports that it was not handled.
    form.cbLastWrite.Toggle();
    EXPECT_FALSE(form.StartButton.Enabled());
    EXPECT_FALSE(dialog.PressAccelerator(u'a'));

    form.cbLastAccess.Toggle();
    EXPECT_TRUE(form.StartButton.Enabled());
    form.cbLastAccess.Toggle();
    EXPECT_FALSE(form.StartButton.Enabled());
    form.cbLastWrite.Toggle();
    EXPECT_TRUE(form.StartButton.Enabled());
}

// 5. Start

TEST_F(WindowCommands, StartWritesTheNewDatesTheRowsShowAndReadsTheOldDatesBack) {
    // e.txt, at position 4, gets hour 8 + 4 = 12 and minute 30 + 4 * 7 = 58, so 12:58:59; the
    // minutes component is checked by setting its increment.
    form.HoursCheckBox.SetChecked(true);  // hours from 8, one more per entry
    form.MinutesIncSpinEdit.SetValue(7);  // minutes from 30, seven more per entry
    const std::vector<std::u16string> shown = w.NewTexts();
    ASSERT_EQ(shown[4], u"2021-08-31 12:58:59");

    // After Start, each file's last-write date matches its shown text, and the old column rereads
    // these dates.
    form.StartButton.Click();
    EXPECT_TRUE(w.services.messages.empty());
    for (std::size_t i = 0; i < FiveFiles.size(); ++i) {
        EXPECT_EQ(Text(LastWriteDate(w.folder.Name(FiveFiles[i].name))), shown[i]) << i;
    }
    EXPECT_EQ(w.OldTexts(), shown);
    EXPECT_EQ(w.NewTexts(), shown);
}

// With updating off, the new start year 2010 is not applied; Start writes the dates the column
// shows, not what the fields would compute.
TEST_F(WindowCommands, WithAutoUpdatingOffStartWritesTheDatesTheColumnStillShows) {
    form.YearsCheckBox.SetChecked(true);
    dialog.KeyPress(u'u');
    EXPECT_FALSE(form.AutoUpdating());
    const std::vector<std::u16string> shown = w.NewTexts();
    form.YearsStartSpinEdit.SetValue(2010);
    EXPECT_EQ(w.NewTexts(), shown);

    form.StartButton.Click();
    for (std::size_t i = 0; i < FiveFiles.size(); ++i) {
        EXPECT_EQ(Text(LastWriteDate(w.folder.Name(FiveFiles[i].name))), shown[i]) << i;
    }
}

// 6. Close

TEST_F(WindowCommands, CloseAsksToTerminateAndWritesNothing) {
    // Alt+E asks the services to terminate exactly once, and no file date changes.
    dialog.PressAccelerator(u'E');
    EXPECT_EQ(w.services.terminations, 1);
    EXPECT_TRUE(form.Terminating());
    EXPECT_TRUE(w.services.messages.empty());
    EXPECT_EQ(Text(LastWriteDate(w.folder.Name(u"a.txt"))), OldDates()[0]);
}

// 7. Row click and 8. list keys loading start values

TEST_F(WindowCommands, KeysLoadTheRowTheyWentDownOnAndAClickLoadsTheClickedRow) {
    // SetItemIndex alone loads nothing, so the start fields still hold a.txt's parts. Down loads
    // the row it went down on, row 1 (b.txt), and then moves the selection to 2; Click(3) loads
    // d.txt.
    form.PreviewListView.SetItemIndex(1);  // moved by the keyboard: nothing loaded yet
    EXPECT_EQ(w.StartTexts(), Names({"2021", "1", "15", "8", "30", "0"}));

    dialog.KeyDown(keys::Down, 0);
    EXPECT_EQ(w.StartTexts(), Names({"2021", "4", "10", "9", "15", "20"}));
    EXPECT_EQ(form.PreviewListView.ItemIndex(), 2);

    form.PreviewListView.Click(3);
    EXPECT_EQ(w.StartTexts(), Names({"2021", "2", "5", "11", "45", "10"}));

    // A click that selects no row loads nothing.
    form.PreviewListView.Click(ListView::NoItem);
    EXPECT_EQ(w.StartTexts(), Names({"2021", "2", "5", "11", "45", "10"}));
    // Loading start values with no component checked changes no new date, so nothing repaints.
    EXPECT_EQ(repaints, 0);
}

TEST_F(WindowCommands, NothingIsLoadedWhileAComponentIsChecked) {
    // With seconds checked, clicking row 4 keeps the start fields as they were loaded at startup.
    form.SecondsCheckBox.SetChecked(true);
    form.PreviewListView.Click(4);
    EXPECT_EQ(w.StartTexts(), Names({"2021", "1", "15", "8", "30", "0"}));
}

// 8. Ctrl+Up and Ctrl+Down

TEST_F(WindowCommands, CtrlUpMovesTheEntryWithItsOldDateWhileTheNewDatesStayInPlace) {
    // Days step by two. Ctrl+Shift+Up on c.txt swaps it with b.txt: the file list, captions and
    // old dates (text and value) move with the entry, while the new dates stay per position. The
    // selection follows to row 1, and the swap costs one repaint.
    form.DaysCheckBox.SetChecked(true);
    form.DaysIncSpinEdit.SetValue(2);
    const std::vector<std::u16string> newDates = w.NewTexts();
    form.FocusControl(form.PreviewListView, FocusCause::MouseClick);
    form.PreviewListView.Click(2);
    repaints = 0;

    dialog.KeyDown(keys::Up, ssCtrl | ssShift);
    EXPECT_EQ(form.FileList(), Names({"a.txt", "c.txt", "b.txt", "d.txt", "e.txt"}));
    EXPECT_EQ(w.Captions(), form.FileList());
    EXPECT_EQ(form.PreviewListView.OldDateText(1), Text(FiveFiles[2].date));
    EXPECT_EQ(form.PreviewListView.OldDateValue(1), FiveFiles[2].date);
    EXPECT_EQ(form.PreviewListView.OldDateText(2), Text(FiveFiles[1].date));
    EXPECT_EQ(w.NewTexts(), newDates);
    EXPECT_EQ(form.PreviewListView.ItemIndex(), 1);
    EXPECT_EQ(repaints, 1);

    dialog.KeyDown(keys::Up, ssCtrl);
    EXPECT_EQ(form.FileList(), Names({"c.txt", "a.txt", "b.txt", "d.txt", "e.txt"}));
    EXPECT_EQ(form.PreviewListView.ItemIndex(), 0);
    EXPECT_EQ(w.NewTexts(), newDates);
}

// Ctrl+Up on row 0, Ctrl+Down on row 4, and Ctrl+Down with no selection each leave the order, the
// old dates and the repaint count unchanged.
TEST_F(WindowCommands, CtrlUpOnTheFirstRowAndCtrlDownOnTheLastOrOnNoRowMoveNothing) {
    const auto files = form.FileList();
    const auto olds = w.OldTexts();
    form.PreviewListView.SetItemIndex(0);
    dialog.KeyDown(keys::Up, ssCtrl);
    EXPECT_EQ(form.PreviewListView.ItemIndex(), 0);
    form.PreviewListView.SetItemIndex(4);
    dialog.KeyDown(keys::Down, ssCtrl);
    EXPECT_EQ(form.PreviewListView.ItemIndex(), 4);
    form.PreviewListView.SetItemIndex(ListView::NoItem);
    dialog.KeyDown(keys::Down, ssCtrl);
    EXPECT_EQ(form.FileList(), files);
    EXPECT_EQ(w.OldTexts(), olds);
    EXPECT_EQ(repaints, 0);
}

// A single row has no neighbour to swap with; after both keys a.txt is still the only entry,
// selected as row 0.
TEST(WindowCommandsOneFile, CtrlUpAndCtrlDownMoveNothing) {
    StartedWindow w({FiveFiles[0]}, Names({"a.txt"}));
    w.Start();
    DialogKeys dialog(*w.form);
    dialog.KeyDown(keys::Down, ssCtrl);
    dialog.KeyDown(keys::Up, ssCtrl);
    EXPECT_EQ(w.form->FileList(), Names({"a.txt"}));
    EXPECT_EQ(w.form->PreviewListView.ItemIndex(), 0);
}

// 9. R and U, 10. label click

TEST_F(WindowCommands, UTwiceSwitchesTheCaptionOffAndOnAndOnlyTheSecondRecomputes) {
    // Upper-case U toggles just as u does. Turning updating off repaints nothing and holds back
    // the start 2010; turning it on recomputes once and applies 2010.
    form.YearsCheckBox.SetChecked(true);
    repaints = 0;
    dialog.KeyPress(u'U');
    EXPECT_EQ(form.AutoupdatingLabel.Caption(), u"Auto &updating: OFF");
    EXPECT_EQ(repaints, 0);
    form.YearsStartSpinEdit.SetValue(2010);
    EXPECT_EQ(form.PreviewListView.NewDateText(0), u"2021-01-15 08:30:00");

    dialog.KeyPress(u'u');
    EXPECT_EQ(form.AutoupdatingLabel.Caption(), u"Auto &updating: ON");
    EXPECT_TRUE(form.AutoUpdating());
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(form.PreviewListView.NewDateText(0), u"2010-01-15 08:30:00");
}

// A label click toggles as u does but moves no focus, so the list stays active.
TEST_F(WindowCommands, ClickingTheLabelWorksLikeUAndMovesNoFocus) {
    const std::size_t focusMoves = w.services.focusMoves.size();
    form.AutoupdatingLabel.Click();
    EXPECT_FALSE(form.AutoUpdating());
    EXPECT_EQ(form.AutoupdatingLabel.Caption(), u"Auto &updating: OFF");
    form.AutoupdatingLabel.Click();
    EXPECT_TRUE(form.AutoUpdating());
    EXPECT_EQ(w.services.focusMoves.size(), focusMoves);
    EXPECT_EQ(form.ActiveControl(), &form.PreviewListView);
}

// With start 1 and increment 28, r draws days from 1 to 28 even while updating is off, keeping
// each file's month and hour. r typed into the focused start field is no digit, so the field beeps
// and keeps its text, yet the draw repaints once.
TEST_F(WindowCommands, RTypedIntoASpinEditDrawsRandomDatesEvenWhileOffAndTheFieldBeeps) {
    form.DaysCheckBox.SetChecked(true);
    form.DaysStartSpinEdit.SetValue(1);
    form.DaysIncSpinEdit.SetValue(28);  // days drawn from 1 to 28
    dialog.KeyPress(u'u');
    ASSERT_EQ(form.ActiveControl(), &form.DaysStartSpinEdit);
    const std::u16string fieldText = form.DaysStartSpinEdit.Text();
    const std::vector<std::u16string> before = w.NewTexts();
    const int beeps = w.services.beeps;
    repaints = 0;

    dialog.KeyPress(u'r');
    EXPECT_EQ(w.services.beeps, beeps + 1);
    EXPECT_EQ(form.DaysStartSpinEdit.Text(), fieldText);
    EXPECT_EQ(repaints, 1);
    EXPECT_NE(w.NewTexts(), before);
    for (std::size_t i = 0; i < FiveFiles.size(); ++i) {
        const DateTimeParts drawn = SplitDateTime(form.PreviewListView.NewDateValue(i));
        const DateTimeParts old = SplitDateTime(FiveFiles[i].date);
        EXPECT_GE(drawn.day, 1);
        EXPECT_LE(drawn.day, 28);
        EXPECT_EQ(drawn.month, old.month);
        EXPECT_EQ(drawn.hour, old.hour);
    }
}

// Failure reports

TEST_F(WindowCommands, AnInvalidDateInARecomputeEndsInTheDefaultReportAndKeepsTheRowsBefore) {
    // Increment 0 and start 31 give every entry day 31, and b.txt's April has no day 31. The
    // report is the default one: error icon, window title as caption. a.txt, computed earlier,
    // already shows day 31; the later rows keep their texts, the batch is closed, and the field
    // keeps 31.
    form.DaysCheckBox.SetChecked(true);
    form.DaysIncSpinEdit.SetValue(0);
    const std::vector<std::u16string> before = w.NewTexts();
    w.services.messages.clear();

    form.DaysStartSpinEdit.SetValue(31);
    ASSERT_EQ(w.services.messages.size(), 1u);
    EXPECT_EQ(w.services.messages[0].text, u"'2021-4-31 9:15:20.0' is not a valid date and time.");
    EXPECT_EQ(w.services.messages[0].style, MessageStyle::IconError);
    EXPECT_EQ(w.services.messages[0].caption, w.services.title);
    EXPECT_EQ(form.PreviewListView.NewDateText(0), u"2021-01-31 08:30:00");
    for (std::size_t i = 1; i < 5; ++i) EXPECT_EQ(form.PreviewListView.NewDateText(i), before[i]) << i;
    EXPECT_EQ(form.PreviewListView.UpdateDepth(), 0);
    EXPECT_EQ(form.DaysStartSpinEdit.Text(), u"31");

    // The window goes on.
    form.DaysStartSpinEdit.SetValue(28);
    // A valid start of 28 recomputes with no further report; e.txt gets 2021-08-28.
    EXPECT_EQ(w.services.messages.size(), 1u);
    EXPECT_EQ(form.PreviewListView.NewDateText(4), u"2021-08-28 23:59:59");
}

TEST_F(WindowCommands, AFailureInTheClickRunInsideAnIncrementChangeEndsBothWithOneReport) {
    // Start 31 is stored while Days is unchecked. The increment change checks the box, and the
    // box's click recompute fails at b.txt. That failure ends the increment change too, with one
    // report and one repaint, though the box, tab stop and focus had already changed.
    form.DaysStartSpinEdit.SetValue(31);  // unchecked: no effect yet
    form.DaysIncSpinEdit.SetValue(0);
    ASSERT_EQ(w.services.messages.size(), 1u);
    EXPECT_EQ(w.services.messages[0].style, MessageStyle::IconError);
    EXPECT_TRUE(form.DaysCheckBox.Checked());
    EXPECT_TRUE(form.DaysStartSpinEdit.TabStop());
    EXPECT_EQ(form.ActiveControl(), &form.DaysStartSpinEdit);
    // Only the click's recompute ran; the second one of the increment change did not.
    EXPECT_EQ(repaints, 1);
}

TEST_F(WindowCommands, AFailureAtAnEntryOfRIsReportedWithItsNameAndLeavesTheRowsAfterIt) {
    // Increment 31 checks Days, and that recompute already fails. The pass of r then fails at
    // b.txt as well, but this report has no final period and adds a carriage return and the
    // entry's name.
    form.DaysStartSpinEdit.SetValue(31);
    form.DaysIncSpinEdit.SetValue(31);  // checks Days; its recompute fails at b.txt already
    const std::vector<std::u16string> before = w.NewTexts();
    w.services.messages.clear();

    dialog.KeyPress(u'r');
    ASSERT_EQ(w.services.messages.size(), 1u);
    EXPECT_EQ(w.services.messages[0].text, u"'2021-4-31 9:15:20.0' is not a valid date and time\rb.txt");
    EXPECT_EQ(w.services.messages[0].style, MessageStyle::IconError);
    EXPECT_EQ(form.PreviewListView.NewDateText(0), u"2021-01-31 08:30:00");
    for (std::size_t i = 1; i < 5; ++i) EXPECT_EQ(form.PreviewListView.NewDateText(i), before[i]) << i;
    EXPECT_EQ(form.PreviewListView.UpdateDepth(), 0);
}

TEST_F(WindowCommands, AFailureAtAnEntryOfUIsReportedWithItsNameAndTheToggleStays) {
    // Updating is turned off first. The label click turns it back on, its pass fails at b.txt and
    // is reported with the name, yet the toggle and its caption stay ON.
    dialog.KeyPress(u'u');
    form.DaysStartSpinEdit.SetValue(31);
    form.DaysIncSpinEdit.SetValue(0);  // checks Days; the silent pass fails at b.txt
    w.services.messages.clear();

    form.AutoupdatingLabel.Click();
    ASSERT_EQ(w.services.messages.size(), 1u);
    EXPECT_EQ(w.services.messages[0].text, u"'2021-4-31 9:15:20.0' is not a valid date and time\rb.txt");
    EXPECT_EQ(w.services.messages[0].style, MessageStyle::IconError);
    EXPECT_TRUE(form.AutoUpdating());
    EXPECT_EQ(form.AutoupdatingLabel.Caption(), u"Auto &updating: ON");
    EXPECT_EQ(form.PreviewListView.NewDateText(0), u"2021-01-31 08:30:00");
}

TEST_F(WindowCommands, AStartFieldLeftOutOfRangeIsSetToItsBoundWhenTheFocusLeaves) {
    // The first 9 replaces the selected start and the second is appended; Value reads 99 because
    // typing does not clamp.
    form.HoursCheckBox.SetChecked(true);  // focus now in HoursStartSpinEdit, text selected
    dialog.KeyPress(u'9');
    dialog.KeyPress(u'9');
    EXPECT_EQ(form.HoursStartSpinEdit.Value(), 99);
    // An hour of 99 makes no date: the recompute of the second digit failed.
    ASSERT_FALSE(w.services.messages.empty());
    EXPECT_EQ(w.services.messages.back().style, MessageStyle::IconError);
    w.services.messages.clear();

    // Tab leaves the field, Exit puts in the bound 23, and the recompute from 23 succeeds with no
    // report, so a.txt shows 23:30.
    dialog.KeyDown(keys::Tab, 0);
    EXPECT_EQ(form.HoursStartSpinEdit.Text(), u"23");
    EXPECT_EQ(form.ActiveControl(), &form.HoursIncSpinEdit);
    EXPECT_TRUE(w.services.messages.empty());
    EXPECT_EQ(form.PreviewListView.NewDateText(0), u"2021-01-15 23:30:00");
}

// A whole session through the model alone

TEST(WindowSession, FromListFileToStartTheFilesCarryTheDatesTheRowsShowed) {
    // On the list, d is the list's own input. Alt+D checks Days and focuses its start, 1 becomes
    // the start, and Tab and 28 set the increment. The spin button down and then up brings it back
    // to 28.
    StartedWindow w(FiveFiles, Names({"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"}));
    w.Start();
    TForm1& form = *w.form;
    DialogKeys dialog(form);

    dialog.KeyPress(u'd');  // on the list: its own input, no accelerator
    EXPECT_FALSE(form.DaysCheckBox.Checked());
    dialog.PressAccelerator(u'D');  // Alt+D: Days checked, focus in its start field
    dialog.KeyPress(u'1');
    dialog.KeyDown(keys::Tab, 0);
    ASSERT_EQ(form.ActiveControl(), &form.DaysIncSpinEdit);
    dialog.KeyPress(u'2');
    dialog.KeyPress(u'8');
    form.SpinButtonClick(form.DaysIncSpinEdit, false);
    form.SpinButtonClick(form.DaysIncSpinEdit, true);  // back to 28
    EXPECT_EQ(form.DaysIncSpinEdit.Text(), u"28");

    // The click loads nothing since Days is checked, and Ctrl+Up moves the clicked c.txt up. r
    // draws days, and turning updating off and on recomputes plain steps over the draw. e.g.
    // b.txt, now third, gets April 1 plus 56 days, which is May 27.
    form.FocusControl(form.PreviewListView, FocusCause::MouseClick);
    form.PreviewListView.Click(2);
    dialog.KeyDown(keys::Up, ssCtrl);
    dialog.KeyPress(u'r');
    dialog.KeyPress(u'u');
    dialog.KeyPress(u'u');
    EXPECT_TRUE(w.services.messages.empty());

    // Day 1 of each file's month, 28 days on per position; c.txt now second.
    EXPECT_EQ(form.FileList(), Names({"a.txt", "c.txt", "b.txt", "d.txt", "e.txt"}));
    const std::vector<std::u16string> shown = w.NewTexts();
    EXPECT_EQ(shown, Names({"2021-01-01 08:30:00", "2021-06-29 10:00:00", "2021-05-27 09:15:20",
                            "2021-04-26 11:45:10", "2021-11-21 23:59:59"}));

    // Alt+A presses Start: each file in the new order carries its row's text, and the old column
    // rereads it.
    dialog.PressAccelerator(u'a');
    EXPECT_TRUE(w.services.messages.empty());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(Text(LastWriteDate(w.folder.Name(form.FileList()[i]))), shown[i]) << i;
    }
    EXPECT_EQ(w.OldTexts(), shown);
}

}  // namespace
}  // namespace kalvon
