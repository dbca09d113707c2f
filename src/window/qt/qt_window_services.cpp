#include "qt_window_services.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

#include "main_window.h"
#include "platform/posix/name_bytes.h"
#include "qt_text.h"

namespace kalvon {

QString MessageBoxText(const std::u16string& text) {
    QString result = ToQString(text);
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(QChar(u'\r'), QChar(u'\n'));
    return result;
}

void QtWindowServices::ShowMessageBox(const std::u16string& text, MessageStyle style) {
    // A plain report (MB_OK) carries no icon, as on Windows; only the error style asks for one.
    const QMessageBox::Icon icon = style == MessageStyle::IconError ? QMessageBox::Critical : QMessageBox::NoIcon;
    QMessageBox box(icon, title_.isEmpty() ? QApplication::applicationDisplayName() : title_,
                    MessageBoxText(text), QMessageBox::Ok, window_);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void QtWindowServices::SetTitle(const std::u16string& title) {
    title_ = ToQString(title);
    QGuiApplication::setApplicationDisplayName(title_);
    if (window_ != nullptr) window_->setWindowTitle(title_);
}

WindowSize QtWindowServices::BuiltSize() const {
    return window_ != nullptr ? window_->BuiltSize() : WindowSize{};
}

WindowSize QtWindowServices::DesktopSize() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return {};
    // The virtual desktop that spans all monitors.
    const QSize size = screen->virtualSize();
    return {size.width(), size.height()};
}

void QtWindowServices::SetWindowSize(WindowSize minimum, WindowSize size) {
    if (window_ != nullptr) window_->ApplySize(minimum, size);
}

void QtWindowServices::SetFocus(Control& control) {
    if (window_ != nullptr) window_->FocusWidget(control);
}

std::optional<std::u16string> QtWindowServices::ChooseBaseFile() {
    const QString file = QFileDialog::getOpenFileName(window_, QStringLiteral("Same as a file"));
    if (file.isEmpty()) return std::nullopt;
    // The name's bytes as the file system holds them, decoded as every listed name is.
    const QByteArray bytes = QFile::encodeName(file);
    return platform::DecodeSystemName(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void QtWindowServices::Beep() { QApplication::beep(); }

void QtWindowServices::Terminate() {
    // Queued, so the loop ends once the current event has been handled, and a request made
    // before the loop runs is still honoured when it starts.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

}  // namespace kalvon
