#pragma once

// The Win32 view of TForm1: the system's own controls, one per model, laid out from the
// 120-dpi design and scaled to the window's DPI. The models hold every behaviour; this
// class shows what they hold and turns the user's input into their calls.

#include <windows.h>
#include <commctrl.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/command_line.h"
#include "window/setdate.h"
#include "window/window_services.h"

namespace kalvon::win32 {

class SpinArrows;

// What the window does in place of a message box or the system's beep. Tests record them;
// the program leaves them empty, so the system's own are used.
struct ViewHooks {
    std::function<void(const std::u16string& text, const std::u16string& caption, MessageStyle style)>
        messageBox;
    std::function<void()> beep;
};

class MainWindow final : public WindowServices {
public:
    explicit MainWindow(CommandLine commandLine, ViewHooks hooks = {});
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Builds the window and its controls, hidden, and runs FormCreate. False when the
    // command line does not let the program go on (its message has been shown).
    bool Create();
    // The first showing: FormShow fills the list, then the window appears centred unless
    // start-up has ended the program.
    void Show();
    // The message loop, until the program terminates or the window closes. Returns the
    // exit code, always 0.
    int Run();
    // Handles the messages waiting now, as the loop does; false once the loop has ended.
    bool ProcessPendingMessages();

    TForm1& Form() { return *form_; }
    HWND Handle() const { return hwnd_; }
    // The real control of a model; for a spin edit its text field.
    HWND ControlWindow(const Control& control) const;
    // The arrow buttons beside a spin edit's field.
    HWND SpinArrowsWindow(const SpinEdit& spinEdit) const;
    UINT Dpi() const { return dpi_; }
    UINT LayoutScale() const { return layoutScale_; }

    // WindowServices
    void ShowMessageBox(const std::u16string& text, MessageStyle style) override;
    void SetTitle(const std::u16string& title) override;
    WindowSize BuiltSize() const override;
    WindowSize DesktopSize() const override;
    void SetWindowSize(WindowSize minimum, WindowSize size) override;
    void SetFocus(Control& control) override;
    void Beep() override;
    void Terminate() override;
    std::optional<std::u16string> ChooseBaseFile() override;

private:
    enum class Kind { Label, CommandLabel, CheckBox, Button, SpinEdit, List, ComboBox, Edit };
    struct ControlView {
        Control* model = nullptr;
        Kind kind = Kind::Label;
        HWND hwnd = nullptr;
        HWND arrows = nullptr;  // spin edits only
        int id = 0;
    };

    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR id, DWORD_PTR data);
    static LRESULT CALLBACK CommandLabelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static bool RegisterClasses();

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleControlMessage(ControlView& view, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleCommandLabelMessage(ControlView& view, UINT message, WPARAM wParam, LPARAM lParam);
    void OnCommand(int id, int code);
    void OnAccelerator(WORD id);
    LRESULT OnNotify(const NMHDR& header);
    void OnGetDispInfo(NMLVDISPINFOW& info);
    void OnDpiChanged(UINT dpi, const RECT& suggested);
    void OnNextDialogControl(WPARAM wParam, LPARAM lParam);
    void OnSettingChange();
    void ProcessMessage(MSG& message);

    void CreateControls();
    void CreateControl(Control& model);
    void AttachModel(ControlView& view);
    void SyncControl(const ControlView& view);
    void SyncRows(const RowChange& change);
    void SyncSelection();
    void SyncColumns();
    void PullSelection(const ControlView& view);
    void FocusFromUser(const ControlView& view);
    void Layout();
    void UpdateFont();
    void FitColumns(std::size_t first, std::size_t last, bool all);
    int Scale(int designPixels) const;
    UINT FittingScale() const;
    ControlView* ViewOf(const Control& control);
    const ControlView* ViewOf(const Control& control) const;
    ControlView* ViewOfId(int id);
    HWND Owner();

    std::optional<TForm1> form_;
    CommandLine commandLine_;
    ViewHooks hooks_;
    HWND hwnd_ = nullptr;
    HWND ownerStandIn_ = nullptr;
    HFONT font_ = nullptr;
    HACCEL accelerators_ = nullptr;
    HBRUSH errorBrush_ = nullptr;  // the background of a field whose text does not read
    UINT dpi_ = 96;
    // Pixels per design inch: the DPI, or more where the font's captions need it.
    UINT layoutScale_ = 96;
    UINT taskbarCreated_ = 0;
    std::u16string title_;
    WindowSize minimum_;
    bool terminated_ = false;
    bool quitSeen_ = false;

    std::vector<ControlView> views_;
    std::vector<std::unique_ptr<SpinArrows>> arrows_;
    // Set while the view itself writes into a control, so the notices that causes are not
    // taken for the user's input.
    bool writingText_ = false;
    bool writingSelection_ = false;
    bool readingSelection_ = false;
    HWND mouseFocusTarget_ = nullptr;
    HWND nextControlFrom_ = nullptr;

    // Text widths per UTF-16 code unit in the list's font, filled as met; the widest text
    // of each column, in pixels.
    std::vector<int> charWidths_;
    std::array<int, 4> columnTextWidths_{};
};

}  // namespace kalvon::win32
