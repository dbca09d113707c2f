#pragma once

#include <optional>
#include <string>

#include "files/user_messages.h"

namespace kalvon {

class Control;

// A size in pixels of the screen.
struct WindowSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// What the window needs of the application and of the system it is shown on. A view
// provides it; tests replace it with a recorder.
class WindowServices : public UserMessages {
public:
    // ShowMessageBox (UserMessages): modal, owned by the window, the application title as
    // its caption.

    // The application title: the window's caption and every message box's.
    virtual void SetTitle(const std::u16string& title) = 0;

    // The size the window has as built from its design, frame included.
    virtual WindowSize BuiltSize() const = 0;
    // The virtual screen that spans all monitors.
    virtual WindowSize DesktopSize() const = 0;
    // The window may not become smaller than `minimum`; it now takes `size`.
    virtual void SetWindowSize(WindowSize minimum, WindowSize size) = 0;

    // Moves the keyboard focus to the real control of `control`.
    virtual void SetFocus(Control& control) = 0;
    // The system's default sound (MessageBeep).
    virtual void Beep() = 0;
    // Ends the message loop once the current event has been handled.
    virtual void Terminate() = 0;
    // A modal file dialog for the file whose date every entry takes as its base; none when
    // the user cancels. A view without one offers nothing.
    virtual std::optional<std::u16string> ChooseBaseFile() { return std::nullopt; }
};

// a * b / c rounded to the nearest integer, halves away from zero, computed without
// overflow; -1 when c is 0 (the Windows MulDiv).
int MulDiv(int a, int b, int c);

}  // namespace kalvon
