// The program: reads the locale formats, builds the window on the command line, runs it.

#include <windows.h>

#include <commctrl.h>

#include <exception>
#include <string>

#include "core/utf.h"
#include "dates/errors.h"
#include "dates/locale_formats.h"
#include "files/command_line.h"
#include "window/win32/main_window.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    using namespace kalvon;
    LoadLocaleFormats();
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    try {
        win32::MainWindow window(ReadCommandLine());
        // Start-up messages end the program with exit code 0, as Close does.
        if (!window.Create()) return 0;
        window.Show();
        return window.Run();
    } catch (const std::exception& error) {
        // Only a failure of the system to build the window comes here.
        const std::u16string text = Utf8ToUtf16(error.what());
        const std::u16string title(ApplicationTitle);
        ::MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(text.c_str()),
                      reinterpret_cast<const wchar_t*>(title.c_str()), MB_ICONERROR);
        return 1;
    }
}
