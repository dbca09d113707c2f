/*
 * Does for the window's keys what a dialog manager would, on TForm1's controls. KeyPress runs the
 * form's key preview through its dispatch point, then gives the character to the focused spin
 * edit, check box or button, where space toggles or clicks and other characters try accelerators.
 * KeyDown moves the focus on Tab and passes other keys to the list, or to a spin edit's arrow
 * steps.
 */
#include "window/qt/dialog_keys.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "window/setdate.h"

namespace kalvon {

void DialogKeys::KeyPress(char16_t character) {
    // The preview always runs first, so its handler acts before the focused control gets the same
    // character.
    form_.Dispatch([&] { form_.FormKeyPress(character); });
    // The preview never clears the character: the focused control gets it as well.
    Control* const target = form_.ActiveControl();
    if (auto* spinEdit = dynamic_cast<SpinEdit*>(target)) {
        spinEdit->KeyPress(character);
    } else if (auto* box = dynamic_cast<CheckBox*>(target)) {
        if (character == u' ') {
            box->Toggle();
        } else {
            PressAccelerator(character);
        }
    } else if (auto* button = dynamic_cast<Button*>(target)) {
        if (character == u' ') {
            button->Click();
        } else {
            PressAccelerator(character);
        }
    }
    // The list's own typing (jumping to a row by its first letter) is the view's.
}

void DialogKeys::KeyDown(std::uint16_t key, TShiftState shift) {
    Control* const active = form_.ActiveControl();
    if (key == keys::Tab) {
        // Without Shift the walk goes forward; when no control is reachable, the focus stays where
        // it is.
        if (Control* next = NextTabStop(active, (shift & ssShift) == 0)) {
            form_.FocusControl(*next, FocusCause::Keyboard);
        }
        return;
    }
    if (active == &form_.PreviewListView) {
        form_.PreviewListView.KeyDown(key, shift);
    } else if (auto* spinEdit = dynamic_cast<SpinEdit*>(active)) {
        if (key == keys::Up) spinEdit->StepUp();
        if (key == keys::Down) spinEdit->StepDown();
    }
}

bool DialogKeys::PressAccelerator(char16_t letter) {
    const char16_t upper = AsciiUpper(letter);
    for (const Accelerator& accelerator : form_.Accelerators()) {
        // Only the first accelerator with this letter is tried; a disabled target returns false
        // without looking further.
        if (accelerator.letter != upper) continue;
        Control& control = *accelerator.control;
        if (auto* box = dynamic_cast<CheckBox*>(&control)) {
            if (!box->Enabled()) return false;
            form_.FocusControl(*box, FocusCause::Keyboard);
            box->Toggle();
        } else if (auto* label = dynamic_cast<Label*>(&control)) {
            if (label->FocusControl() == nullptr || !label->FocusControl()->Enabled()) return false;
            form_.FocusControl(*label->FocusControl(), FocusCause::Keyboard);
        } else if (auto* button = dynamic_cast<Button*>(&control)) {
            if (!button->Enabled()) return false;
            button->Click();
        }
        return true;
    }
    return false;
}

Control* DialogKeys::NextTabStop(const Control* from, bool forward) const {
    const std::vector<Control*>& order = form_.TabOrder();
    const auto count = static_cast<std::ptrdiff_t>(order.size());
    const auto found = std::find(order.begin(), order.end(), from);
    // A control outside the order starts just before the first entry going forward, or just after
    // the last going back.
    std::ptrdiff_t index = found != order.end() ? found - order.begin() : (forward ? -1 : count);
    for (std::ptrdiff_t step = 0; step < count; ++step) {
        // The loop tries each entry at most once; with count 4, index 0 stepping back gives (-1 %
        // 4 + 4) % 4 = 3.
        index = ((forward ? index + 1 : index - 1) % count + count) % count;
        Control* candidate = order[static_cast<std::size_t>(index)];
        if (candidate->TabStop() && candidate->Enabled()) return candidate;
    }
    return nullptr;
}

}  // namespace kalvon
