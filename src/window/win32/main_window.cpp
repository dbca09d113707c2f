/*
 * Builds a Win32 window for a form model (TForm1) and keeps the two in step. Create registers the
 * window classes, makes the form, the top-level window and one child window per control in tab
 * order, then sizes everything from the design's metrics at the window's DPI. Each child's model
 * calls back through OnViewChange into SyncControl, and the list's row, selection and column
 * callbacks reach SyncRows, SyncSelection and SyncColumns. User input runs the other way: Run or
 * ProcessPendingMessages feed ProcessMessage, then HandleMessage, the subclassed
 * HandleControlMessage or HandleCommandLabelMessage turn it into model calls. The flags
 * writingText_, writingSelection_ and readingSelection_ keep each side from echoing the other's
 * writes back; Create, Show and Run must be called in that order.
 */
#include "window/win32/main_window.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>

#include "core/utf.h"
#include "window/win32/spin_arrows.h"

#ifndef WM_DPICHANGED
// Older SDK headers lack this message; with the definition the DPI handler still compiles against
// them.
#define WM_DPICHANGED 0x02E0
#endif

namespace kalvon::win32 {
namespace {

// Registered by RegisterClasses; the second class serves only the auto-updating label, which
// paints itself.
constexpr wchar_t MainWindowClass[] = L"KalvonViduvMainWindow";
constexpr wchar_t CommandLabelClass[] = L"KalvonViduvCommandLabel";

// Control IDs start above IDOK and IDCANCEL, which the dialog manager sends for Enter and
// Escape: the window has neither a default nor a cancel button.
constexpr int FirstControlId = 100;
// The commands of the window's keyboard accelerators, below the controls' IDs.
constexpr WORD UndoCommandId = 50;
// Both styles go to CreateWindowExW and to AdjustForDpi, so the frame BuiltSize adds is the frame
// the window really has.
constexpr DWORD MainWindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD MainWindowExStyle = WS_EX_CONTROLPARENT;

// Design metrics (120 pixels per inch) of what the design leaves to the view.
constexpr int DesignArrowsWidth = 20;
// Scaled in UpdateFont by the DPI over TForm1::DesignPixelsPerInch; with 120 design pixels per
// inch, at 144 DPI the height is MulDiv(13, 144, 120) = 16 (15.6 rounded).
constexpr int DesignFontHeight = 13;
// Added to each column's widest measured text in FitColumns.
constexpr int DesignColumnPadding = 16;
// Layout widens each plain label by this, and FittingScale counts it as room the caption may use.
constexpr int DesignLabelOverrun = 7;
// How far a drop-down list may open below its field, and how wide.
constexpr int DesignDropDownHeight = 200;
// Sent once through CB_SETDROPPEDWIDTH at creation, scaled at the scale in force then.
constexpr int DesignDroppedWidth = 230;
// The background of a field whose text does not read.
constexpr COLORREF ErrorColour = RGB(255, 200, 200);

// The executable's own module, used for class registration and every window created here.
HINSTANCE Instance() { return ::GetModuleHandleW(nullptr); }

// W reinterprets the UTF-16 text as wchar_t, which is 16 bits on Windows; U copies wide text back
// unit by unit.
const wchar_t* W(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }
std::u16string U(std::wstring_view text) { return {text.begin(), text.end()}; }

// The buffer holds the reported length plus the terminator, and is then cut to the count
// GetWindowTextW copied: a length of 5 gives a 6-unit buffer resized to 5.
std::u16string WindowText(HWND hwnd) {
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return U(text);
}

// Compares first, so an unchanged caption is never written again and the control is not redrawn.
void SetWindowTextIfChanged(HWND hwnd, const std::u16string& text) {
    if (WindowText(hwnd) != text) ::SetWindowTextW(hwnd, W(text));
}

// The caption without its accelerator marks, for a window the dialog manager must not
// take an accelerator from.
std::u16string WithoutAccelerator(std::u16string_view caption) {
    // Each '&' that has a character after it is dropped and that character kept: "&Auto" gives
    // "Auto", "a&&b" gives "a&b", and a trailing '&' stays.
    std::u16string plain;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size()) ++i;
        plain += caption[i];
    }
    return plain;
}

// Functions of newer Windows versions, looked up so the program still starts on older ones.
template <typename Function>
Function UserFunction(const char* name) {
    // GetProcAddress yields null when user32 lacks the function, and every caller tests for that;
    // the cast goes through a plain function pointer type to change the signature.
    const FARPROC proc = ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), name);
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(proc));
}

UINT WindowDpi(HWND hwnd) {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    // Looked up once per process; the static stays null on systems without the function.
    static const auto getDpiForWindow = UserFunction<GetDpiForWindowFn>("GetDpiForWindow");
    if (getDpiForWindow != nullptr && hwnd != nullptr) {
        // A zero answer falls through to the screen's DPI as well.
        if (const UINT dpi = getDpiForWindow(hwnd); dpi != 0) return dpi;
    }
    // The screen's vertical pixels per inch, with 96 when the device reports nothing usable.
    HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

// The per-DPI version sizes the frame for the given DPI; when it is missing or fails, the older
// call sizes it for the system's DPI.
void AdjustForDpi(RECT& rect, DWORD style, DWORD exStyle, UINT dpi) {
    using AdjustFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    static const auto adjustForDpi = UserFunction<AdjustFn>("AdjustWindowRectExForDpi");
    if (adjustForDpi != nullptr && adjustForDpi(&rect, style, FALSE, exStyle, dpi)) return;
    ::AdjustWindowRectEx(&rect, style, FALSE, exStyle);
}

// Same fallback as AdjustForDpi: the per-DPI metrics when the system has them, else the system-DPI
// ones.
NONCLIENTMETRICSW NonClientMetrics(UINT dpi) {
    using ParametersForDpiFn = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
    static const auto parametersForDpi = UserFunction<ParametersForDpiFn>("SystemParametersInfoForDpi");
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (parametersForDpi == nullptr ||
        !parametersForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpi)) {
        ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    }
    return metrics;
}

// GetKeyState is negative while a key is down, and reflects the keyboard as of the message being
// handled, not the moment of the call.
TShiftState ShiftState() {
    TShiftState shift = 0;
    if (::GetKeyState(VK_SHIFT) < 0) shift |= ssShift;
    if (::GetKeyState(VK_CONTROL) < 0) shift |= ssCtrl;
    if (::GetKeyState(VK_MENU) < 0) shift |= ssAlt;
    return shift;
}

// wWinMain catches this and shows what() in an error box; the system error code travels with it.
[[noreturn]] void ThrowLastError(const char* what) {
    throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), what);
}

}  // namespace

MainWindow::MainWindow(CommandLine commandLine, ViewHooks hooks)
    : commandLine_(std::move(commandLine)), hooks_(std::move(hooks)), title_(ApplicationTitle) {}

// The model callbacks capture this, so they are cut before anything else goes; destroying the
// window then runs WM_DESTROY and WM_NCDESTROY, and only after that are the GDI objects and the
// accelerator table freed.
MainWindow::~MainWindow() {
    for (ControlView& view : views_) view.model->OnViewChange = nullptr;
    if (form_) {
        form_->PreviewListView.OnRowsChange = nullptr;
        form_->PreviewListView.OnSelectionChange = nullptr;
        form_->PreviewListView.OnColumnsChange = nullptr;
    }
    if (hwnd_ != nullptr) ::DestroyWindow(hwnd_);
    if (ownerStandIn_ != nullptr) ::DestroyWindow(ownerStandIn_);
    if (font_ != nullptr) ::DeleteObject(font_);
    if (errorBrush_ != nullptr) ::DeleteObject(errorBrush_);
    if (accelerators_ != nullptr) ::DestroyAcceleratorTable(accelerators_);
}

// Both classes share everything but the procedure, icon, cursor and name; an already registered
// class is accepted, so a second MainWindow in the same process registers without failing.
bool MainWindow::RegisterClasses() {
    WNDCLASSEXW main{};
    main.cbSize = sizeof(main);
    main.lpfnWndProc = WindowProc;
    main.hInstance = Instance();
    main.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    main.hIcon = ::LoadIconW(nullptr, IDI_APPLICATION);
    // A system colour index plus one is the Win32 convention for using that colour as the class
    // brush.
    main.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    main.lpszClassName = MainWindowClass;

    WNDCLASSEXW label = main;
    label.lpfnWndProc = CommandLabelProc;
    label.hIcon = nullptr;
    label.hCursor = ::LoadCursorW(nullptr, IDC_HAND);
    label.lpszClassName = CommandLabelClass;

    for (const WNDCLASSEXW* windowClass : {&main, &label}) {
        if (::RegisterClassExW(windowClass) == 0 && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
    }
    return SpinArrows::RegisterWindowClass();
}

// Throws on any failure of the system; returns false only when FormCreate refuses to start, and
// wWinMain then ends with exit code 0.
bool MainWindow::Create() {
    if (!RegisterClasses()) ThrowLastError("RegisterClassEx");
    // The form gets this window as its services, so it must exist before any control is created.
    form_.emplace(commandLine_, *this);
    // The taskbar broadcasts this registered message when it is created again; HandleMessage
    // treats it as a settings change.
    taskbarCreated_ = ::RegisterWindowMessageW(L"TaskbarCreated");
    // Ctrl+Z is the window's Undo wherever the focus is: translated before a control sees
    // the key, so a field's own undo never runs. With Shift too, as it has always been, so
    // that chord never reaches a field's undo either.
    ACCEL undo[] = {{FCONTROL | FVIRTKEY, 'Z', UndoCommandId}, {FCONTROL | FSHIFT | FVIRTKEY, 'Z', UndoCommandId}};
    // TranslateAcceleratorW in ProcessMessage turns these keys into WM_COMMAND with HIWORD 1,
    // which HandleMessage hands to OnAccelerator.
    accelerators_ = ::CreateAcceleratorTableW(undo, static_cast<int>(std::size(undo)));
    if (accelerators_ == nullptr) ThrowLastError("CreateAcceleratorTable");

    const std::u16string caption(TForm1::DesignCaption);
    // Passing this as the creation parameter lets WindowProc store it and set hwnd_ at
    // WM_NCCREATE, so hwnd_ is already valid when CreateWindowExW returns.
    if (::CreateWindowExW(MainWindowExStyle, MainWindowClass, W(caption), MainWindowStyle, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, Instance(),
                          this) == nullptr) {
        ThrowLastError("CreateWindowEx");
    }
    // The controls are first made at the plain DPI scale, so their drop-down width and column
    // widths use it; FittingScale can only measure captions once the font and the views exist.
    dpi_ = WindowDpi(hwnd_);
    layoutScale_ = dpi_;
    UpdateFont();
    CreateControls();
    layoutScale_ = FittingScale();
    // The window is sized from the design's client area at the fitting scale, then laid out again
    // for that size.
    const WindowSize built = BuiltSize();
    ::SetWindowPos(hwnd_, nullptr, 0, 0, built.width, built.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Layout();

    // terminated_ is set so a later Terminate posts no second quit.
    if (!form_->FormCreate()) {
        terminated_ = true;
        return false;
    }
    return true;
}

// The primary monitor is the one holding the point (0, 0); a 1920-wide screen and an 800-wide
// window give a left edge of 560, and a window wider than the screen gets a negative offset.
void MainWindow::Show() {
    // Centred on the primary screen.
    RECT window;
    ::GetWindowRect(hwnd_, &window);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    ::GetMonitorInfoW(::MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& screen = monitor.rcMonitor;
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    ::SetWindowPos(hwnd_, nullptr, screen.left + (screen.right - screen.left - width) / 2,
                   screen.top + (screen.bottom - screen.top - height) / 2, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    // When FormShow has ended the program, the window is never shown; a quit posted by Terminate
    // still ends Run.
    form_->FormShow();
    if (terminated_ || form_->Terminating()) return;
    ::ShowWindow(hwnd_, SW_SHOW);
    ::UpdateWindow(hwnd_);
}

// GetMessageW returns 0 for WM_QUIT and -1 on failure, and both end the loop; the result is 0
// whatever the quit message carried.
int MainWindow::Run() {
    MSG message;
    while (!quitSeen_) {
        const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            quitSeen_ = true;
            break;
        }
        ProcessMessage(message);
    }
    // A window still open when the loop ends is destroyed here, which runs FormDestroy through
    // WM_DESTROY.
    if (hwnd_ != nullptr) ::DestroyWindow(hwnd_);
    return 0;
}

// Drains the queue without waiting, for work that must keep the window answering; once WM_QUIT is
// seen it sets quitSeen_, so Run does not wait for another message, and the caller gets false.
bool MainWindow::ProcessPendingMessages() {
    MSG message;
    while (!quitSeen_ && ::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            quitSeen_ = true;
            break;
        }
        ProcessMessage(message);
    }
    return !quitSeen_;
}

void MainWindow::ProcessMessage(MSG& message) {
    // Only messages for this window or one of its descendants, once the form exists, get the
    // accelerators and the key preview.
    const bool ours = hwnd_ != nullptr && form_ && (message.hwnd == hwnd_ || ::IsChild(hwnd_, message.hwnd));
    // The accelerators come first: their keys are commands, not input of the focused control.
    if (ours && ::TranslateAcceleratorW(hwnd_, accelerators_, &message)) return;
    // There is no return after the preview, so the character still goes on to the dialog manager
    // and the control.
    if (ours && message.message == WM_CHAR) {
        // Key preview: the window sees every typed character before the control does, and
        // never keeps it from the control.
        const auto character = static_cast<char16_t>(message.wParam);
        form_->Dispatch([&] { form_->FormKeyPress(character); });
    }
    // The dialog manager moves the focus by Tab and runs the accelerators, with Alt and as
    // plain letters on buttons and check boxes.
    if (hwnd_ != nullptr && ::IsDialogMessageW(hwnd_, &message)) return;
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
}

// Both lookups search views_ and give null for a model that has no view.
HWND MainWindow::ControlWindow(const Control& control) const {
    const ControlView* view = ViewOf(control);
    return view != nullptr ? view->hwnd : nullptr;
}

HWND MainWindow::SpinArrowsWindow(const SpinEdit& spinEdit) const {
    const ControlView* view = ViewOf(spinEdit);
    return view != nullptr ? view->arrows : nullptr;
}

// WindowServices

void MainWindow::ShowMessageBox(const std::u16string& text, MessageStyle style) {
    // A messageBox hook replaces the system box entirely, and the program's title goes with the
    // text.
    if (hooks_.messageBox) {
        hooks_.messageBox(text, title_, style);
        return;
    }
    ::MessageBoxW(Owner(), W(text), W(title_), style == MessageStyle::IconError ? MB_ICONERROR : MB_OK);
}

void MainWindow::SetTitle(const std::u16string& title) {
    title_ = title;
    if (hwnd_ != nullptr) ::SetWindowTextW(hwnd_, W(title_));
}

// The design's client area at layoutScale_, grown by the frame at dpi_; the result is the whole
// window's size.
WindowSize MainWindow::BuiltSize() const {
    RECT rect{0, 0, Scale(TForm1::DesignClientSize.width), Scale(TForm1::DesignClientSize.height)};
    AdjustForDpi(rect, MainWindowStyle, MainWindowExStyle, dpi_);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

// The virtual screen spans every monitor, not just the primary one.
WindowSize MainWindow::DesktopSize() const {
    return {::GetSystemMetrics(SM_CXVIRTUALSCREEN), ::GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

// minimum_ is what WM_GETMINMAXINFO reports; a zero width leaves the system's own minimum in
// place.
void MainWindow::SetWindowSize(WindowSize minimum, WindowSize size) {
    minimum_ = minimum;
    ::SetWindowPos(hwnd_, nullptr, 0, 0, size.width, size.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::SetFocus(Control& control) {
    if (HWND hwnd = ControlWindow(control); hwnd != nullptr) ::SetFocus(hwnd);
}

// The buffer holds 32768 units for long paths; a cancelled or failed dialog gives nullopt, and
// OFN_NOCHANGEDIR leaves the process's current directory as it was.
std::optional<std::u16string> MainWindow::ChooseBaseFile() {
    std::wstring name(32768, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = Owner();
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.lpstrTitle = L"Same as a file";
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_EXPLORER;
    if (!::GetOpenFileNameW(&dialog)) return std::nullopt;
    // The dialog writes a terminated name into the larger buffer; it is cut at the terminator.
    name.resize(std::wcslen(name.c_str()));
    return U(name);
}

void MainWindow::Beep() {
    // A beep hook replaces the system sound.
    if (hooks_.beep) {
        hooks_.beep();
        return;
    }
    ::MessageBeep(MB_OK);
}

// Posts the quit message only once; WM_DESTROY sets the same flag, so whichever comes first posts
// it.
void MainWindow::Terminate() {
    if (terminated_) return;
    terminated_ = true;
    ::PostQuitMessage(0);
}

HWND MainWindow::Owner() {
    if (hwnd_ != nullptr) return hwnd_;
    // A message box before the window exists still gets an owner, so it is modal to the
    // program and titled as the program.
    if (ownerStandIn_ == nullptr) {
        ownerStandIn_ = ::CreateWindowExW(0, L"STATIC", W(title_), WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                          Instance(), nullptr);
    }
    return ownerStandIn_;
}

// Window procedures

LRESULT CALLBACK MainWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE is the first message that carries the creation parameter; messages that come
    // before it find no pointer and get the default handling.
    MainWindow* self = nullptr;
    if (message == WM_NCCREATE) {
        self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<MainWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (self == nullptr) return ::DefWindowProcW(hwnd, message, wParam, lParam);
    return self->HandleMessage(message, wParam, lParam);
}

LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // Copied because WM_NCDESTROY clears hwnd_ before the default procedure below is called.
    const HWND hwnd = hwnd_;
    switch (message) {
        case WM_SIZE:
            Layout();
            return 0;
        case WM_GETMINMAXINFO:
            // Without a minimum set by SetWindowSize or OnDpiChanged, the system's default limits
            // stay.
            if (minimum_.width > 0) {
                auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
                info->ptMinTrackSize = {minimum_.width, minimum_.height};
            }
            return 0;
        case WM_DPICHANGED:
            // HIWORD of wParam is the new vertical DPI and lParam the size the system suggests at
            // it.
            OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return 0;
        case WM_COMMAND:
            // A nonzero lParam is a control's notification; a zero lParam with code 1 is an
            // accelerator; menu commands, code 0, are ignored.
            if (lParam != 0) {
                OnCommand(LOWORD(wParam), HIWORD(wParam));
            } else if (HIWORD(wParam) == 1) {
                OnAccelerator(LOWORD(wParam));
            }
            return 0;
        case WM_NOTIFY:
            return OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
        case WM_CTLCOLOREDIT:
            // Only the shift field is coloured, and only while its model says its text does not
            // read; the brush is made once and freed in the destructor.
            if (form_ && form_->ShiftEdit.Invalid() && reinterpret_cast<HWND>(lParam) == ControlWindow(form_->ShiftEdit)) {
                if (errorBrush_ == nullptr) errorBrush_ = ::CreateSolidBrush(ErrorColour);
                ::SetBkColor(reinterpret_cast<HDC>(wParam), ErrorColour);
                return reinterpret_cast<LRESULT>(errorBrush_);
            }
            break;
        // The main window gets the focus on activation and passes it to the form's active control,
        // if that control has a window.
        case WM_SETFOCUS:
            // Back to the control that had the focus, as a dialog does on activation.
            if (form_ && form_->ActiveControl() != nullptr) {
                if (HWND control = ControlWindow(*form_->ActiveControl()); control != nullptr) ::SetFocus(control);
            }
            return 0;
        // Handled here instead of by the default procedure so a label's accelerator can hand the
        // focus to the control after it.
        case WM_NEXTDLGCTL:
            OnNextDialogControl(wParam, lParam);
            return 0;
        // Falls on to the default procedure after the form has reloaded its locale settings.
        case WM_SETTINGCHANGE:
            OnSettingChange();
            break;
        // The callbacks are cut before FormDestroy, so a model change during it writes to no
        // control that is going away; the quit is posted unless Terminate already did.
        case WM_DESTROY:
            for (ControlView& view : views_) view.model->OnViewChange = nullptr;
            if (form_) {
                form_->PreviewListView.OnRowsChange = nullptr;
                form_->PreviewListView.OnSelectionChange = nullptr;
                form_->PreviewListView.OnColumnsChange = nullptr;
                form_->FormDestroy();
            }
            if (!terminated_) {
                terminated_ = true;
                ::PostQuitMessage(0);
            }
            return 0;
        // The last message the window gets: clearing the handles makes SyncControl and the sync
        // methods do nothing, and the destructor does not destroy the window again.
        case WM_NCDESTROY:
            hwnd_ = nullptr;
            for (ControlView& view : views_) view.hwnd = view.arrows = nullptr;
            break;
        default:
            // Zero means the registration failed, and then no message is taken for it.
            if (taskbarCreated_ != 0 && message == taskbarCreated_) {
                OnSettingChange();
                return 0;
            }
            break;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

// Each control is subclassed with its view's ID as the subclass ID and this window as its data, so
// the ID leads straight back to the view.
LRESULT CALLBACK MainWindow::ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                         DWORD_PTR data) {
    auto* self = reinterpret_cast<MainWindow*>(data);
    // The subclass is removed on the control's last message, before the default handling ends it.
    if (message == WM_NCDESTROY) {
        ::RemoveWindowSubclass(hwnd, ControlProc, id);
        return ::DefSubclassProc(hwnd, message, wParam, lParam);
    }
    ControlView* view = self->ViewOfId(static_cast<int>(id));
    // A message whose window is not the view's own gets only the default handling.
    if (view == nullptr || view->hwnd != hwnd) return ::DefSubclassProc(hwnd, message, wParam, lParam);
    return self->HandleControlMessage(*view, message, wParam, lParam);
}

LRESULT MainWindow::HandleControlMessage(ControlView& view, UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND hwnd = view.hwnd;
    switch (message) {
        // The control takes the focus inside the default handling, so WM_SETFOCUS arrives while
        // mouseFocusTarget_ still names it and FocusFromUser reports a mouse click.
        case WM_LBUTTONDOWN: {
            // The focus this click gives is a mouse click's: a spin edit keeps the caret
            // where the user clicked.
            mouseFocusTarget_ = hwnd;
            const LRESULT result = ::DefSubclassProc(hwnd, message, wParam, lParam);
            mouseFocusTarget_ = nullptr;
            return result;
        }
        // The control takes the focus first, then the form is told of it.
        case WM_SETFOCUS: {
            const LRESULT result = ::DefSubclassProc(hwnd, message, wParam, lParam);
            FocusFromUser(view);
            return result;
        }
        case WM_KILLFOCUS:
            // The caret the user left is written into the model before the focus leaves the spin
            // edit.
            if (view.kind == Kind::SpinEdit) PullSelection(view);
            break;
        // lParam is the key message about to be handled; returning DLGC_WANTMESSAGE makes the
        // dialog manager pass it to the control instead of acting on it, so Enter reaches a spin
        // edit and every key but Tab, arrows and letters alike, reaches the list.
        case WM_GETDLGCODE:
            // The dialog manager would take Enter and Escape for a default and a cancel
            // button the window does not have. Enter is a spin edit's to refuse; in the
            // list every key but Tab loads the start values, so it gets them all.
            if (lParam != 0 && (view.kind == Kind::SpinEdit || view.kind == Kind::List)) {
                const auto* pending = reinterpret_cast<const MSG*>(lParam);
                const bool wanted = view.kind == Kind::SpinEdit ? pending->wParam == VK_RETURN
                                                                : pending->wParam != VK_TAB;
                if (pending->message == WM_KEYDOWN && wanted) {
                    return ::DefSubclassProc(hwnd, message, wParam, lParam) | DLGC_WANTMESSAGE;
                }
            }
            break;
        case WM_CHAR:
            if (view.kind == Kind::SpinEdit) {
                const auto character = static_cast<char16_t>(wParam);
                // The clipboard keys are the field's own; EN_CHANGE reports what they leave.
                if (character < 32 && character != 8 && character != 13) break;
                // The model works on the user's selection, so it is read from the field first;
                // returning 0 keeps the field from inserting the character itself.
                PullSelection(view);
                static_cast<SpinEdit*>(view.model)->KeyPress(character);
                return 0;
            }
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            const auto key = static_cast<std::uint16_t>(wParam);
            // Up and Down step the value only without Alt; WM_SYSKEYDOWN, sent with Alt held,
            // skips this.
            if (view.kind == Kind::SpinEdit && message == WM_KEYDOWN && (key == VK_UP || key == VK_DOWN)) {
                auto* spinEdit = static_cast<SpinEdit*>(view.model);
                if (key == VK_UP) {
                    spinEdit->StepUp();
                } else {
                    spinEdit->StepDown();
                }
                return 0;
            }
            if (view.kind == Kind::List && key != VK_TAB) {
                auto* list = static_cast<ListView*>(view.model);
                const TShiftState shift = ShiftState();
                // The model moves the selection by these keys after OnKeyDown, Ctrl held
                // or not; the list's own handling takes every other key.
                if (message == WM_KEYDOWN &&
                    (key == VK_UP || key == VK_DOWN || key == VK_HOME || key == VK_END)) {
                    // These four keys go only to the model, never to the list control, so the
                    // model alone moves the selection and SyncSelection shows it.
                    list->KeyDown(key, shift);
                    return 0;
                }
                // Every other key except Tab reaches the model's handler and then still falls
                // through to the list's own handling.
                form_->Dispatch([&] {
                    if (list->OnKeyDown) list->OnKeyDown(key, shift);
                });
            }
            break;
        }
        default:
            break;
    }
    return ::DefSubclassProc(hwnd, message, wParam, lParam);
}

// Not a subclass: this class's own procedure, which finds its view by the control ID given as the
// creation menu.
LRESULT CALLBACK MainWindow::CommandLabelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MainWindow* self = nullptr;
    if (message == WM_NCCREATE) {
        self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<MainWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    // During its CreateWindowExW the label's ID equals FirstControlId plus views_.size(), one past
    // the last view, so those messages find no view and get the default handling.
    ControlView* view = self != nullptr ? self->ViewOfId(::GetDlgCtrlID(hwnd)) : nullptr;
    if (view == nullptr || view->hwnd != hwnd) return ::DefWindowProcW(hwnd, message, wParam, lParam);
    return self->HandleCommandLabelMessage(*view, message, wParam, lParam);
}

// The label that names the U key: it draws its underline but gives the dialog manager no
// accelerator, shows a hand pointer, and a click toggles auto-updating.
LRESULT MainWindow::HandleCommandLabelMessage(ControlView& view, UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND hwnd = view.hwnd;
    auto& label = *static_cast<Label*>(view.model);
    switch (message) {
        // Paints the whole label itself: the background, then the caption with its accelerator
        // marks, which DrawTextW draws as an underline although the window text carries none.
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = ::BeginPaint(hwnd, &paint);
            RECT client;
            ::GetClientRect(hwnd, &client);
            ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
            const HGDIOBJ previousFont = ::SelectObject(dc, font_);
            ::SetBkMode(dc, TRANSPARENT);
            ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
            UINT format = DT_SINGLELINE | DT_VCENTER | (label.RightJustified() ? DT_RIGHT : DT_LEFT);
            // The underline is hidden while the system hides keyboard cues, as for the other
            // labels.
            if ((::SendMessageW(hwnd, WM_QUERYUISTATE, 0, 0) & UISF_HIDEACCEL) != 0) format |= DT_HIDEPREFIX;
            const std::u16string& caption = label.Caption();
            ::DrawTextW(dc, W(caption), static_cast<int>(caption.size()), &client, format);
            ::SelectObject(dc, previousFont);
            ::EndPaint(hwnd, &paint);
            return 0;
        }
        // A click counts only when the button comes up inside the label; the coordinates are
        // signed, so a release left of or above it is a negative point and misses.
        case WM_LBUTTONUP: {
            RECT client;
            ::GetClientRect(hwnd, &client);
            const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            if (::PtInRect(&client, point)) label.Click();
            return 0;
        }
        // Repainted so the underline follows the keyboard cues as they change.
        case WM_UPDATEUISTATE:
            ::InvalidateRect(hwnd, nullptr, TRUE);
            break;
        default:
            break;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

// Notifications of the controls

void MainWindow::OnAccelerator(WORD id) {
    // Only the Undo command exists; it goes through the form's Dispatch like the other input.
    if (id == UndoCommandId && form_) form_->Dispatch([&] { form_->UndoLastStart(); });
}

void MainWindow::OnCommand(int id, int code) {
    ControlView* view = ViewOfId(id);
    if (view == nullptr) return;
    switch (view->kind) {
        case Kind::CheckBox:
            // BS_CHECKBOX does not check itself, so the box's mark changes only when SyncControl
            // writes the model's state.
            if (code == BN_CLICKED) static_cast<CheckBox*>(view->model)->Toggle();
            break;
        case Kind::Button:
            if (code == BN_CLICKED) static_cast<Button*>(view->model)->Click();
            break;
        case Kind::ComboBox:
            // Read the chosen item into the model, then write the model back, so a choice the
            // model refuses leaves the field on the model's item.
            if (code == CBN_SELCHANGE) {
                auto* comboBox = static_cast<ComboBox*>(view->model);
                comboBox->Select(static_cast<int>(::SendMessageW(view->hwnd, CB_GETCURSEL, 0, 0)));
                // A cancelled choice leaves the model where it was.
                SyncControl(*view);
            }
            break;
        case Kind::Edit:
            // writingText_ is set while SyncControl writes the field, so the model's own text is
            // not read back into it.
            if (code == EN_CHANGE && !writingText_) static_cast<Edit*>(view->model)->SetText(WindowText(view->hwnd));
            break;
        case Kind::SpinEdit:
            // A paste, a cut, Delete or an input method: the field reports the text it now
            // holds, and the caret stays where the field put it.
            if (code == EN_CHANGE && !writingText_) {
                auto* spinEdit = static_cast<SpinEdit*>(view->model);
                const std::u16string text = WindowText(view->hwnd);
                // Text equal to the model's, as after the model's own write, is ignored.
                if (text == spinEdit->Text()) break;
                DWORD start = 0;
                DWORD end = 0;
                ::SendMessageW(view->hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
                spinEdit->SetText(text);
                // EM_GETSEL gives start and end; the model takes start and length, so a caret at 4
                // after a paste becomes Select(4, 0).
                spinEdit->Select(start, end - start);
            }
            break;
        default:
            break;
    }
}

// Only the list's notifications are handled, and only from the list window itself.
LRESULT MainWindow::OnNotify(const NMHDR& header) {
    const ControlView* view = ViewOfId(static_cast<int>(header.idFrom));
    if (view == nullptr || view->kind != Kind::List || header.hwndFrom != view->hwnd) return 0;
    auto& list = *static_cast<ListView*>(view->model);
    switch (header.code) {
        case LVN_GETDISPINFOW:
            // The list has LVS_OWNERDATA, so it asks for each cell's text as it draws.
            OnGetDispInfo(*reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(&header)));
            return 0;
        case LVN_ITEMCHANGED:
            // Only state changes count, and none made by SyncSelection; readingSelection_ keeps
            // SyncSelection from writing back the selection just read.
            if (!writingSelection_ && (reinterpret_cast<const NMLISTVIEW&>(header).uChanged & LVIF_STATE) != 0) {
                readingSelection_ = true;
                list.SetItemIndex(static_cast<int>(::SendMessageW(view->hwnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1),
                                                                  LVNI_SELECTED)));
                readingSelection_ = false;
            }
            return 0;
        case NM_CLICK:
            // Sent once the list has handled the click, so its selection is in place.
            list.Click(static_cast<int>(
                ::SendMessageW(view->hwnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)));
            return 0;
        // Returning -1 tells the list no item matches.
        case LVN_ODFINDITEMW:
            // Typing into the list jumps to no row: its names are full paths.
            return -1;
        default:
            return 0;
    }
}

// Nothing is written when the list asks for no text or gives no room; a row out of the model's
// range shows empty.
void MainWindow::OnGetDispInfo(NMLVDISPINFOW& info) {
    LVITEMW& item = info.item;
    if ((item.mask & LVIF_TEXT) == 0 || item.pszText == nullptr || item.cchTextMax <= 0) return;
    const ListView& list = form_->PreviewListView;
    if (item.iItem < 0 || static_cast<std::size_t>(item.iItem) >= list.RowCount()) {
        item.pszText[0] = L'\0';
        return;
    }
    const ListRow& row = list.Row(static_cast<std::size_t>(item.iItem));
    // Columns 0 to 2 are caption, old and new text; any higher column shows the base text.
    const std::u16string& text = item.iSubItem == 0   ? row.caption
                                 : item.iSubItem == 1 ? row.oldText
                                 : item.iSubItem == 2 ? row.newText
                                                      : row.baseText;
    // Text longer than the buffer is cut: 300 units into a 260-unit buffer copies 259 and the
    // terminator.
    const std::size_t count = std::min(text.size(), static_cast<std::size_t>(item.cchTextMax - 1));
    std::copy_n(text.data(), count, item.pszText);
    item.pszText[count] = L'\0';
}

void MainWindow::OnDpiChanged(UINT dpi, const RECT& suggested) {
    // A zero DPI keeps the one in force.
    dpi_ = dpi != 0 ? dpi : dpi_;
    UpdateFont();
    layoutScale_ = FittingScale();
    // The smallest size stays the design's, now at the new DPI.
    if (minimum_.width > 0) minimum_ = BuiltSize();
    ::SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                   suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    Layout();
}

// The dialog manager moves the focus with this message, as for a dialog: a label's
// accelerator names the label, then asks for the control after it.
void MainWindow::OnNextDialogControl(WPARAM wParam, LPARAM lParam) {
    HWND target = nullptr;
    if (LOWORD(lParam) != 0) {
        target = reinterpret_cast<HWND>(wParam);
        if ((::GetWindowLongPtrW(target, GWL_STYLE) & WS_TABSTOP) == 0) {
            // A label takes no focus; it is where the next step starts from.
            nextControlFrom_ = target;
            return;
        }
    } else {
        const HWND from = nextControlFrom_ != nullptr ? nextControlFrom_ : ::GetFocus();
        target = ::GetNextDlgTabItem(hwnd_, from, wParam != 0);
    }
    // Cleared after use, so the following Tab starts from the focus again.
    nextControlFrom_ = nullptr;
    if (target != nullptr) ::SetFocus(target);
}

void MainWindow::OnSettingChange() {
    // Runs only once the form exists.
    if (form_) form_->LocaleSettingsChanged();
}

// Controls

void MainWindow::CreateControls() {
    // The creation order sets both the IDs and the tab order, since the dialog manager tabs
    // through children in the order they were made.
    TForm1& form = *form_;
    // Created in tab order, which is the order the dialog manager tabs through; the labels
    // come just before the list, so the accelerator of "Previe&w:" reaches the list.
    views_.reserve(form.TabOrder().size() + 4);
    for (Control* control : form.TabOrder()) {
        // A label comes just before the control its accelerator reaches.
        if (control == &form.BaseComboBox) CreateControl(form.BaseLabel);
        if (control == &form.ShiftEdit) CreateControl(form.ShiftLabel);
        if (control == &form.PreviewListView) {
            for (Label* label : {&form.StartfromLabel, &form.IncrementbyLabel, &form.AutoupdatingLabel,
                                 &form.PreviewLabel}) {
                CreateControl(*label);
            }
        }
        CreateControl(*control);
    }
    // Placed before their texts are written: a field written while it has no width
    // scrolls its text out of sight.
    Layout();
    for (std::size_t i = 0; i < views_.size(); ++i) {
        // The callback captures the index, not a pointer into views_, so it stays right however
        // views_ grows.
        views_[i].model->OnViewChange = [this, i] { SyncControl(views_[i]); };
        SyncControl(views_[i]);
    }
    ListView& list = form.PreviewListView;
    // The list's rows, selection and columns have their own callbacks, separate from OnViewChange.
    list.OnRowsChange = [this](const RowChange& change) { SyncRows(change); };
    list.OnSelectionChange = [this] { SyncSelection(); };
    list.OnColumnsChange = [this] { SyncColumns(); };
}

// The ID is FirstControlId plus the view's position in views_, which ViewOfId reverses; a child
// window takes its ID in the menu parameter.
void MainWindow::CreateControl(Control& model) {
    ControlView view;
    view.model = &model;
    view.id = FirstControlId + static_cast<int>(views_.size());
    const auto menu = reinterpret_cast<HMENU>(static_cast<INT_PTR>(view.id));
    const DWORD child = WS_CHILD | WS_VISIBLE;
    HWND hwnd = nullptr;
    // The casts run in order, so SpinEdit is tried before Edit and a model that is both gets the
    // spin edit view.
    if (auto* label = dynamic_cast<Label*>(&model)) {
        // Only the auto-updating label gets the command-label class; its window text has no
        // accelerator marks, so the dialog manager finds none in it.
        if (label == &form_->AutoupdatingLabel) {
            view.kind = Kind::CommandLabel;
            hwnd = ::CreateWindowExW(0, CommandLabelClass, W(WithoutAccelerator(label->Caption())), child, 0, 0, 0, 0,
                                     hwnd_, menu, Instance(), this);
        } else {
            view.kind = Kind::Label;
            // SS_CENTERIMAGE centres the text vertically in the label's height.
            hwnd = ::CreateWindowExW(0, L"STATIC", W(label->Caption()),
                                     child | SS_LEFT | SS_CENTERIMAGE | (label->RightJustified() ? SS_RIGHT : 0),
                                     0, 0, 0, 0, hwnd_, menu, Instance(), nullptr);
        }
    } else if (auto* box = dynamic_cast<CheckBox*>(&model)) {
        view.kind = Kind::CheckBox;
        hwnd = ::CreateWindowExW(0, L"BUTTON", W(box->Caption()), child | BS_CHECKBOX, 0, 0, 0, 0, hwnd_, menu,
                                 Instance(), nullptr);
    } else if (auto* button = dynamic_cast<Button*>(&model)) {
        view.kind = Kind::Button;
        hwnd = ::CreateWindowExW(0, L"BUTTON", W(button->Caption()), child | BS_PUSHBUTTON, 0, 0, 0, 0, hwnd_, menu,
                                 Instance(), nullptr);
    } else if (auto* spinEdit = dynamic_cast<SpinEdit*>(&model)) {
        view.kind = Kind::SpinEdit;
        // The edit's arrows are a separate window beside it, owned by arrows_ and placed by
        // Layout.
        hwnd = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", child | ES_LEFT | ES_AUTOHSCROLL, 0,
                                 0, 0, 0, hwnd_, menu, Instance(), nullptr);
        arrows_.push_back(std::make_unique<SpinArrows>(*form_, *spinEdit));
        view.arrows = arrows_.back()->Create(hwnd_);
        if (view.arrows == nullptr) ThrowLastError("CreateWindowEx");
    } else if (auto* comboBox = dynamic_cast<ComboBox*>(&model)) {
        view.kind = Kind::ComboBox;
        // CBS_DROPDOWNLIST lets the user pick an item but not type one.
        hwnd = ::CreateWindowExW(0, WC_COMBOBOXW, L"", child | CBS_DROPDOWNLIST | WS_VSCROLL, 0, 0, 0, 0, hwnd_,
                                 menu, Instance(), nullptr);
        if (hwnd != nullptr) {
            for (const std::u16string& item : comboBox->Items()) {
                ::SendMessageW(hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(item)));
            }
            // The field is narrow; its open list shows every item whole.
            ::SendMessageW(hwnd, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(Scale(DesignDroppedWidth)), 0);
        }
    } else if (dynamic_cast<Edit*>(&model) != nullptr) {
        view.kind = Kind::Edit;
        hwnd = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", child | ES_LEFT | ES_AUTOHSCROLL, 0, 0, 0, 0, hwnd_,
                                 menu, Instance(), nullptr);
    } else if (dynamic_cast<ListView*>(&model) != nullptr) {
        view.kind = Kind::List;
        // The list is virtual: SyncRows sets its row count and OnGetDispInfo supplies every cell.
        hwnd = ::CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                                 child | LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_NOSORTHEADER, 0, 0, 0, 0,
                                 hwnd_, menu, Instance(), nullptr);
        if (hwnd != nullptr) {
            ::SendMessageW(hwnd, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER,
                           LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
            for (std::size_t i = 0; i < ListView::Columns.size(); ++i) {
                std::u16string title(ListView::Columns[i]);
                LVCOLUMNW column{};
                column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
                column.pszText = const_cast<wchar_t*>(W(title));
                // A starting width only; FitColumns sets each column to its text.
                column.cx = Scale(100);
                column.iSubItem = static_cast<int>(i);
                ::SendMessageW(hwnd, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
            }
        }
    }
    // One check covers a window of every kind that was not created.
    if (hwnd == nullptr) ThrowLastError("CreateWindowEx");
    view.hwnd = hwnd;
    // The command label is not subclassed: its own window procedure handles it.
    if (view.kind != Kind::CommandLabel) ::SetWindowSubclass(hwnd, ControlProc, static_cast<UINT_PTR>(view.id),
                                                             reinterpret_cast<DWORD_PTR>(this));
    ::SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    // Added only after creation, so during creation ViewOfId finds no view for this ID.
    views_.push_back(view);
}

void MainWindow::SyncControl(const ControlView& view) {
    const HWND hwnd = view.hwnd;
    // After WM_NCDESTROY the handles are null and nothing is written.
    if (hwnd == nullptr) return;
    const Control& model = *view.model;
    // Enabling is written only when it differs; the arrows are redrawn so they show the new state.
    if ((::IsWindowEnabled(hwnd) != FALSE) != model.Enabled()) {
        ::EnableWindow(hwnd, model.Enabled());
        if (view.arrows != nullptr) ::InvalidateRect(view.arrows, nullptr, FALSE);
    }
    if (view.kind != Kind::Label && view.kind != Kind::CommandLabel) {
        const LONG_PTR style = ::GetWindowLongPtrW(hwnd, GWL_STYLE);
        // Labels never take the focus; every other control's WS_TABSTOP bit follows the model's
        // TabStop.
        const LONG_PTR wanted = model.TabStop() ? (style | WS_TABSTOP) : (style & ~LONG_PTR{WS_TABSTOP});
        if (wanted != style) ::SetWindowLongPtrW(hwnd, GWL_STYLE, wanted);
    }
    switch (view.kind) {
        case Kind::Label:
            SetWindowTextIfChanged(hwnd, static_cast<const Label&>(model).Caption());
            break;
        case Kind::CommandLabel:
            // The window text drops the marks, and the label is repainted because it draws the
            // model's caption itself.
            SetWindowTextIfChanged(hwnd, WithoutAccelerator(static_cast<const Label&>(model).Caption()));
            ::InvalidateRect(hwnd, nullptr, TRUE);
            break;
        case Kind::CheckBox: {
            const auto& box = static_cast<const CheckBox&>(model);
            SetWindowTextIfChanged(hwnd, box.Caption());
            const WPARAM state = box.Checked() ? BST_CHECKED : BST_UNCHECKED;
            if (static_cast<WPARAM>(::SendMessageW(hwnd, BM_GETCHECK, 0, 0)) != state) {
                ::SendMessageW(hwnd, BM_SETCHECK, state, 0);
            }
            break;
        }
        case Kind::Button:
            SetWindowTextIfChanged(hwnd, static_cast<const Button&>(model).Caption());
            break;
        case Kind::SpinEdit: {
            const auto& spinEdit = static_cast<const SpinEdit&>(model);
            // writingText_ keeps OnCommand from reading this write back into the model as the
            // user's edit.
            if (WindowText(hwnd) != spinEdit.Text()) {
                writingText_ = true;
                ::SetWindowTextW(hwnd, W(spinEdit.Text()));
                writingText_ = false;
            }
            // Only a selection that differs is written, so a caret the user placed at the
            // start of a selection stays there.
            DWORD start = 0;
            DWORD end = 0;
            ::SendMessageW(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
            const std::size_t wantedStart = spinEdit.SelStart();
            const std::size_t wantedEnd = spinEdit.SelStart() + spinEdit.SelLength();
            // A model selection at 2 with length 3 writes EM_SETSEL(2, 5), and only when the field
            // holds something else.
            if (start != wantedStart || end != wantedEnd) {
                ::SendMessageW(hwnd, EM_SETSEL, wantedStart, static_cast<LPARAM>(wantedEnd));
            }
            break;
        }
        case Kind::ComboBox: {
            const auto& comboBox = static_cast<const ComboBox&>(model);
            // An ItemIndex of -1 sent through CB_SETCURSEL leaves no item chosen.
            if (static_cast<int>(::SendMessageW(hwnd, CB_GETCURSEL, 0, 0)) != comboBox.ItemIndex()) {
                ::SendMessageW(hwnd, CB_SETCURSEL, static_cast<WPARAM>(comboBox.ItemIndex()), 0);
            }
            break;
        }
        case Kind::Edit: {
            const auto& edit = static_cast<const Edit&>(model);
            if (WindowText(hwnd) != edit.Text()) {
                writingText_ = true;
                ::SetWindowTextW(hwnd, W(edit.Text()));
                writingText_ = false;
            }
            // Drawn again in the colour that says whether the text reads.
            ::InvalidateRect(hwnd, nullptr, TRUE);
            break;
        }
        case Kind::List:
            break;
    }
}

// The "Base" column comes and goes with the model's; the rows' texts are asked for anew.
void MainWindow::SyncColumns() {
    // The base column sits at index Columns.size(); the header's item count says whether it is
    // there now.
    const ControlView* view = ViewOf(form_->PreviewListView);
    if (view == nullptr || view->hwnd == nullptr) return;
    const ListView& list = form_->PreviewListView;
    const HWND header = reinterpret_cast<HWND>(::SendMessageW(view->hwnd, LVM_GETHEADER, 0, 0));
    const auto shown = static_cast<std::size_t>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    const std::size_t baseColumn = ListView::Columns.size();
    if (list.BaseColumnShown() && shown <= baseColumn) {
        std::u16string title(ListView::BaseColumn);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = const_cast<wchar_t*>(W(title));
        column.cx = Scale(100);
        column.iSubItem = static_cast<int>(baseColumn);
        ::SendMessageW(view->hwnd, LVM_INSERTCOLUMNW, baseColumn, reinterpret_cast<LPARAM>(&column));
    } else if (!list.BaseColumnShown() && shown > baseColumn) {
        ::SendMessageW(view->hwnd, LVM_DELETECOLUMN, baseColumn, 0);
    }
    // The base column's width is measured afresh, and a full pass refits every column from its
    // header.
    columnTextWidths_[baseColumn] = 0;
    if (list.RowCount() > 0) FitColumns(0, list.RowCount() - 1, true);
    ::InvalidateRect(view->hwnd, nullptr, TRUE);
}

// Called by the model with the range of rows that changed and whether the count changed.
void MainWindow::SyncRows(const RowChange& change) {
    const ControlView* view = ViewOf(form_->PreviewListView);
    if (view == nullptr || view->hwnd == nullptr) return;
    const std::size_t count = form_->PreviewListView.RowCount();
    if (change.countChanged) {
        ::SendMessageW(view->hwnd, LVM_SETITEMCOUNT, count, LVSICF_NOSCROLL);
        // The selection a new count drops is put back from the model.
        SyncSelection();
    }
    // With no rows, or a change starting past the end, nothing is redrawn or measured.
    if (count == 0 || change.first >= count) return;
    const std::size_t last = std::min(change.last, count - 1);
    // Only the rows in sight are drawn again: the list asks for the others' texts as they
    // come into view, and redrawing a row is a system call, so a pass over 100,000 rows
    // took seconds. A new count has redrawn them all already.
    if (!change.countChanged) {
        // Worked case: top row 40, 20 rows per page, a change over rows 0 to 1000 redraws rows 40
        // to 60 only.
        const auto top = static_cast<std::size_t>(::SendMessageW(view->hwnd, LVM_GETTOPINDEX, 0, 0));
        const auto page = static_cast<std::size_t>(::SendMessageW(view->hwnd, LVM_GETCOUNTPERPAGE, 0, 0));
        const std::size_t from = std::max(change.first, top);
        const std::size_t to = std::min(last, top + page);  // the row cut by the bottom edge too
        if (from <= to) ::SendMessageW(view->hwnd, LVM_REDRAWITEMS, from, static_cast<LPARAM>(to));
    }
    // Measuring goes on over all changed rows, but from the character-width cache, without a
    // system call per row.
    FitColumns(change.first, last, change.countChanged);
}

// Does nothing while the list's own selection is being read into the model; writingSelection_
// keeps the LVN_ITEMCHANGED notifications from this write out of the model.
void MainWindow::SyncSelection() {
    if (readingSelection_) return;
    const ControlView* view = ViewOf(form_->PreviewListView);
    if (view == nullptr || view->hwnd == nullptr) return;
    writingSelection_ = true;
    const int index = form_->PreviewListView.ItemIndex();
    // Only the rows that are selected are cleared: clearing "all" visits every row.
    LVITEMW clear{};
    clear.stateMask = LVIS_SELECTED;
    // Each LVM_GETNEXTITEM call starts after the row found last, beginning at -1, so the loop
    // visits only selected rows.
    for (int selected = -1; (selected = static_cast<int>(::SendMessageW(view->hwnd, LVM_GETNEXTITEM, selected,
                                                                        LVNI_SELECTED))) >= 0;) {
        if (selected != index) {
            ::SendMessageW(view->hwnd, LVM_SETITEMSTATE, static_cast<WPARAM>(selected),
                           reinterpret_cast<LPARAM>(&clear));
        }
    }
    // The chosen row is also focused, and scrolled until it is wholly in view since partial
    // visibility is refused.
    if (index != ListView::NoItem) {
        LVITEMW select{};
        select.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        select.state = LVIS_SELECTED | LVIS_FOCUSED;
        ::SendMessageW(view->hwnd, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&select));
        ::SendMessageW(view->hwnd, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE);
    }
    writingSelection_ = false;
}

// EM_GETSEL gives start and end; a selection from 2 to 5 becomes Select(2, 3).
void MainWindow::PullSelection(const ControlView& view) {
    DWORD start = 0;
    DWORD end = 0;
    ::SendMessageW(view.hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    static_cast<SpinEdit*>(view.model)->Select(start, end - start);
}

// Labels take no focus, so the form hears only of real controls; the cause is a mouse click only
// while HandleControlMessage is handling that control's button press.
void MainWindow::FocusFromUser(const ControlView& view) {
    if (!form_ || view.kind == Kind::Label || view.kind == Kind::CommandLabel) return;
    const FocusCause cause = mouseFocusTarget_ == view.hwnd ? FocusCause::MouseClick : FocusCause::Keyboard;
    form_->FocusControl(*view.model, cause);
}

// Every control keeps its distance to the window edges it is anchored to; the design's
// client area at this DPI is where those distances were measured.
void MainWindow::Layout() {
    // Runs from WM_SIZE too, which comes during window creation before any control exists.
    if (hwnd_ == nullptr || views_.empty()) return;
    RECT client;
    ::GetClientRect(hwnd_, &client);
    // Worked case: with the design's client width 480 at this scale and a client 600 wide, growX
    // is 120; a control anchored left and right grows by 120, one anchored only right moves by
    // 120.
    const int growX = client.right - Scale(TForm1::DesignClientSize.width);
    const int growY = client.bottom - Scale(TForm1::DesignClientSize.height);
    // The deferred moves take effect together at EndDeferWindowPos.
    HDWP positions = ::BeginDeferWindowPos(static_cast<int>(views_.size() + arrows_.size()));
    for (const ControlView& view : views_) {
        const DesignBounds& design = view.model->Bounds();
        const TAnchors anchors = view.model->Anchors();
        int x = Scale(design.left);
        int y = Scale(design.top);
        // Right and bottom edges are scaled as edges, so neighbours meet without gaps.
        int width = Scale(design.left + design.width) - x;
        int height = Scale(design.top + design.height) - y;
        if ((anchors & akRight) != 0) {
            if ((anchors & akLeft) != 0) {
                width += growX;
            } else {
                x += growX;
            }
        }
        if ((anchors & akBottom) != 0) {
            if ((anchors & akTop) != 0) {
                height += growY;
            } else {
                y += growY;
            }
        }
        // A label may run into the gap after it: the design's widths were measured in
        // "MS Sans Serif", and a wider face would clip the last letter.
        if (view.kind == Kind::Label) width += Scale(DesignLabelOverrun);
        // A drop-down list's window is its field and the list it opens.
        if (view.kind == Kind::ComboBox) height += Scale(DesignDropDownHeight);
        // Shrinking the window below the design can make growX negative; sizes stop at zero.
        width = std::max(width, 0);
        height = std::max(height, 0);
        const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
        if (view.arrows != nullptr) {
            // The arrows take the rightmost part of the control's width, never more than the
            // whole.
            const int arrowsWidth = std::min(Scale(DesignArrowsWidth), width);
            positions = ::DeferWindowPos(positions, view.hwnd, nullptr, x, y, width - arrowsWidth, height, flags);
            positions = ::DeferWindowPos(positions, view.arrows, nullptr, x + width - arrowsWidth, y, arrowsWidth,
                                         height, flags);
        } else {
            positions = ::DeferWindowPos(positions, view.hwnd, nullptr, x, y, width, height, flags);
        }
    }
    ::EndDeferWindowPos(positions);
}

// The system's message font (it serves where "MS Sans Serif" is missing), at the design's
// text size for this DPI.
void MainWindow::UpdateFont() {
    // The message font's face at this DPI, at the design's text size; a negative height asks for
    // that character height, without the internal leading.
    LOGFONTW face = NonClientMetrics(dpi_).lfMessageFont;
    face.lfHeight = -::MulDiv(DesignFontHeight, static_cast<int>(dpi_), TForm1::DesignPixelsPerInch);
    face.lfWidth = 0;
    HFONT font = ::CreateFontIndirectW(&face);
    // When the font cannot be made, the current one stays.
    if (font == nullptr) return;
    for (const ControlView& view : views_) {
        if (view.hwnd != nullptr) ::SendMessageW(view.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
    // The old font is freed only after every control has been given the new one.
    if (font_ != nullptr) ::DeleteObject(font_);
    font_ = font;
    // Cached widths belong to the old font; the columns are refitted in the new one.
    charWidths_.clear();
    columnTextWidths_ = {};
    if (form_ && form_->PreviewListView.RowCount() > 0) FitColumns(0, form_->PreviewListView.RowCount() - 1, true);
    // The command label draws itself with this font.
    if (hwnd_ != nullptr) ::InvalidateRect(hwnd_, nullptr, TRUE);
}

// Each column as wide as its widest text (the header's included), measured in the list's
// font. A full pass measures every row; a pass over changed rows only widens.
void MainWindow::FitColumns(std::size_t first, std::size_t last, bool all) {
    const ControlView* view = ViewOf(form_->PreviewListView);
    if (view == nullptr || view->hwnd == nullptr) return;
    const ListView& list = form_->PreviewListView;
    HDC dc = ::GetDC(view->hwnd);
    const HGDIOBJ previousFont = ::SelectObject(dc, font_);
    // One slot per UTF-16 unit, 65536 in all, with -1 for not yet measured; a unit the font cannot
    // measure counts as 0.
    if (charWidths_.empty()) charWidths_.assign(0x10000, -1);
    auto width = [&](const std::u16string& text) {
        int total = 0;
        for (const char16_t c : text) {
            int& known = charWidths_[c];
            if (known < 0) {
                INT measured = 0;
                known = ::GetCharWidth32W(dc, c, c, &measured) ? measured : 0;
            }
            total += known;
        }
        return total;
    };
    // A full pass starts from the headers' widths, so columns can shrink; a partial pass starts
    // from the kept widths and only widens.
    if (all) {
        for (std::size_t i = 0; i < ListView::Columns.size(); ++i) {
            columnTextWidths_[i] = width(std::u16string(ListView::Columns[i]));
        }
        columnTextWidths_[ListView::Columns.size()] = width(std::u16string(ListView::BaseColumn));
    }
    for (std::size_t row = first; row <= last && row < list.RowCount(); ++row) {
        const ListRow& cells = list.Row(row);
        columnTextWidths_[0] = std::max(columnTextWidths_[0], width(cells.caption));
        columnTextWidths_[1] = std::max(columnTextWidths_[1], width(cells.oldText));
        columnTextWidths_[2] = std::max(columnTextWidths_[2], width(cells.newText));
        columnTextWidths_[3] = std::max(columnTextWidths_[3], width(cells.baseText));
    }
    ::SelectObject(dc, previousFont);
    ::ReleaseDC(view->hwnd, dc);
    // Only the columns the model counts are set, and only when their width differs.
    for (std::size_t i = 0; i < list.ColumnCount(); ++i) {
        const int wanted = columnTextWidths_[i] + Scale(DesignColumnPadding);
        if (::SendMessageW(view->hwnd, LVM_GETCOLUMNWIDTH, i, 0) != wanted) {
            ::SendMessageW(view->hwnd, LVM_SETCOLUMNWIDTH, i, wanted);
        }
    }
}

// Design pixels at layoutScale_ pixels per design inch: with 144 over 120, 100 design pixels
// become 120.
int MainWindow::Scale(int designPixels) const {
    return ::MulDiv(designPixels, static_cast<int>(layoutScale_), TForm1::DesignPixelsPerInch);
}

// The design scales with the DPI, and further where a caption in this font would not fit
// its control: the design's widths were measured in "MS Sans Serif", and a wider face
// would otherwise clip captions. Returns the pixels per design inch.
UINT MainWindow::FittingScale() const {
    int scale = static_cast<int>(dpi_);
    HDC dc = ::GetDC(hwnd_);
    const HGDIOBJ previousFont = ::SelectObject(dc, font_);
    // For extras given in pixels at 96 DPI: 20 at 144 DPI becomes 30.
    const auto atDpi = [&](int pixelsAt96) { return ::MulDiv(pixelsAt96, static_cast<int>(dpi_), 96); };
    const auto fit = [&](std::u16string_view caption, int designWidth, int extraPixels) {
        RECT text{};
        ::DrawTextW(dc, reinterpret_cast<const wchar_t*>(caption.data()), static_cast<int>(caption.size()), &text,
                    DT_CALCRECT | DT_SINGLELINE);
        const int needed = text.right + extraPixels;
        if (designWidth > 0) {
            // The scale is rounded up: needing 130 pixels in a 100-pixel design width at 120 per
            // inch gives (15600 + 99) / 100 = 156, and Scale(100) at 156 is 130.
            scale = std::max(scale, (needed * TForm1::DesignPixelsPerInch + designWidth - 1) / designWidth);
        }
    };
    for (const ControlView& view : views_) {
        const int width = view.model->Bounds().width;
        switch (view.kind) {
            case Kind::Label:
                fit(static_cast<const Label*>(view.model)->Caption(), width + DesignLabelOverrun, 0);
                break;
            case Kind::CommandLabel:
                // Both captions are fitted, so switching auto-updating clips neither.
                fit(AutoUpdatingOnCaption, width, 0);
                fit(AutoUpdatingOffCaption, width, 0);
                break;
            case Kind::CheckBox:
                // The box and the gap after it.
                fit(static_cast<const CheckBox*>(view.model)->Caption(), width, atDpi(20));
                break;
            case Kind::Button:
                fit(static_cast<const Button*>(view.model)->Caption(), width, atDpi(12));
                break;
            default:
                break;
        }
    }
    ::SelectObject(dc, previousFont);
    ::ReleaseDC(hwnd_, dc);
    return static_cast<UINT>(scale);
}

// A linear search over the views; null when the model has none.
MainWindow::ControlView* MainWindow::ViewOf(const Control& control) {
    for (ControlView& view : views_) {
        if (view.model == &control) return &view;
    }
    return nullptr;
}

const MainWindow::ControlView* MainWindow::ViewOf(const Control& control) const {
    for (const ControlView& view : views_) {
        if (view.model == &control) return &view;
    }
    return nullptr;
}

// The reverse of CreateControl's numbering; IDs outside the views, such as IDOK or the
// accelerator's, give null.
MainWindow::ControlView* MainWindow::ViewOfId(int id) {
    const int index = id - FirstControlId;
    if (index < 0 || static_cast<std::size_t>(index) >= views_.size()) return nullptr;
    return &views_[static_cast<std::size_t>(index)];
}

}  // namespace kalvon::win32
