/*
 * Checks the window's controls on their own, with no window behind them: how a spin edit reads,
 * sets, steps, takes typed keys, selects on entry and corrects its text on exit; how check boxes
 * and buttons raise OnClick; how the list batches change reports and moves its selection; and the
 * AcceleratorLetter and MulDiv helpers. Spin edits are built through CountedSpinEdit, whose
 * CountingHost runs events at once, so counts can be checked right after each call. Table-driven
 * suites pair each input with its expected result. One test changes the shared LocaleFormats and
 * puts the saved copy back at its end.
 */
#include "window/controls.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/utf.h"
#include "dates/format_settings.h"
#include "window/window_services.h"

namespace kalvon {
namespace {

// Runs handlers at once and counts the beeps, as the window would.
class CountingHost : public ControlHost {
public:
    // Calls the handler synchronously, so an event raised inside a setter has already run when
    // that setter returns.
    void RaiseEvent(const NotifyEvent& handler) override { handler(); }
    // Beep only counts; tests compare beeps before and after rejected keys.
    void Beep() override { ++beeps; }
    int beeps = 0;
};

// A spin edit with a range and text of the test's choosing, counting its OnChange events.
struct CountedSpinEdit {
    // The host is set first, so events from the later setters go through it. OnChange is wired
    // last, so nothing the setup itself does is counted and changes starts at zero.
    CountedSpinEdit(std::int32_t min, std::int32_t max, std::u16string text) {
        spin.SetHost(&host);
        spin.SetRange(min, max);
        spin.SetText(std::move(text));
        spin.OnChange = [this] { ++changes; };
    }
    // Declared before spin, so it is built first and destroyed last, and the address spin holds
    // stays valid while spin exists.
    CountingHost host;
    SpinEdit spin{u"spin"};
    int changes = 0;
};

// Reading the value

struct ReadCase {
    // Text put into a spin edit with range 1980..2100, and the number Value() should return for
    // it.
    const char* text;
    std::int32_t expected;
};

class SpinEditValue : public ::testing::TestWithParam<ReadCase> {};

// Value() parses the text whatever the range is, and falls back to MinValue, 1980 here, on
// anything it cannot parse; the text is streamed with a failure so the failing row is named.
TEST_P(SpinEditValue, ReadsTheTextAsAnIntegerOrAsMinValue) {
    CountedSpinEdit field(1980, 2100, U16(GetParam().text));
    EXPECT_EQ(field.spin.Value(), GetParam().expected) << GetParam().text;
}

// Leading blanks are skipped but a trailing blank fails. $FFFFFFFF fills 32 bits and reads as -1,
// while $100000000 needs a 33rd bit and, like 2147483648, falls back to 1980.
INSTANTIATE_TEST_SUITE_P(
    Rule, SpinEditValue,
    ::testing::Values(ReadCase{"2003", 2003}, ReadCase{"   2003", 2003}, ReadCase{"+7", 7},
                      ReadCase{"-7", -7}, ReadCase{"0042", 42},
                      // Not limited to the range.
                      ReadCase{"5000", 5000}, ReadCase{"2", 2},
                      // Hexadecimal after $, x or 0x, with a sign before it.
                      ReadCase{"$1F", 31}, ReadCase{"x1f", 31}, ReadCase{"0x10", 16},
                      ReadCase{"-$10", -16}, ReadCase{"$FFFFFFFF", -1},
                      ReadCase{"2147483647", INT_MAX}, ReadCase{"-2147483648", INT_MIN},
                      // Anything else reads as MinValue.
                      ReadCase{"", 1980}, ReadCase{"   ", 1980}, ReadCase{"-", 1980},
                      ReadCase{"+", 1980}, ReadCase{"2003 ", 1980}, ReadCase{"20 03", 1980},
                      ReadCase{"12a", 1980}, ReadCase{"1.5", 1980}, ReadCase{"$", 1980},
                      ReadCase{"0x", 1980}, ReadCase{"$100000000", 1980},
                      ReadCase{"2147483648", 1980}, ReadCase{"abc", 1980},
                      ReadCase{"\xD9\xA3", 1980}));  // an Arabic-Indic three

// In the range -11..12 a lone "-" is no number, so it reads as MinValue -11; typing 3 after it
// makes "-3", which reads as -3.
TEST(SpinEditValue, ALoneMinusInTheMonthsIncrementReadsAsItsLowestValue) {
    CountedSpinEdit field(-11, 12, u"-");
    EXPECT_EQ(field.spin.Value(), -11);
    field.spin.KeyPress(u'3');
    EXPECT_EQ(field.spin.Value(), -3);
}

// Setting the value

TEST(SpinEditSetValue, LimitsToTheRangeAndRaisesOnChangeOnlyWhenTheTextChanges) {
    // SetValue clamps to 1980..2100 before writing. 2003 gives the same text, so no event; 1975
    // becomes 1980 with one event; 1000 also becomes 1980, so the text is unchanged and no event
    // follows; 99999 becomes 2100.
    CountedSpinEdit field(1980, 2100, u"2003");
    field.spin.SetValue(2003);
    EXPECT_EQ(field.changes, 0);

    field.spin.SetValue(1975);
    EXPECT_EQ(field.spin.Text(), u"1980");
    EXPECT_EQ(field.changes, 1);

    field.spin.SetValue(1000);
    EXPECT_EQ(field.changes, 1);

    field.spin.SetValue(99999);
    EXPECT_EQ(field.spin.Text(), u"2100");
    EXPECT_EQ(field.changes, 2);
}

// "+05" reads as 5, but SetValue(5) writes "5", which differs as text, so OnChange fires once.
TEST(SpinEditSetValue, WritesPlainDecimalSoAnEqualNumberInOtherFormStillChangesTheText) {
    CountedSpinEdit field(-11, 12, u"+05");
    field.spin.SetValue(5);
    EXPECT_EQ(field.spin.Text(), u"5");
    EXPECT_EQ(field.changes, 1);
    field.spin.SetValue(-7);
    EXPECT_EQ(field.spin.Text(), u"-7");
}

// Arrow steps

TEST(SpinEditStep, StepsFromTheValueReadAndStopsAtTheBounds) {
    // StepUp at the bound 12 clamps back to 12, so the text is the same and no event follows;
    // StepDown then gives 11 with one event.
    CountedSpinEdit months(1, 12, u"12");
    months.spin.StepUp();
    EXPECT_EQ(months.spin.Text(), u"12");
    EXPECT_EQ(months.changes, 0);
    months.spin.StepDown();
    EXPECT_EQ(months.spin.Text(), u"11");
    EXPECT_EQ(months.changes, 1);

    // Empty text reads as MinValue, so a step starts from there.
    CountedSpinEdit years(1980, 2100, u"");
    years.spin.StepUp();
    EXPECT_EQ(years.spin.Text(), u"1981");

    // The step starts from the unclamped 5000: 4999 is then clamped to 2100. Clamping before the
    // step would have given 2099.
    CountedSpinEdit far(1980, 2100, u"5000");
    far.spin.StepDown();
    EXPECT_EQ(far.spin.Text(), u"2100");
}

TEST(SpinEditStep, AStepPastTheIntegerLimitDoesNotOverflow) {
    // INT_MAX plus one would overflow a 32-bit int; the step must still end on the bound 59.
    CountedSpinEdit field(0, 59, u"2147483647");
    field.spin.StepUp();
    EXPECT_EQ(field.spin.Text(), u"59");
}

// Typed characters

TEST(SpinEditKeyPress, TakesDigitsSignsAndTheDecimalSeparatorAndBeepsAtAnythingElse) {
    // LocaleFormats is shared global state. The comma is set as the decimal separator for this
    // test only; EXPECT failures do not return, so the restore at the end still runs.
    const TFormatSettings saved = LocaleFormats;
    LocaleFormats.DecimalSeparator = u',';
    CountedSpinEdit field(0, 59, u"");
    // Each accepted character returns true, is appended to the empty text and raises one OnChange:
    // four characters, four changes.
    for (const char16_t c : std::u16string(u"1+-,")) EXPECT_TRUE(field.spin.KeyPress(c));
    EXPECT_EQ(field.spin.Text(), u"1+-,");
    EXPECT_EQ(field.changes, 4);
    EXPECT_EQ(field.host.beeps, 0);

    // With a comma as separator the "." is rejected, as are the letters, the space and the
    // carriage return. Each of the six rejected characters beeps once and leaves the text and the
    // change count alone.
    for (const char16_t c : std::u16string(u"x.r u\r")) EXPECT_FALSE(field.spin.KeyPress(c));
    EXPECT_EQ(field.spin.Text(), u"1+-,");
    EXPECT_EQ(field.changes, 4);
    EXPECT_EQ(field.host.beeps, 6);
    LocaleFormats = saved;
}

// After SelectAll the first digit replaces all of "2003". The text goes "2", "20", "2", "", one
// change each, so four in all; 8 is the backspace character code.
TEST(SpinEditKeyPress, TypingReplacesTheSelectionAndBackspaceDeletes) {
    CountedSpinEdit field(1980, 2100, u"2003");
    field.spin.SelectAll();
    field.spin.KeyPress(u'2');
    EXPECT_EQ(field.spin.Text(), u"2");
    EXPECT_EQ(field.spin.Value(), 2);
    field.spin.KeyPress(u'0');
    EXPECT_EQ(field.spin.Text(), u"20");
    field.spin.KeyPress(8);
    field.spin.KeyPress(8);
    EXPECT_EQ(field.spin.Text(), u"");
    EXPECT_EQ(field.changes, 4);
    // Nothing left to delete: no change, no event.
    EXPECT_TRUE(field.spin.KeyPress(8));
    EXPECT_EQ(field.changes, 4);
}

// Focus

TEST(SpinEditFocus, SelectsTheWholeTextUnlessEnteredByAMouseClick) {
    // Select(4, 0) puts the caret after the text with nothing selected. Entering by mouse click
    // keeps that; entering by program, keyboard or arrow button selects all four characters.
    CountedSpinEdit field(1980, 2100, u"2003");
    field.spin.Select(4, 0);
    field.spin.Enter(FocusCause::MouseClick);
    EXPECT_EQ(field.spin.SelLength(), 0u);
    for (const FocusCause cause : {FocusCause::Program, FocusCause::Keyboard, FocusCause::ArrowButton}) {
        field.spin.Select(4, 0);
        field.spin.Enter(cause);
        EXPECT_EQ(field.spin.SelStart(), 0u);
        EXPECT_EQ(field.spin.SelLength(), 4u);
    }
}

// Range, text before Exit, text expected after it, and how many OnChange events Exit raises.
struct ExitCase {
    std::int32_t min;
    std::int32_t max;
    const char* text;
    const char* after;
    int changes;
};

class SpinEditExit : public ::testing::TestWithParam<ExitCase> {};

// changes is reset so only Exit's events count. 99 in 0..23 becomes 23, and -12 in -11..12 becomes
// -11. Text with no number stays as typed, unlike Value(), which reads such text as MinValue.
TEST_P(SpinEditExit, PutsTheNearerBoundIntoANumberOutsideTheRange) {
    const ExitCase& c = GetParam();
    CountedSpinEdit field(c.min, c.max, U16(c.text));
    field.changes = 0;
    field.spin.Exit();
    EXPECT_EQ(field.spin.Text(), U16(c.after));
    EXPECT_EQ(field.changes, c.changes);
}

INSTANTIATE_TEST_SUITE_P(Rule, SpinEditExit,
                         ::testing::Values(ExitCase{0, 23, "99", "23", 1},
                                           ExitCase{1980, 2100, "2", "1980", 1},
                                           ExitCase{-11, 12, "-12", "-11", 1},
                                           ExitCase{0, 23, "7", "7", 0},
                                           // No number: left as it is.
                                           ExitCase{1980, 2100, "", "", 0},
                                           ExitCase{1980, 2100, "abc", "abc", 0}));

// Check boxes and buttons

TEST(CheckBox, TheProgramsSettingRaisesOnClickInsideTheSetterOnlyWhenTheStateChanges) {
    // SetChecked raises OnClick inside the setter, after the state has changed, so the handler
    // sees the new state. The repeated SetChecked(true) changes nothing and raises nothing.
    CheckBox box(u"box");
    std::vector<bool> seen;
    box.OnClick = [&] { seen.push_back(box.Checked()); };
    box.SetChecked(true);
    box.SetChecked(true);
    box.SetChecked(false);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

// Toggle from unchecked checks the box and clicks once; once the box is disabled, Toggle changes
// neither the state nor the click count.
TEST(CheckBox, TheUsersToggleWorksOnlyWhileEnabled) {
    CheckBox box(u"box");
    int clicks = 0;
    box.OnClick = [&] { ++clicks; };
    box.Toggle();
    EXPECT_TRUE(box.Checked());
    box.SetEnabled(false);
    box.Toggle();
    EXPECT_TRUE(box.Checked());
    EXPECT_EQ(clicks, 1);
}

TEST(Button, APressRaisesOnClickOnlyWhileEnabled) {
    // Only the Click made while the button is enabled reaches the handler.
    Button button(u"button");
    int clicks = 0;
    button.OnClick = [&] { ++clicks; };
    button.Click();
    button.SetEnabled(false);
    button.Click();
    EXPECT_EQ(clicks, 1);
}

// The list

TEST(ListView, NestedBatchesTellTheViewOnceAtTheOutermostEnd) {
    // Each of the four AddRow calls outside a batch is reported at once.
    ListView list(u"list");
    std::vector<RowChange> told;
    list.OnRowsChange = [&](const RowChange& change) { told.push_back(change); };
    for (int i = 0; i < 4; ++i) list.AddRow(u"f", 1.0, u"t");
    ASSERT_EQ(told.size(), 4u);  // outside a batch every change is told at once
    told.clear();

    // The changes to rows 2 and 1 in the nested batches merge into one RowChange from 1 to 2. It
    // is reported only when the outer EndUpdate brings the depth to zero, and since only dates
    // changed, countChanged is expected false.
    list.BeginUpdate();
    list.SetNewDate(2, 2.0, u"n");
    list.BeginUpdate();
    list.SetOldDate(1, 3.0, u"o");
    list.EndUpdate();
    EXPECT_TRUE(told.empty());
    list.EndUpdate();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, 1u);
    EXPECT_EQ(told[0].last, 2u);
    EXPECT_FALSE(told[0].countChanged);

    // A batch without changes tells nothing; an extra end is ignored.
    list.BeginUpdate();
    list.EndUpdate();
    // An EndUpdate at depth zero leaves UpdateDepth at 0 rather than going negative.
    list.EndUpdate();
    EXPECT_EQ(told.size(), 1u);
    EXPECT_EQ(list.UpdateDepth(), 0);
}

// With two rows, 2 is one past the end and -5 is negative. Both clear the selection to NoItem
// rather than clamping or keeping row 1.
TEST(ListView, AnIndexWithoutARowSelectsNothing) {
    ListView list(u"list");
    list.AddRow(u"a", 1.0, u"x");
    list.AddRow(u"b", 2.0, u"y");
    list.SetItemIndex(1);
    EXPECT_EQ(list.ItemIndex(), 1);
    list.SetItemIndex(2);
    EXPECT_EQ(list.ItemIndex(), ListView::NoItem);
    list.SetItemIndex(-5);
    EXPECT_EQ(list.ItemIndex(), ListView::NoItem);
}

// The handler records ItemIndex before the list acts on each key, so seen holds the index before
// each of the six keys. Ctrl+Down moves the selection just like a plain Down, and Home goes from 2
// to 0.
TEST(ListView, OnKeyDownComesBeforeTheListMovesTheSelection) {
    ListView list(u"list");
    for (int i = 0; i < 3; ++i) list.AddRow(u"f", 1.0, u"t");
    std::vector<int> seen;
    list.OnKeyDown = [&](std::uint16_t, TShiftState) { seen.push_back(list.ItemIndex()); };

    list.KeyDown(keys::Down, 0);  // nothing selected: the first row
    list.KeyDown(keys::Down, ssCtrl);
    list.KeyDown(keys::Down, 0);
    list.KeyDown(keys::Down, 0);  // at the last row: stays
    EXPECT_EQ(list.ItemIndex(), 2);
    list.KeyDown(keys::Home, 0);
    list.KeyDown(keys::Up, ssCtrl);  // at the first row: stays
    EXPECT_EQ(list.ItemIndex(), 0);
    EXPECT_EQ(seen, (std::vector<int>{ListView::NoItem, 0, 1, 2, 2, 0}));
}

// AddRow's single date text and value fill both the old and the new column.
TEST(ListView, AddedRowsShowTheSameTextAndValueInBothDateColumns) {
    ListView list(u"list");
    list.AddRow(u"a.txt", 44300.25, u"2021-04-14 06:00:00");
    EXPECT_EQ(list.Row(0).caption, u"a.txt");
    EXPECT_EQ(list.OldDateText(0), list.NewDateText(0));
    EXPECT_EQ(list.OldDateValue(0), 44300.25);
    EXPECT_EQ(list.NewDateValue(0), 44300.25);
}

// Captions and sizes

TEST(AcceleratorLetter, IsTheLetterAfterTheAmpersandInUpperCase) {
    // "&&" stands for a literal ampersand and marks nothing, and a trailing "&" has no letter
    // after it; both give 0. A marked lower-case o comes back as 'O'.
    EXPECT_EQ(AcceleratorLetter(u"&Years:"), u'Y');
    EXPECT_EQ(AcceleratorLetter(u"M&onths:"), u'O');
    EXPECT_EQ(AcceleratorLetter(u"Start from:"), 0);
    EXPECT_EQ(AcceleratorLetter(u"A && B"), 0);
    EXPECT_EQ(AcceleratorLetter(u"A && &b"), u'B');
    EXPECT_EQ(AcceleratorLetter(u"End&"), 0);
}

// 1366 * 70 / 100 = 956.2 rounds down and 768 * 60 / 100 = 460.8 rounds up; 2.5 rounds to 3 and
// -2.5 to -3. INT_MAX * 4 would overflow 32 bits, so the product must be held wider. A zero
// divisor gives -1.
TEST(MulDiv, RoundsToTheNearestWithHalvesAwayFromZero) {
    EXPECT_EQ(MulDiv(3840, 70, 100), 2688);
    EXPECT_EQ(MulDiv(1080, 60, 100), 648);
    EXPECT_EQ(MulDiv(1366, 70, 100), 956);  // 956.2
    EXPECT_EQ(MulDiv(768, 60, 100), 461);   // 460.8
    EXPECT_EQ(MulDiv(5, 1, 2), 3);
    EXPECT_EQ(MulDiv(-5, 1, 2), -3);
    EXPECT_EQ(MulDiv(INT_MAX, 4, 4), INT_MAX);  // no overflow in between
    EXPECT_EQ(MulDiv(7, 3, 0), -1);
}

}  // namespace
}  // namespace kalvon
