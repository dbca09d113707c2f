/*
 * Drives the started date-setting window through its base choice: the date each row's new date
 * starts from. The fixture writes photo.jpg as a JPEG carrying the date 2015:06:07 08:09:10,
 * restores its last-write date and starts the window on three files. One row can supply a taken
 * date, one a date in its name, and one neither. Tests pick BaseComboBox entries by index and then
 * check new and old texts, the base column, the shift field, row moves, the file dialog, and Start
 * with its undo.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/utf.h"
#include "dates/date_text.h"
#include "media/media_test_support.h"
#include "window/qt/dialog_keys.h"
#include "window/setdate.h"
#include "window_test_support.h"

namespace kalvon {
namespace {

using testing::At;
using testing::Names;
using testing::StartedWindow;

// A photo that says when it was taken, a name with a date in it, and a file with neither.
const std::vector<testing::DatedFile> ThreeFiles = {
    {u"photo.jpg", At(2022, 1, 2, 3, 4, 5)},
    {u"IMG_20160704_123456.jpg", At(2022, 2, 3, 4, 5, 6)},
    {u"notes.txt", At(2022, 3, 4, 5, 6, 7)},
};
// Indices into BaseComboBox's items, in the order the first test checks: 0 is the last write date,
// 2 the date taken, 3 taken-else-name and 4 the name.
constexpr int TakenChoice = 2;
constexpr int TakenElseNameChoice = 3;
constexpr int NameChoice = 4;

// Formats a date the way the preview column shows it, so a date read from disk can be compared
// with a row's text.
std::u16string Text(TDateTime value) { return DateToText(PreviewDateFormat, value, LocaleFormats); }

// Gathers each row's base label in list order; the labels are empty while no base is chosen.
std::vector<std::u16string> BaseTexts(const TForm1& form) {
    std::vector<std::u16string> texts;
    for (std::size_t i = 0; i < form.PreviewListView.RowCount(); ++i) {
        texts.push_back(form.PreviewListView.Row(i).baseText);
    }
    return texts;
}

class WindowBase : public ::testing::Test {
protected:
    // Writing photo.jpg changes its last-write date, so the fixture sets it back to ThreeFiles'
    // date before Start. oldTexts then keeps the old column for later comparisons.
    void SetUp() override {
        w.folder.Write(u"photo.jpg",
                       testing::Jpeg(testing::Tiff(false, {}, {testing::Ascii(0x9003, "2015:06:07 08:09:10")})));
        testing::SetLastWriteDate(w.folder.Name(u"photo.jpg"), ThreeFiles[0].date);
        w.Start();
        ASSERT_EQ(form.PreviewListView.RowCount(), 3u);
        oldTexts = w.OldTexts();
    }

    StartedWindow w{ThreeFiles, {u"photo.jpg", u"IMG_20160704_123456.jpg", u"notes.txt"}};
    TForm1& form = *w.form;
    std::vector<std::u16string> oldTexts;
};

// With the default choice 0, only the write date is read, the shift is zero, the base column is
// hidden (three columns), and the new dates equal the old ones.
TEST_F(WindowBase, TheDefaultBaseReadsNothingAndShowsNoBaseColumn) {
    EXPECT_EQ(form.BaseComboBox.ItemIndex(), 0);
    EXPECT_EQ(form.BaseComboBox.Items(),
              Names({"Last write date", "Creation date", "Date taken (photo, video)", "Date taken, else in the name",
                     "Date in the name", "Same as a file\xE2\x80\xA6"}));
    EXPECT_TRUE(form.BaseChain().IsWriteOnly());
    EXPECT_TRUE(form.Shift().IsZero());
    EXPECT_FALSE(form.PreviewListView.BaseColumnShown());
    EXPECT_EQ(form.PreviewListView.ColumnCount(), 3u);
    EXPECT_EQ(BaseTexts(form), Names({"", "", ""}));
    EXPECT_EQ(w.NewTexts(), oldTexts);
}

// A row that lacks the chosen source falls back to its write date and is labelled "write". Choice
// 0 comes last, to show the column hides again after a base was shown.
TEST_F(WindowBase, ChoosingABaseRecomputesFromEachRowsSourceAndShowsIt) {
    struct Case {
        int choice;
        std::vector<std::u16string> newTexts;
        std::vector<std::u16string> bases;
    };
    const Case cases[] = {
        {TakenChoice, {u"2015-06-07 08:09:10", oldTexts[1], oldTexts[2]}, Names({"taken", "write", "write"})},
        {TakenElseNameChoice,
         {u"2015-06-07 08:09:10", u"2016-07-04 12:34:56", oldTexts[2]},
         Names({"taken", "name", "write"})},
        {NameChoice, {oldTexts[0], u"2016-07-04 12:34:56", oldTexts[2]}, Names({"write", "name", "write"})},
        {0, oldTexts, Names({"", "", ""})},
    };
    for (const Case& c : cases) {
        form.BaseComboBox.Select(c.choice);
        EXPECT_EQ(w.NewTexts(), c.newTexts) << c.choice;
        EXPECT_EQ(w.OldTexts(), oldTexts) << c.choice;  // "Old date" stays the last-write date
        EXPECT_EQ(form.PreviewListView.BaseColumnShown(), c.choice != 0);
        if (c.choice != 0) {
            EXPECT_EQ(BaseTexts(form), c.bases) << c.choice;
        }
    }
    EXPECT_TRUE(w.services.messages.empty());
}

// u turns automatic updating off. The base labels change at once, but the new dates wait until the
// second u turns updating back on.
TEST_F(WindowBase, WithAutoUpdatingOffABaseChangeWaitsForTheNextPass) {
    DialogKeys(form).KeyPress(u'u');
    form.BaseComboBox.Select(TakenChoice);
    EXPECT_EQ(w.NewTexts(), oldTexts);
    EXPECT_EQ(BaseTexts(form)[0], u"taken");
    DialogKeys(form).KeyPress(u'u');
    EXPECT_EQ(w.NewTexts()[0], u"2015-06-07 08:09:10");
}

// -1:00 moves each base back an hour, e.g. 08:09:10 becomes 07:09:10. Each invalid text marks the
// field and keeps the last valid shift of -3600 seconds; an emptied field means a zero shift
// again.
TEST_F(WindowBase, AShiftMovesEveryBaseAndAnInvalidOneIsMarkedAndChangesNothing) {
    form.BaseComboBox.Select(TakenChoice);
    form.ShiftEdit.SetText(u"-1:00");
    EXPECT_FALSE(form.ShiftEdit.Invalid());
    const std::vector<std::u16string> shifted = {u"2015-06-07 07:09:10", u"2022-02-03 03:05:06",
                                                 u"2022-03-04 04:06:07"};
    EXPECT_EQ(w.NewTexts(), shifted);

    for (const char* invalid : {"-1", "1:60", "abc", "-1:00x", "1 24:00"}) {
        form.ShiftEdit.SetText(U16(invalid));
        EXPECT_TRUE(form.ShiftEdit.Invalid()) << invalid;
        EXPECT_EQ(form.Shift().seconds, -3600) << invalid;
        EXPECT_EQ(w.NewTexts(), shifted) << invalid;
    }
    // Emptied, the field is no shift at all.
    form.ShiftEdit.SetText(u"");
    EXPECT_FALSE(form.ShiftEdit.Invalid());
    EXPECT_EQ(w.NewTexts()[0], u"2015-06-07 08:09:10");
    EXPECT_TRUE(w.services.messages.empty());
}

// +1 0:00 first adds a day, e.g. 2022-01-02 becomes 2022-01-03. The checked hours component, with
// start 20 and increment 0, then sets every hour to 20, while minutes and seconds stay those of
// the shifted date.
TEST_F(WindowBase, AShiftIsAddedBeforeACheckedComponentSetsItsPart) {
    form.ShiftEdit.SetText(u"+1 0:00");
    form.HoursCheckBox.SetChecked(true);
    form.HoursStartSpinEdit.SetValue(20);
    form.HoursIncSpinEdit.SetValue(0);
    // A day later by the shift; the hour is the field's.
    EXPECT_EQ(w.NewTexts(), Names({"2022-01-03 20:04:05", "2022-02-04 20:05:06", "2022-03-05 20:06:07"}));
}

// Ctrl+Down on row 0 swaps photo.jpg with the name-dated file. The labels move with their rows,
// and a later one-second shift adds to each row's own base, not to the base of its new position.
TEST_F(WindowBase, RowsMovedByCtrlArrowsKeepTheirBase) {
    form.BaseComboBox.Select(TakenElseNameChoice);
    form.PreviewListView.SetItemIndex(0);
    form.PreviewListView.KeyDown(keys::Down, ssCtrl);  // photo.jpg to the second row
    EXPECT_EQ(BaseTexts(form), Names({"name", "taken", "write"}));
    // A pass after the move: each entry still starts from its own source.
    form.ShiftEdit.SetText(u"0:00:01");
    EXPECT_EQ(w.Captions(), Names({"IMG_20160704_123456.jpg", "photo.jpg", "notes.txt"}));
    EXPECT_EQ(w.NewTexts(), Names({"2016-07-04 12:34:57", "2015-06-07 08:09:11", "2022-03-04 05:06:08"}));
}

// Choosing SameAsAFileChoice opens a file dialog. With no chosen file it counts as cancelled and
// the combo goes back to NameChoice with the texts unchanged. Once chosenFile is set, every row
// takes reference.bin's last-write date and the label "file".
TEST_F(WindowBase, SameAsAFileGivesEveryRowThatFilesDateAndACancelledDialogKeepsTheChoiceBefore) {
    form.BaseComboBox.Select(NameChoice);
    const std::vector<std::u16string> byName = w.NewTexts();

    form.BaseComboBox.Select(SameAsAFileChoice);  // the dialog is cancelled
    EXPECT_EQ(w.services.fileDialogs, 1);
    EXPECT_EQ(form.BaseComboBox.ItemIndex(), NameChoice);
    EXPECT_EQ(w.NewTexts(), byName);

    w.folder.Write(u"reference.bin", "x");
    testing::SetLastWriteDate(w.folder.Name(u"reference.bin"), At(2010, 5, 6, 7, 8, 9));
    w.services.chosenFile = w.folder.Name(u"reference.bin");
    form.BaseComboBox.Select(SameAsAFileChoice);
    EXPECT_EQ(form.BaseComboBox.ItemIndex(), SameAsAFileChoice);
    EXPECT_EQ(w.NewTexts(), Names({"2010-05-06 07:08:09", "2010-05-06 07:08:09", "2010-05-06 07:08:09"}));
    EXPECT_EQ(BaseTexts(form), Names({"file", "file", "file"}));
}

// Start writes the taken date to photo.jpg, and the old column then rereads it; UndoLastStart puts
// back the earlier last-write date and old texts.
TEST_F(WindowBase, StartWritesTheBaseDatesAndUndoTakesThemBack) {
    form.BaseComboBox.Select(TakenChoice);
    form.StartButton.Click();
    EXPECT_TRUE(w.services.messages.empty());
    EXPECT_EQ(Text(testing::LastWriteDate(w.folder.Name(u"photo.jpg"))), u"2015-06-07 08:09:10");
    EXPECT_EQ(w.OldTexts()[0], u"2015-06-07 08:09:10");

    form.UndoLastStart();
    EXPECT_EQ(Text(testing::LastWriteDate(w.folder.Name(u"photo.jpg"))), oldTexts[0]);
    EXPECT_EQ(w.OldTexts(), oldTexts);
}

}  // namespace
}  // namespace kalvon
