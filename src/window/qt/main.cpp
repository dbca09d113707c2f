// kalvon: the window on Qt 6. The application, the window, its showing and the event loop;
// the behaviour is TForm1's.
#include <QApplication>
#include <QStringList>

#include "dates/locale_formats.h"
#include "files/command_line.h"
#include "main_window.h"
#include "platform/file_system.h"
#include "qt_text.h"
#include "qt_window_services.h"
#include "window/setdate.h"

namespace {

// The arguments as the shell split them, after Qt has taken its own options out; empty
// ones are dropped, as an empty quoted argument is on Windows.
kalvon::CommandLine CommandLineOf(const QStringList& arguments) {
    kalvon::CommandLine commandLine;
    commandLine.programPath = kalvon::platform::ModuleFileName();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (!arguments[i].isEmpty()) commandLine.arguments.push_back(kalvon::FromQString(arguments[i]));
    }
    return commandLine;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName(kalvon::ToQString(kalvon::ApplicationTitle));
    kalvon::LoadLocaleFormats();

    kalvon::QtWindowServices services;
    kalvon::TForm1 form(CommandLineOf(QApplication::arguments()), services);
    kalvon::MainWindow window(form, services);
    if (form.FormCreate()) {
        window.show();
        QApplication::exec();
    }
    form.FormDestroy();
    // Every way the program ends, by its own message or by Close, is a success.
    return 0;
}
