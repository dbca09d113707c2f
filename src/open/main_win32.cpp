// kalvon-open.exe: a program without a console, so a file manager's "Send to" flashes no
// window. Its texts go to standard output and error where the caller gave it handles
// (redirected to a file or pipe), else into a message box.
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "core/utf.h"
#include "open/open_run.h"

namespace {

class HandlesOrMessageBox final : public kalvon::open::OpenOutput {
public:
    void Out(std::u16string_view text) override { Write(STD_OUTPUT_HANDLE, text, MB_OK); }
    void Error(std::u16string_view text) override { Write(STD_ERROR_HANDLE, text, MB_ICONERROR); }

private:
    static void Write(DWORD which, std::u16string_view text, UINT style) {
        const HANDLE handle = ::GetStdHandle(which);
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
            const std::string bytes = kalvon::Utf16ToUtf8(text);
            DWORD written = 0;
            if (::WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) return;
        }
        const std::wstring message(text.begin(), text.end());
        ::MessageBoxW(nullptr, message.c_str(), L"kalvon-open", style);
    }
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    int count = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::u16string> arguments;
    for (int i = 1; argv != nullptr && i < count; ++i) {
        arguments.emplace_back(reinterpret_cast<const char16_t*>(argv[i]));
    }
    if (argv != nullptr) ::LocalFree(argv);
    HandlesOrMessageBox output;
    return kalvon::open::OpenMain(arguments, output);
}
