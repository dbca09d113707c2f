#pragma once

#include <QString>

#include "window/window_services.h"

namespace kalvon {

class MainWindow;

// What TForm1 needs of the application and the desktop, provided with Qt: modal message
// boxes titled with the application title, the screen's size, focus, beep and the end of
// the event loop. Tests derive from it to record the message boxes instead of showing them.
class QtWindowServices : public WindowServices {
public:
    // The window whose widgets the focus and the sizes refer to; set once it is built.
    void Attach(MainWindow* window) { window_ = window; }

    void ShowMessageBox(const std::u16string& text, MessageStyle style) override;
    void SetTitle(const std::u16string& title) override;
    WindowSize BuiltSize() const override;
    WindowSize DesktopSize() const override;
    void SetWindowSize(WindowSize minimum, WindowSize size) override;
    void SetFocus(Control& control) override;
    void Beep() override;
    void Terminate() override;
    std::optional<std::u16string> ChooseBaseFile() override;

    const QString& Title() const { return title_; }

private:
    MainWindow* window_ = nullptr;
    QString title_;
};

// A message text for a Qt message box: the carriage returns that separate a report's parts
// become line breaks.
QString MessageBoxText(const std::u16string& text);

}  // namespace kalvon
