/*
 * Keeps the state of window controls apart from any real window. Each setter stores its value,
 * does nothing when the value is unchanged, and calls OnViewChange so the view redraws. User
 * actions arrive as methods such as Click, KeyPress, Toggle or Select and leave as events through
 * Raise, which hands them to the host when there is one or runs them directly. SpinEdit keeps its
 * number as text and reads it on demand. ListView gathers row changes while its update depth is
 * above zero and reports them as one merged range.
 */
#include "window/controls.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "core/utf.h"
#include "dates/format_settings.h"

namespace kalvon {
namespace {

// Returns 99 for a non-digit, so the caller's digit >= base check rejects it in base 10 and base
// 16 alike.
int DigitValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return 99;
}

// The spin edit's reader: blanks, an optional sign, then decimal digits to the end of the
// text, or hexadecimal ones after $, x or 0x. Decimal must fit a 32-bit integer; up to
// eight hexadecimal digits are the 32-bit pattern, so $FFFFFFFF is -1.
std::optional<std::int32_t> ReadInteger(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == u' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // Nothing after the blanks, sign or base prefix is no number: "", "-", "$" and "0x" all fail.
    if (i == text.size()) return std::nullopt;

    // Decimal reaches 2147483648 only with a minus, so -2147483648 reads and 2147483648 does not;
    // hexadecimal takes any 32-bit pattern.
    const std::uint64_t limit = base == 16 ? 0xFFFFFFFFull
                                : negative ? 0x80000000ull
                                           : 0x7FFFFFFFull;
    std::uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const int digit = DigitValue(text[i]);
        if (digit >= base) return std::nullopt;
        magnitude = magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        // Checked after every digit, so magnitude never grows past limit * 16 + 15 and the 64-bit
        // arithmetic cannot overflow.
        if (magnitude > limit) return std::nullopt;
    }
    const auto pattern = static_cast<std::uint32_t>(magnitude);
    // The minus is applied to the unsigned pattern, where it wraps: -2147483648 gives 0x80000000,
    // and -$1 gives 0xFFFFFFFF.
    return static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
}

std::u16string DecimalText(std::int32_t value) { return Utf8ToUtf16(std::to_string(value)); }

constexpr char16_t BackspaceCharacter = 8;
constexpr char16_t EnterCharacter = 13;

}  // namespace

// The letter after the first single "&", upper-cased, or 0 when there is none. A "&" at the very
// end marks nothing because the loop stops one short; "&&Save &As" gives 'A'.
char16_t AcceleratorLetter(std::u16string_view caption) {
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&') continue;
        // "&&" shows one ampersand and marks nothing.
        if (caption[i + 1] == u'&') {
            ++i;
            continue;
        }
        return AsciiUpper(caption[i + 1]);
    }
    return 0;
}

// Control

void Control::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    ViewChanged();
}

void Control::SetTabStop(bool tabStop) {
    if (tabStop_ == tabStop) return;
    tabStop_ = tabStop;
    ViewChanged();
}

void Control::SetDesign(DesignBounds bounds, TAnchors anchors) {
    bounds_ = bounds;
    anchors_ = anchors;
}

void Control::ViewChanged() const {
    if (OnViewChange) OnViewChange();
}

void Control::Raise(const NotifyEvent& handler) const {
    if (!handler) return;
    if (host_ != nullptr) {
        host_->RaiseEvent(handler);
    } else {
        handler();
    }
}

void Control::Beep() const {
    if (host_ != nullptr) host_->Beep();
}

// Label, CheckBox, Button

void Label::SetCaption(std::u16string caption) {
    if (caption_ == caption) return;
    caption_ = std::move(caption);
    ViewChanged();
}

void Label::SetLook(bool rightJustified, bool handCursor) {
    rightJustified_ = rightJustified;
    handCursor_ = handCursor;
}

void CheckBox::SetCaption(std::u16string caption) {
    if (caption_ == caption) return;
    caption_ = std::move(caption);
    ViewChanged();
}

void CheckBox::SetChecked(bool checked) {
    if (checked_ == checked) return;
    checked_ = checked;
    ViewChanged();
    // Raised only after a real change, whether from code or from Toggle; setting the same state
    // again fires nothing.
    Raise(OnClick);
}

void CheckBox::Toggle() {
    // A disabled box ignores the user's toggle; SetChecked itself checks no Enabled, so code can
    // still change it.
    if (Enabled()) SetChecked(!checked_);
}

void Button::SetCaption(std::u16string caption) {
    if (caption_ == caption) return;
    caption_ = std::move(caption);
    ViewChanged();
}

void Button::Click() const {
    if (Enabled()) Raise(OnClick);
}

// ComboBox, Edit

void ComboBox::SetItems(std::vector<std::u16string> items) {
    items_ = std::move(items);
    // An index past the new list falls back to NoItem; one still in range is kept, whatever item
    // it now names, and OnChange is not raised.
    if (itemIndex_ >= static_cast<int>(items_.size())) itemIndex_ = NoItem;
    ViewChanged();
}

void ComboBox::SetItemIndex(int index) {
    if (index < 0 || index >= static_cast<int>(items_.size())) index = NoItem;
    if (index == itemIndex_) return;
    itemIndex_ = index;
    ViewChanged();
}

void ComboBox::Select(int index) {
    const int previous = itemIndex_;
    SetItemIndex(index);
    // Only Select raises OnChange, and only when the index really moved; SetItemIndex alone stays
    // silent.
    if (itemIndex_ != previous) Raise(OnChange);
}

void Edit::SetText(std::u16string text) {
    if (text == text_) return;
    text_ = std::move(text);
    ViewChanged();
    // Unlike ComboBox, any text change raises OnChange, whether it came from code or from the
    // user.
    Raise(OnChange);
}

void Edit::SetInvalid(bool invalid) {
    if (invalid_ == invalid) return;
    invalid_ = invalid;
    ViewChanged();
}

// SpinEdit

void SpinEdit::SetRange(std::int32_t minValue, std::int32_t maxValue) {
    minValue_ = minValue;
    maxValue_ = maxValue;
}

void SpinEdit::SetText(std::u16string text) {
    const std::size_t caret = text.size();
    ReplaceText(std::move(text), caret);
}

// Text that does not read as a number, such as "" or "12a", counts as minValue_.
std::int32_t SpinEdit::Value() const { return ReadInteger(text_).value_or(minValue_); }

void SpinEdit::SetValue(std::int32_t value) { Assign(value); }

void SpinEdit::Assign(std::int64_t value) {
    // Equal bounds mean no range. Otherwise the 64-bit value is clamped before narrowing: with
    // range 0..10, stepping 10 by +1 asks for 11 and shows 10.
    if (minValue_ != maxValue_) value = std::max<std::int64_t>(minValue_, std::min<std::int64_t>(value, maxValue_));
    // Without a range a step past the 32-bit limits wraps, as the field's integer does.
    const auto result = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    std::u16string text = DecimalText(result);
    const std::size_t caret = text.size();
    ReplaceText(std::move(text), caret);
}

void SpinEdit::Step(int direction) {
    // The sum is formed in 64 bits before Assign. Without a range and with an increment of 1,
    // stepping 2147483647 up shows -2147483648.
    Assign(std::int64_t{Value()} + std::int64_t{direction} * increment_);
}

void SpinEdit::Select(std::size_t start, std::size_t length) {
    // Start and length are clamped to the text: Select(2, 10) on "123" selects one character from
    // position 2.
    start = std::min(start, text_.size());
    length = std::min(length, text_.size() - start);
    if (start == selStart_ && length == selLength_) return;
    selStart_ = start;
    selLength_ = length;
    ViewChanged();
}

bool SpinEdit::KeyPress(char16_t character) {
    const bool control = character < 32;
    // Digits, signs, the locale's decimal separator and every control character except Enter are
    // taken; anything else beeps and returns false.
    const bool taken = (control && character != EnterCharacter) || (character >= u'0' && character <= u'9') ||
                       character == u'+' || character == u'-' ||
                       character == LocaleFormats.DecimalSeparator;
    if (!taken) {
        Beep();
        return false;
    }
    std::u16string text = text_;
    if (character == BackspaceCharacter) {
        std::size_t from = selStart_;
        std::size_t count = selLength_;
        // Backspace deletes the selection if there is one, else the character before the caret. At
        // position 0 with nothing selected it erases nothing and only resets the caret.
        if (count == 0 && from > 0) {
            --from;
            count = 1;
        }
        text.erase(from, count);
        ReplaceText(std::move(text), from);
    } else if (!control) {
        text.replace(selStart_, selLength_, 1, character);
        ReplaceText(std::move(text), selStart_ + 1);
    }
    // Other control characters (the clipboard keys) are the view's field's own: it
    // reports the text they leave through SetText.
    return true;
}

void SpinEdit::Enter(FocusCause cause) {
    if (AutoSelect() && cause != FocusCause::MouseClick) SelectAll();
}

void SpinEdit::Exit() {
    const std::int32_t value = Value();
    // Out-of-range text is rewritten only when focus leaves, through the clamp in Assign.
    // Unreadable text reads as minValue_, passes this test and stays as typed.
    if (value < minValue_ || value > maxValue_) SetValue(value);
}

void SpinEdit::ReplaceText(std::u16string text, std::size_t caret) {
    // The caret is clamped to the new text and the selection is dropped. The view is told every
    // time, since the caret can move while the text stays the same, but OnChange fires only for a
    // new text.
    caret = std::min(caret, text.size());
    const bool changed = text != text_;
    text_ = std::move(text);
    selStart_ = caret;
    selLength_ = 0;
    ViewChanged();
    if (changed) Raise(OnChange);
}

// ListView

void ListView::AddRow(const std::u16string& caption, TDateTime value, std::u16string text) {
    ListRow row;
    row.caption = caption;
    row.oldValue = value;
    row.newValue = value;
    row.newText = text;
    row.oldText = std::move(text);
    rows_.push_back(std::move(row));
    RowsTouched(rows_.size() - 1, rows_.size() - 1, true);
}

void ListView::SetCaption(std::size_t row, std::u16string caption) {
    rows_.at(row).caption = std::move(caption);
    RowsTouched(row, row, false);
}

void ListView::SwapOldDates(std::size_t a, std::size_t b) {
    // Only the old dates trade places; names, new dates and base texts stay in their rows. at()
    // throws on a row past the end.
    ListRow& first = rows_.at(a);
    ListRow& second = rows_.at(b);
    std::swap(first.oldText, second.oldText);
    std::swap(first.oldValue, second.oldValue);
    RowsTouched(std::min(a, b), std::max(a, b), false);
}

void ListView::SetBaseColumnShown(bool shown) {
    if (baseColumnShown_ == shown) return;
    baseColumnShown_ = shown;
    if (OnColumnsChange) OnColumnsChange();
}

void ListView::SetBaseText(std::size_t row, std::u16string text) {
    rows_.at(row).baseText = std::move(text);
    RowsTouched(row, row, false);
}

void ListView::SwapBaseTexts(std::size_t a, std::size_t b) {
    std::swap(rows_.at(a).baseText, rows_.at(b).baseText);
    RowsTouched(std::min(a, b), std::max(a, b), false);
}

void ListView::SetOldDate(std::size_t row, TDateTime value, std::u16string text) {
    ListRow& r = rows_.at(row);
    r.oldValue = value;
    r.oldText = std::move(text);
    RowsTouched(row, row, false);
}

void ListView::SetNewDate(std::size_t row, TDateTime value, std::u16string text) {
    ListRow& r = rows_.at(row);
    r.newValue = value;
    r.newText = std::move(text);
    RowsTouched(row, row, false);
}

void ListView::EndUpdate() {
    // An EndUpdate with the depth already at zero is ignored, so the depth never goes below zero;
    // the call that brings it to zero sends what was gathered.
    if (updateDepth_ == 0) return;
    if (--updateDepth_ == 0) FlushRowChange();
}

void ListView::RowsTouched(std::size_t first, std::size_t last, bool countChanged) {
    // Changes merge into one range from the lowest first to the highest last: rows 2 and 7 touched
    // in one batch report 2..7, and countChanged stays set once any change has set it.
    if (!pending_) {
        pendingChange_ = {first, last, countChanged};
        pending_ = true;
    } else {
        pendingChange_.first = std::min(pendingChange_.first, first);
        pendingChange_.last = std::max(pendingChange_.last, last);
        pendingChange_.countChanged = pendingChange_.countChanged || countChanged;
    }
    if (updateDepth_ == 0) FlushRowChange();
}

void ListView::FlushRowChange() {
    if (!pending_) return;
    // Cleared before the handler runs, so a handler that touches rows again starts a fresh change.
    pending_ = false;
    if (OnRowsChange) OnRowsChange(pendingChange_);
}

void ListView::SetItemIndex(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= rows_.size()) index = NoItem;
    if (index == itemIndex_) return;
    itemIndex_ = index;
    if (OnSelectionChange) OnSelectionChange();
}

void ListView::Click(int itemIndex) {
    SetItemIndex(itemIndex);
    Raise(OnClick);
}

void ListView::KeyDown(std::uint16_t key, TShiftState shift) {
    if (OnKeyDown) Raise([&] { OnKeyDown(key, shift); });
    if (rows_.empty()) return;
    const int last = static_cast<int>(rows_.size()) - 1;
    // With no row selected the arrows start at the first row.
    switch (key) {
        case keys::Up:
            // Up stops at the first row and Down at the last: with 5 rows and row 4 selected, Down
            // keeps 4.
            SetItemIndex(itemIndex_ == NoItem ? 0 : std::max(itemIndex_ - 1, 0));
            break;
        case keys::Down:
            SetItemIndex(itemIndex_ == NoItem ? 0 : std::min(itemIndex_ + 1, last));
            break;
        case keys::Home:
            SetItemIndex(0);
            break;
        case keys::End:
            SetItemIndex(last);
            break;
        default:
            break;
    }
}

}  // namespace kalvon
