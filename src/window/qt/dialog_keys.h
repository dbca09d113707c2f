#pragma once

#include <cstdint>

#include "window/controls.h"

namespace kalvon {

class TForm1;

// What the Windows dialog manager does for the window's keys, for a toolkit that has none:
// Tab walks the tab order, accelerator letters act on their controls, and a typed
// character passes the window's key preview before the focused control gets it. The Win32
// view leaves all of this to the system. Toolkit-free, so the window's tests drive it too.
class DialogKeys {
public:
    explicit DialogKeys(TForm1& form) : form_(form) {}

    // A typed character: the window's key preview first, then the focused control.
    void KeyPress(char16_t character);
    // A key going down in the focused control (Tab moves the focus).
    void KeyDown(std::uint16_t key, TShiftState shift);
    // An accelerator letter, with Alt or as a plain letter on a button or check box.
    bool PressAccelerator(char16_t letter);
    // The control Tab (or Shift+Tab) reaches from `from`, skipping those that are no tab
    // stop or disabled; null when none is a tab stop.
    Control* NextTabStop(const Control* from, bool forward) const;

private:
    TForm1& form_;
};

}  // namespace kalvon
