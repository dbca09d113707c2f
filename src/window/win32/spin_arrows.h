#pragma once

// The up and down arrows at the right end of a spin edit. A click steps once when the
// button is released over the arrow; held down, the arrow repeats after 400 ms and then
// every 100 ms. They take the focus for their field only while it is a tab stop.

#include <windows.h>

#include "window/setdate.h"

namespace kalvon::win32 {

class SpinArrows {
public:
    SpinArrows(TForm1& form, SpinEdit& model) : form_(form), model_(model) {}
    SpinArrows(const SpinArrows&) = delete;
    SpinArrows& operator=(const SpinArrows&) = delete;

    // The window class, registered once per process; false when the system refuses it.
    static bool RegisterWindowClass();
    // The arrows as a child of `parent`, sized later by the parent's layout; null when the
    // system refuses.
    HWND Create(HWND parent);

private:
    enum class Part { None, Up, Down };

    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    Part HitPart(POINT point) const;
    void OnButtonDown(POINT point);
    void OnMouseMove(POINT point);
    void OnButtonUp(POINT point);
    void OnRepeat();
    void Cancel();
    void Paint();

    TForm1& form_;
    SpinEdit& model_;
    HWND hwnd_ = nullptr;
    Part pressed_ = Part::None;
    bool over_ = false;
};

}  // namespace kalvon::win32
