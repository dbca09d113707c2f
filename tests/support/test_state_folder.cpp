// Every Start is journaled in the user's state folder, %LOCALAPPDATA%\Kalvon Viduv\journal;
// a test's journals belong in the build. Under Wine a program started from Linux gets
// LOCALAPPDATA from its prefix's profile whatever the environment said, so the build names
// the folder in a variable of its own, and each test program puts it in place before any
// test runs. The programs a test starts inherit it.
#include <windows.h>

namespace {

const bool stateFolderMoved = [] {
    static wchar_t folder[32768];
    const DWORD length = ::GetEnvironmentVariableW(L"KALVON_TEST_LOCALAPPDATA", folder, 32768);
    if (length == 0 || length >= 32768) return false;
    return ::SetEnvironmentVariableW(L"LOCALAPPDATA", folder) != 0;
}();

}  // namespace
