// kalvon: the window on Qt 6. The application, the window, its showing and the event loop;
// the behaviour is TForm1's.
#include <QApplication>

#include "dates/locale_formats.h"
#include "files/command_line.h"
#include "main_window.h"
#include "platform/posix/name_bytes.h"
#include "platform/process.h"
#include "qt_text.h"
#include "qt_window_services.h"
#include "window/setdate.h"

namespace {

// The arguments as the shell split them, after QApplication has taken its own options out
// of argv; empty ones are dropped, as an empty quoted argument is on Windows. They are
// decoded from argv's bytes without loss (QApplication::arguments() would put U+FFFD for a
// byte the locale cannot decode, and then name another file).
kalvon::CommandLine CommandLineOf(int argc, char** argv) {
    kalvon::CommandLine commandLine;
    commandLine.programPath = kalvon::platform::ModuleFileName();
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] != '\0') commandLine.arguments.push_back(kalvon::platform::DecodeSystemName(argv[i]));
    }
    return commandLine;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName(kalvon::ToQString(kalvon::ApplicationTitle));
    kalvon::LoadLocaleFormats();

    kalvon::QtWindowServices services;
    kalvon::TForm1 form(CommandLineOf(argc, argv), services);
    kalvon::MainWindow window(form, services);
    if (form.FormCreate()) {
        window.show();
        QApplication::exec();
    }
    form.FormDestroy();
    // Every way the program ends, by its own message or by Close, is a success.
    return 0;
}
