/*
 * Draws and drives the two arrow buttons beside a spin edit's field as its own child window, tied
 * to one spin-edit model and the form. Proc finds the object from the pointer given at creation,
 * kept in the window's user data, and Handle routes mouse, timer and paint messages. A press
 * captures the mouse and starts a repeat timer; each tick, and a release over the pressed arrow,
 * call the form's SpinButtonClick. Cancel ends the press whenever capture goes elsewhere.
 */
#include "window/win32/spin_arrows.h"

#include <uxtheme.h>
#include <vssym32.h>

namespace kalvon::win32 {
namespace {

constexpr wchar_t SpinArrowsClass[] = L"KalvonViduvSpinArrows";
// Held down, an arrow repeats after this long, then at the shorter interval.
constexpr UINT FirstRepeatMs = 400;
constexpr UINT RepeatMs = 100;
constexpr UINT_PTR RepeatTimer = 1;

// Coordinates are signed 16-bit values; going through short keeps points left of or above the
// window negative, so HitPart finds them outside.
POINT PointOf(LPARAM lParam) { return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}; }

}  // namespace

bool SpinArrows::RegisterWindowClass() {
    WNDCLASSEXW arrows{};
    arrows.cbSize = sizeof(arrows);
    arrows.lpfnWndProc = Proc;
    arrows.hInstance = ::GetModuleHandleW(nullptr);
    arrows.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    arrows.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    arrows.lpszClassName = SpinArrowsClass;
    // Registering a second time is not a failure: a class that already exists counts as success.
    return ::RegisterClassExW(&arrows) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND SpinArrows::Create(HWND parent) {
    hwnd_ = ::CreateWindowExW(0, SpinArrowsClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent, nullptr,
                              ::GetModuleHandleW(nullptr), this);
    return hwnd_;
}

LRESULT CALLBACK SpinArrows::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    SpinArrows* self = nullptr;
    if (message == WM_NCCREATE) {
        // lpCreateParams is the this that Create passed; keeping hwnd_ here lets messages sent
        // before CreateWindowExW returns reach Handle.
        self = static_cast<SpinArrows*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<SpinArrows*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    // Messages before WM_NCCREATE have no object yet and get the default handling.
    if (self == nullptr) return ::DefWindowProcW(hwnd, message, wParam, lParam);
    return self->Handle(message, wParam, lParam);
}

LRESULT SpinArrows::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_LBUTTONDOWN: OnButtonDown(PointOf(lParam)); return 0;
        case WM_MOUSEMOVE: OnMouseMove(PointOf(lParam)); return 0;
        case WM_LBUTTONUP: OnButtonUp(PointOf(lParam)); return 0;
        case WM_CAPTURECHANGED:
            // Losing capture to another window ends the press with no click. Cancel's own
            // ReleaseCapture also arrives here, but pressed_ is already None, so it returns at
            // once.
            if (reinterpret_cast<HWND>(lParam) != hwnd_) Cancel();
            return 0;
        case WM_TIMER:
            if (wParam == RepeatTimer) OnRepeat();
            return 0;
        case WM_PAINT: Paint(); return 0;
        // Paint fills the whole client area with the two arrows, so no erasing is needed.
        case WM_ERASEBKGND: return 1;
        case WM_NCDESTROY: {
            // hwnd_ is cleared so the object no longer names a window once destruction is done.
            const HWND hwnd = hwnd_;
            hwnd_ = nullptr;
            return ::DefWindowProcW(hwnd, message, wParam, lParam);
        }
        default: break;
    }
    return ::DefWindowProcW(hwnd_, message, wParam, lParam);
}

SpinArrows::Part SpinArrows::HitPart(POINT point) const {
    RECT client;
    ::GetClientRect(hwnd_, &client);
    if (!::PtInRect(&client, point)) return Part::None;
    // The upper half is Up: with a client height of 20, y from 0 to 9 is Up and 10 to 19 is Down.
    return point.y < client.bottom / 2 ? Part::Up : Part::Down;
}

void SpinArrows::OnButtonDown(POINT point) {
    pressed_ = HitPart(point);
    // A press outside the arrows, or while the model is disabled, starts nothing.
    if (pressed_ == Part::None || !model_.Enabled()) {
        pressed_ = Part::None;
        return;
    }
    over_ = true;
    ::SetCapture(hwnd_);
    ::SetTimer(hwnd_, RepeatTimer, FirstRepeatMs, nullptr);
    ::InvalidateRect(hwnd_, nullptr, FALSE);
    // Focus moves to the spin edit only when it is a tab stop.
    if (model_.TabStop()) form_.FocusControl(model_, FocusCause::ArrowButton);
}

void SpinArrows::OnMouseMove(POINT point) {
    if (pressed_ == Part::None) return;
    const bool over = HitPart(point) == pressed_;
    // Repaints only when the pointer crosses into or out of the pressed arrow.
    if (over == over_) return;
    over_ = over;
    ::InvalidateRect(hwnd_, nullptr, FALSE);
}

void SpinArrows::OnButtonUp(POINT point) {
    if (pressed_ == Part::None) return;
    const Part part = pressed_;
    const bool over = HitPart(point) == part;
    Cancel();
    // The step may show a message box; the capture is already given back.
    if (over) form_.SpinButtonClick(model_, part == Part::Up);
}

void SpinArrows::OnRepeat() {
    if (pressed_ == Part::None) return;
    ::SetTimer(hwnd_, RepeatTimer, RepeatMs, nullptr);
    if (over_) form_.SpinButtonClick(model_, pressed_ == Part::Up);
}

void SpinArrows::Cancel() {
    // pressed_ is cleared before ReleaseCapture, so the capture notice it causes finds nothing to
    // cancel.
    if (pressed_ == Part::None) return;
    pressed_ = Part::None;
    over_ = false;
    ::KillTimer(hwnd_, RepeatTimer);
    // Capture may already belong to another window when this runs from WM_CAPTURECHANGED.
    if (::GetCapture() == hwnd_) ::ReleaseCapture();
    ::InvalidateRect(hwnd_, nullptr, FALSE);
}

void SpinArrows::Paint() {
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(hwnd_, &paint);
    RECT client;
    ::GetClientRect(hwnd_, &client);
    RECT up = client;
    up.bottom = client.bottom / 2;
    RECT down = client;
    down.top = up.bottom;
    const bool enabled = model_.Enabled();
    HTHEME theme = ::OpenThemeData(hwnd_, L"SPIN");
    for (const Part part : {Part::Up, Part::Down}) {
        RECT& rect = part == Part::Up ? up : down;
        const bool pushed = pressed_ == part && over_;
        if (theme != nullptr) {
            // Disabled wins over pressed, so a disabled model never shows a pushed arrow.
            const int state = !enabled ? UPS_DISABLED : pushed ? UPS_PRESSED : UPS_NORMAL;
            ::DrawThemeBackground(theme, dc, part == Part::Up ? SPNP_UP : SPNP_DOWN, state, &rect, nullptr);
        } else {
            UINT flags = part == Part::Up ? DFCS_SCROLLUP : DFCS_SCROLLDOWN;
            if (pushed) flags |= DFCS_PUSHED;
            if (!enabled) flags |= DFCS_INACTIVE;
            ::DrawFrameControl(dc, &rect, DFC_SCROLL, flags);
        }
    }
    if (theme != nullptr) ::CloseThemeData(theme);
    ::EndPaint(hwnd_, &paint);
}

}  // namespace kalvon::win32
