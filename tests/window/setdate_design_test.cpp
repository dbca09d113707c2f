/*
 * Checks how the date window looks and behaves right after it is built, before FormCreate or any
 * handler runs. Each test builds a TForm1 on an empty CommandLine with FakeServices and reads its
 * captions, checked states, ranges, anchors, tab order and accelerators. One parameterised suite
 * covers the six date component rows. DialogKeys checks where Tab moves from a given control,
 * given that the component fields start outside the tab order. A last test checks
 * DefaultErrorReportText, which adds a full stop only when the last character's code is above that
 * of the full stop itself.
 */
#include "window/qt/dialog_keys.h"
#include "window/setdate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/utf.h"
#include "platform/file_system.h"
#include "window_test_support.h"

namespace kalvon {
namespace {

using testing::FakeServices;
using testing::Names;

// One expected row design: the component, its check box caption, the range and shown text of its
// start field, and the range of its increment field.
struct RowDesign {
    DateComponent component;
    const char* caption;
    std::int32_t startMin, startMax;
    const char* startText;
    std::int32_t incrementMin, incrementMax;
};

class ComponentRowDesign : public ::testing::TestWithParam<RowDesign> {};

// Each row's check box starts unchecked and reachable by Tab, while both of its spin edits step by
// 1 and stay out of the tab order until the row is checked.
TEST_P(ComponentRowDesign, StartsUncheckedWithItsRangesValuesAndFieldsOutOfTheTabOrder) {
    const RowDesign& d = GetParam();
    FakeServices services;
    TForm1 form(CommandLine{}, services);
    const TForm1::ComponentControls row = form.Component(d.component);

    EXPECT_EQ(row.checkBox.Caption(), U16(d.caption));
    EXPECT_FALSE(row.checkBox.Checked());
    EXPECT_TRUE(row.checkBox.TabStop());

    EXPECT_EQ(row.start.MinValue(), d.startMin);
    EXPECT_EQ(row.start.MaxValue(), d.startMax);
    EXPECT_EQ(row.start.Text(), U16(d.startText));
    EXPECT_EQ(row.start.Increment(), 1);
    EXPECT_FALSE(row.start.TabStop());

    EXPECT_EQ(row.increment.MinValue(), d.incrementMin);
    EXPECT_EQ(row.increment.MaxValue(), d.incrementMax);
    // The increment field starts at 1 in every row, whatever range its component allows.
    EXPECT_EQ(row.increment.Text(), u"1");
    EXPECT_EQ(row.increment.Increment(), 1);
    EXPECT_FALSE(row.increment.TabStop());
}

// The ranges are asymmetric for some rows: Months allows -11 to 12 and Days -30 to 31, while
// Hours, Minutes and Seconds are symmetric around zero.
INSTANTIATE_TEST_SUITE_P(
    Window, ComponentRowDesign,
    ::testing::Values(RowDesign{DateComponent::Years, "&Years:", 1980, 2100, "2003", -119, 119},
                      RowDesign{DateComponent::Months, "M&onths:", 1, 12, "1", -11, 12},
                      RowDesign{DateComponent::Days, "&Days:", 1, 31, "1", -30, 31},
                      RowDesign{DateComponent::Hours, "&Hours:", 0, 23, "0", -23, 23},
                      RowDesign{DateComponent::Minutes, "&Minutes:", 0, 59, "0", -59, 59},
                      RowDesign{DateComponent::Seconds, "&Seconds:", 0, 59, "0", -59, 59}));

// Only constructing the form must not show a message, move focus or end the program, so every
// record on FakeServices stays empty or zero.
TEST(WindowDesign, BuildingTheWindowRunsNoHandlerAndLeavesTheStartState) {
    FakeServices services;
    TForm1 form(CommandLine{}, services);
    EXPECT_TRUE(services.messages.empty());
    EXPECT_TRUE(services.focusMoves.empty());
    EXPECT_EQ(services.terminations, 0);
    EXPECT_EQ(form.ActiveControl(), nullptr);

    // Auto updating starts on, Last Write is the only checked timestamp box, and the preview list
    // has no rows and no selected item.
    EXPECT_TRUE(form.AutoUpdating());
    EXPECT_EQ(form.AutoupdatingLabel.Caption(), u"Auto &updating: ON");
    EXPECT_EQ(form.Caption(), u"Kalvon Viduv");
    EXPECT_TRUE(form.cbLastWrite.Checked());
    EXPECT_FALSE(form.cbCreation.Checked());
    EXPECT_FALSE(form.cbLastAccess.Checked());
    EXPECT_TRUE(form.StartButton.Enabled());
    EXPECT_TRUE(form.Close.Enabled());
    EXPECT_EQ(form.PreviewListView.RowCount(), 0u);
    EXPECT_EQ(form.PreviewListView.ItemIndex(), ListView::NoItem);
}

// When the system cannot set creation times, the box is disabled and Toggle leaves it unchecked;
// otherwise Toggle checks it.
TEST(WindowDesign, TheCreationBoxCanBeCheckedOnlyWhereTheSystemCanSetCreationTimes) {
    FakeServices services;
    TForm1 form(CommandLine{}, services);
    EXPECT_EQ(form.cbCreation.Enabled(), platform::CanSetCreationTime());
    form.cbCreation.Toggle();
    EXPECT_EQ(form.cbCreation.Checked(), platform::CanSetCreationTime());
}

TEST(WindowDesign, CaptionsOfLabelsButtonsAndTimestampBoxes) {
    FakeServices services;
    TForm1 form(CommandLine{}, services);
    EXPECT_EQ(form.StartfromLabel.Caption(), u"Start from:");
    EXPECT_EQ(form.IncrementbyLabel.Caption(), u"Increment by:");
    EXPECT_EQ(form.PreviewLabel.Caption(), u"Previe&w:");
    // The Previe&w accelerator on the label moves focus to the list, while the Auto &updating
    // label has no focus control and so gives no accelerator.
    EXPECT_EQ(form.PreviewLabel.FocusControl(), &form.PreviewListView);
    EXPECT_EQ(form.AutoupdatingLabel.FocusControl(), nullptr);
    EXPECT_EQ(form.StartButton.Caption(), u"St&art");
    EXPECT_EQ(form.Close.Caption(), u"Clos&e");
    EXPECT_EQ(form.cbCreation.Caption(), u"Creation Date/Time");
    EXPECT_EQ(form.cbLastWrite.Caption(), u"Last Write Date/Time");
    EXPECT_EQ(form.cbLastAccess.Caption(), u"Last Access Date/Time");
    EXPECT_EQ(std::vector<std::u16string_view>(ListView::Columns.begin(), ListView::Columns.end()),
              (std::vector<std::u16string_view>{u"Filename", u"Old date", u"New date"}));
}

// The auto-updating label is not in TabOrder, so its anchors are checked on their own rather than
// in the loop below.
TEST(WindowDesign, OnlyTheListTheAutoUpdatingLabelAndTheButtonsFollowTheRightOrBottomEdge) {
    FakeServices services;
    TForm1 form(CommandLine{}, services);
    EXPECT_EQ(form.PreviewListView.Anchors(), akLeft | akTop | akRight | akBottom);
    EXPECT_EQ(form.AutoupdatingLabel.Anchors(), akTop | akRight);
    EXPECT_EQ(form.StartButton.Anchors(), akLeft | akBottom);
    EXPECT_EQ(form.Close.Anchors(), akLeft | akBottom);
    // Every other control in the tab order must keep the default left and top anchors, so it stays
    // in place when the window is resized.
    for (const Control* control : form.TabOrder()) {
        if (control == &form.PreviewListView || control == &form.StartButton || control == &form.Close) {
            continue;
        }
        // The control's name is streamed so that a failure shows which control has the wrong
        // anchors.
        EXPECT_EQ(control->Anchors(), akLeft | akTop) << Utf16ToUtf8(control->Name());
    }
}

// The six check boxes come first, then the start and increment fields in pairs, then the buttons,
// the list, the timestamp boxes and the base and shift controls.
TEST(WindowDesign, TabOrderFollowsTheDesign) {
    FakeServices services;
    TForm1 form(CommandLine{}, services);
    std::vector<std::u16string> names;
    for (const Control* control : form.TabOrder()) names.push_back(control->Name());
    EXPECT_EQ(names,
              Names({"YearsCheckBox", "MonthsCheckBox", "DaysCheckBox", "HoursCheckBox",
                     "MinutesCheckBox", "SecondsCheckBox", "YearsStartSpinEdit", "YearsIncSpinEdit",
                     "MonthsStartSpinEdit", "MonthsIncSpinEdit", "DaysStartSpinEdit",
                     "DaysIncSpinEdit", "HoursStartSpinEdit", "HoursIncSpinEdit",
                     "MinutesStartSpinEdit", "MinutesIncSpinEdit", "SecondsStartSpinEdit",
                     "SecondsIncSpinEdit", "StartButton", "Close", "PreviewListView", "cbCreation",
                     "cbLastWrite", "cbLastAccess", "BaseComboBox", "ShiftEdit"}));
}

// With every component unchecked, Tab skips all twelve spin edits, so Tab from SecondsCheckBox
// reaches StartButton and Shift+Tab goes back to SecondsCheckBox.
TEST(WindowDesign, TabSkipsTheFieldsOfUncheckedComponentsAndWrapsAround) {
    FakeServices services;
    TForm1 form(CommandLine{}, services);
    const DialogKeys dialog(form);
    EXPECT_EQ(dialog.NextTabStop(&form.SecondsCheckBox, true), &form.StartButton);
    EXPECT_EQ(dialog.NextTabStop(&form.StartButton, false), &form.SecondsCheckBox);
    EXPECT_EQ(dialog.NextTabStop(&form.cbLastAccess, true), &form.BaseComboBox);
    // Tab from the last control, ShiftEdit, wraps around to the first, and with no focused control
    // (nullptr) it also starts at YearsCheckBox.
    EXPECT_EQ(dialog.NextTabStop(&form.ShiftEdit, true), &form.YearsCheckBox);
    EXPECT_EQ(dialog.NextTabStop(nullptr, true), &form.YearsCheckBox);
    // cbCreation is skipped when it is disabled, so Tab from the list then reaches cbLastWrite.
    EXPECT_EQ(dialog.NextTabStop(&form.PreviewListView, true),
              platform::CanSetCreationTime() ? static_cast<Control*>(&form.cbCreation)
                                             : &form.cbLastWrite);
}

// Letters and target names are gathered in the form's accelerator order, so the two vectors must
// match position by position.
TEST(WindowDesign, AcceleratorsAreTheUnderlinedLettersOfChecksPreviewAndButtonsButNotRorU) {
    FakeServices services;
    TForm1 form(CommandLine{}, services);
    std::u16string letters;
    std::vector<std::u16string> targets;
    for (const Accelerator& a : form.Accelerators()) {
        letters += a.letter;
        targets.push_back(a.control->Name());
    }
    // Eleven letters: the six row letters, W for the preview label, A and E for the buttons, then
    // B and T for the base and shift labels.
    EXPECT_EQ(letters, u"YODHMSWAEBT");
    EXPECT_EQ(targets, Names({"YearsCheckBox", "MonthsCheckBox", "DaysCheckBox", "HoursCheckBox",
                              "MinutesCheckBox", "SecondsCheckBox", "PreviewLabel", "StartButton",
                              "Close", "BaseLabel", "ShiftLabel"}));
}

// The full stop's code is 46, so "/" (47) and digits get one added, while ".", "-", "!" and "'",
// which are all below 47, leave the text as it is.
TEST(DefaultErrorReportText, AddsAFullStopOnlyAfterACharacterAboveIt) {
    EXPECT_EQ(DefaultErrorReportText(u"Invalid argument to date encode"),
              u"Invalid argument to date encode.");
    EXPECT_EQ(DefaultErrorReportText(u"Path a/"), u"Path a/.");  // "/" is 47
    EXPECT_EQ(DefaultErrorReportText(u"Code 5"), u"Code 5.");
    EXPECT_EQ(DefaultErrorReportText(u"Done."), u"Done.");
    EXPECT_EQ(DefaultErrorReportText(u"Stop!"), u"Stop!");
    EXPECT_EQ(DefaultErrorReportText(u"A - B -"), u"A - B -");  // "-" is 45
    EXPECT_EQ(DefaultErrorReportText(u"'x'"), u"'x'");
    // Empty text has no last character, so it gets no full stop.
    EXPECT_EQ(DefaultErrorReportText(u""), u"");
}

}  // namespace
}  // namespace kalvon
