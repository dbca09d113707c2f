#include "platform/child_process.h"

#include <windows.h>

namespace kalvon::platform {
namespace {

// One argument for the command line, quoted by the C runtime's rules (CommandLineToArgvW):
// between double quotes, with the backslashes before a quote doubled. The window's own
// splitting reads the same text back for every file name; only a trailing backslash, which
// names a folder the window drops anyway, would arrive doubled there.
void AppendQuoted(std::u16string& line, const std::u16string& argument) {
    line += u'"';
    std::size_t backslashes = 0;
    for (const char16_t c : argument) {
        if (c == u'\\') {
            ++backslashes;
        } else {
            if (c == u'"') line.append(backslashes + 1, u'\\');
            backslashes = 0;
        }
        line += c;
    }
    line.append(backslashes, u'\\');
    line += u'"';
}

}  // namespace

CallResult RunProgram(const NativeName& program, const std::vector<NativeName>& arguments, int& status) {
    std::u16string line;
    AppendQuoted(line, program);
    for (const NativeName& argument : arguments) {
        line += u' ';
        AppendQuoted(line, argument);
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(reinterpret_cast<const wchar_t*>(program.c_str()), reinterpret_cast<wchar_t*>(line.data()),
                          nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        return CallResult::Failure(::GetLastError());
    }
    ::CloseHandle(process.hThread);
    CallResult result = CallResult::Success();
    DWORD code = 0;
    if (::WaitForSingleObject(process.hProcess, INFINITE) != WAIT_OBJECT_0 ||
        !::GetExitCodeProcess(process.hProcess, &code)) {
        result = CallResult::Failure(::GetLastError());
    }
    ::CloseHandle(process.hProcess);
    status = static_cast<int>(code);
    return result;
}

}  // namespace kalvon::platform
