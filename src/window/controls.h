#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dates/datetime.h"
#include "dates/preview_rows.h"
#include "session/session_rows.h"

// The window's controls as models: the state each control shows and the behaviour the
// commands rely on, with no toolkit behind them. A view builds a real widget per model,
// shows what the model holds (it is told through the On...Change hooks), and turns the
// user's input into the model calls below.

namespace kalvon {

// A handler of the program's, attached to a control's event.
using NotifyEvent = std::function<void()>;

// The modifier keys held while a key goes down.
enum ShiftKey : std::uint8_t { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
using TShiftState = std::uint8_t;

using KeyEvent = std::function<void(std::uint16_t key, TShiftState shift)>;

// Virtual-key codes the models handle (the Windows values, which the Qt view maps to).
namespace keys {
inline constexpr std::uint16_t Tab = 0x09;
inline constexpr std::uint16_t End = 0x23;
inline constexpr std::uint16_t Home = 0x24;
inline constexpr std::uint16_t Up = 0x26;
inline constexpr std::uint16_t Down = 0x28;
}  // namespace keys

// How a control came to have the focus: a spin edit selects its whole text unless the
// user clicked into it.
enum class FocusCause { Program, Keyboard, MouseClick, ArrowButton };

// Where the controls' events go: the window, which runs every handler through its one
// dispatch point, and the system's beep.
class ControlHost {
public:
    virtual ~ControlHost() = default;
    virtual void RaiseEvent(const NotifyEvent& handler) = 0;
    virtual void Beep() = 0;
};

// Place and size in design pixels (120 pixels per inch), and the window edges a control
// keeps its distance to.
struct DesignBounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const DesignBounds&, const DesignBounds&) = default;
};
enum Anchor : std::uint8_t { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = std::uint8_t;

// The letter after the ampersand of a caption, in upper case; 0 when there is none.
char16_t AcceleratorLetter(std::u16string_view caption);
// A letter as accelerators are compared: a to z in upper case, anything else as it is.
constexpr char16_t AsciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? c - (u'a' - u'A') : c; }

class Control {
public:
    explicit Control(std::u16string name) : name_(std::move(name)) {}
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::u16string& Name() const { return name_; }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool tabStop);

    const DesignBounds& Bounds() const { return bounds_; }
    TAnchors Anchors() const { return anchors_; }
    void SetDesign(DesignBounds bounds, TAnchors anchors = akLeft | akTop);

    void SetHost(ControlHost* host) { host_ = host; }

    // The view's hook: something the control shows (caption, state, text, enabled, tab
    // stop) has changed. The list has hooks of its own for rows and selection.
    std::function<void()> OnViewChange;

protected:
    void ViewChanged() const;
    // Runs one of the program's handlers through the host; a control without a host (in
    // a test of the control alone) runs it directly.
    void Raise(const NotifyEvent& handler) const;
    void Beep() const;

private:
    std::u16string name_;
    bool enabled_ = true;
    bool tabStop_ = false;
    DesignBounds bounds_;
    TAnchors anchors_ = akLeft | akTop;
    ControlHost* host_ = nullptr;
};

class Label final : public Control {
public:
    using Control::Control;

    const std::u16string& Caption() const { return caption_; }
    void SetCaption(std::u16string caption);

    // The control an accelerator of the label focuses; none for a label that only names a key.
    Control* FocusControl() const { return focusControl_; }
    void SetFocusControl(Control* control) { focusControl_ = control; }

    bool RightJustified() const { return rightJustified_; }
    bool HandCursor() const { return handCursor_; }
    void SetLook(bool rightJustified, bool handCursor);

    // A mouse click.
    void Click() const { Raise(OnClick); }

    NotifyEvent OnClick;

private:
    std::u16string caption_;
    Control* focusControl_ = nullptr;
    bool rightJustified_ = false;
    bool handCursor_ = false;
};

class CheckBox final : public Control {
public:
    using Control::Control;

    const std::u16string& Caption() const { return caption_; }
    void SetCaption(std::u16string caption);

    bool Checked() const { return checked_; }
    // The program's setting: a change raises OnClick at once, inside the caller; setting
    // the state the box already has raises nothing.
    void SetChecked(bool checked);
    // The user's toggle (mouse, space bar, accelerator); only while enabled.
    void Toggle();

    NotifyEvent OnClick;

private:
    std::u16string caption_;
    bool checked_ = false;
};

class Button final : public Control {
public:
    using Control::Control;

    const std::u16string& Caption() const { return caption_; }
    void SetCaption(std::u16string caption);

    // A press by mouse, space bar or accelerator; only while enabled.
    void Click() const;

    NotifyEvent OnClick;

private:
    std::u16string caption_;
};

// A drop-down list of fixed items, one of them chosen.
class ComboBox final : public Control {
public:
    static constexpr int NoItem = -1;

    using Control::Control;

    const std::vector<std::u16string>& Items() const { return items_; }
    void SetItems(std::vector<std::u16string> items);

    int ItemIndex() const { return itemIndex_; }
    // The program's choice: shown, and no handler runs. An index without an item chooses nothing.
    void SetItemIndex(int index);
    // The user's choice (the list, the arrow keys): raises OnChange when it differs.
    void Select(int index);

    NotifyEvent OnChange;

private:
    std::vector<std::u16string> items_;
    int itemIndex_ = NoItem;
};

// A one-line text field. The text is the user's; the program only says whether it reads,
// and a view shows a text that does not in the error colour.
class Edit final : public Control {
public:
    using Control::Control;

    const std::u16string& Text() const { return text_; }
    // The text as the view's field now holds it, or the program's: raises OnChange when it differs.
    void SetText(std::u16string text);

    bool Invalid() const { return invalid_; }
    void SetInvalid(bool invalid);

    NotifyEvent OnChange;

private:
    std::u16string text_;
    bool invalid_ = false;
};

// A one-line number field with up and down arrows. The text is what the user typed; the
// value is read from it and written into it by fixed rules.
class SpinEdit final : public Control {
public:
    using Control::Control;

    std::int32_t MinValue() const { return minValue_; }
    std::int32_t MaxValue() const { return maxValue_; }
    void SetRange(std::int32_t minValue, std::int32_t maxValue);
    std::int32_t Increment() const { return increment_; }
    void SetIncrement(std::int32_t increment) { increment_ = increment; }
    bool EditorEnabled() const { return true; }
    bool AutoSelect() const { return true; }

    const std::u16string& Text() const { return text_; }
    // The text as the view's field now holds it after an edit the model did not make (a
    // paste, a cut, an input method). Raises OnChange when it differs.
    void SetText(std::u16string text);

    // The text read as a 32-bit integer: blanks, a sign, then decimal digits, or
    // hexadecimal ones after $, x or 0x. Any other text reads as MinValue. Not limited to
    // the range.
    std::int32_t Value() const;
    // Limited to the range (when the bounds differ), written in decimal; the text and
    // OnChange only change when the text does.
    void SetValue(std::int32_t value);
    // An arrow step from the value read, set as SetValue sets it.
    void StepUp() { Step(+1); }
    void StepDown() { Step(-1); }

    // The selection within the text, in code units; the caret is at its end.
    std::size_t SelStart() const { return selStart_; }
    std::size_t SelLength() const { return selLength_; }
    void Select(std::size_t start, std::size_t length);
    void SelectAll() { Select(0, text_.size()); }

    // A typed character: digits, signs, the decimal separator and control characters
    // other than Enter are taken (Backspace deletes); anything else beeps. Returns
    // whether the field took it.
    bool KeyPress(char16_t character);
    // The focus arrives: the whole text becomes selected unless the user clicked into it.
    void Enter(FocusCause cause);
    // The focus leaves: a number outside the range is set to the nearer bound.
    void Exit();

    NotifyEvent OnChange;

private:
    void Step(int direction);
    void Assign(std::int64_t value);
    void ReplaceText(std::u16string text, std::size_t caret);

    std::int32_t minValue_ = 0;
    std::int32_t maxValue_ = 100;
    std::int32_t increment_ = 1;
    std::u16string text_ = u"0";
    std::size_t selStart_ = 0;
    std::size_t selLength_ = 0;
};

// One row of the preview: the entry's name, and each date as text and value.
struct ListRow {
    std::u16string caption;
    TDateTime oldValue = 0;
    std::u16string oldText;
    TDateTime newValue = 0;
    std::u16string newText;
    std::u16string baseText;  // the base date's source, shown while the "Base" column is
};

// Rows a view must show again: [first, last], and whether the count changed.
struct RowChange {
    std::size_t first = 0;
    std::size_t last = 0;
    bool countChanged = false;
};

// The report-view list with the columns "Filename", "Old date" and "New date", and a fourth,
// "Base", with each row's base source while the base is not the last-write date.
class ListView final : public Control, public SessionRows {
public:
    static constexpr int NoItem = -1;
    static constexpr std::array<std::u16string_view, 3> Columns{u"Filename", u"Old date",
                                                                 u"New date"};
    static constexpr std::u16string_view BaseColumn = u"Base";

    using Control::Control;

    // Rows.
    std::size_t RowCount() const override { return rows_.size(); }
    const ListRow& Row(std::size_t row) const { return rows_.at(row); }
    void Reserve(std::size_t count) override { rows_.reserve(count); }
    // A row at the end whose "Old date" and "New date" both show `text`.
    void AddRow(const std::u16string& caption, TDateTime value, std::u16string text) override;
    void SetCaption(std::size_t row, std::u16string caption);
    // Exchanges the "Old date" texts and values of two rows.
    void SwapOldDates(std::size_t a, std::size_t b);
    // The "Base" column: whether it is shown, and each row's text in it.
    bool BaseColumnShown() const { return baseColumnShown_; }
    void SetBaseColumnShown(bool shown);
    void SetBaseText(std::size_t row, std::u16string text);
    void SwapBaseTexts(std::size_t a, std::size_t b);
    // The columns shown: three, or four with "Base".
    std::size_t ColumnCount() const { return Columns.size() + (baseColumnShown_ ? 1 : 0); }

    TDateTime OldDateValue(std::size_t row) const override { return rows_.at(row).oldValue; }
    std::u16string OldDateText(std::size_t row) const override { return rows_.at(row).oldText; }
    void SetOldDate(std::size_t row, TDateTime value, std::u16string text) override;
    TDateTime NewDateValue(std::size_t row) const override { return rows_.at(row).newValue; }
    std::u16string NewDateText(std::size_t row) const override { return rows_.at(row).newText; }
    void SetNewDate(std::size_t row, TDateTime value, std::u16string text) override;

    // Batches nest; the view is told of the rows once, when the outermost one ends.
    void BeginUpdate() override { ++updateDepth_; }
    void EndUpdate() override;
    int UpdateDepth() const { return updateDepth_; }

    // The selected (and focused) row, or NoItem. An index that has no row selects nothing.
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);

    // A left click the view's list has handled: `itemIndex` is the selection it made.
    void Click(int itemIndex);
    // A key going down while the list has the focus (Tab moves the focus instead and
    // never comes here): OnKeyDown first, then the list's own handling of Up, Down, Home
    // and End. The view handles the other keys of its own and reports the selection.
    void KeyDown(std::uint16_t key, TShiftState shift);

    NotifyEvent OnClick;
    KeyEvent OnKeyDown;

    // The view's hooks.
    std::function<void(const RowChange&)> OnRowsChange;
    std::function<void()> OnSelectionChange;
    std::function<void()> OnColumnsChange;

private:
    void RowsTouched(std::size_t first, std::size_t last, bool countChanged);
    void FlushRowChange();

    std::vector<ListRow> rows_;
    int itemIndex_ = NoItem;
    bool baseColumnShown_ = false;
    int updateDepth_ = 0;
    bool pending_ = false;
    RowChange pendingChange_;
};

}  // namespace kalvon
