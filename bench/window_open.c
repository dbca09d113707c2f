/* How long the window takes to open a list: starts kalvon.exe on LIST, waits until its
 * window is shown (the list is read before it shows) and its message loop answers, then
 * closes it by its title bar's message.
 *
 *   window-open KALVON.EXE LIST   -> "shown idle closed", seconds from the start
 *
 * The window is looked for every 5 ms; "idle" is when a message sent to it comes back,
 * which the window can answer only from its message loop.
 * Build: x86_64-w64-mingw32-gcc -O2 -municode -o window-open.exe window_open.c */
#include <windows.h>

#include <stdio.h>
#include <wchar.h>

static LARGE_INTEGER frequency, start;

static double seconds_now(void) {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return (double)(now.QuadPart - start.QuadPart) / (double)frequency.QuadPart;
}

static HWND shown_window(DWORD process) {
    HWND window = NULL;
    while ((window = FindWindowExW(NULL, window, L"KalvonViduvMainWindow", NULL)) != NULL) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == process && IsWindowVisible(window)) return window;
    }
    return NULL;
}

int wmain(int argc, wchar_t **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: window-open KALVON.EXE LIST\n");
        return 2;
    }
    static wchar_t command[65536];
    swprintf(command, sizeof command / sizeof command[0], L"\"%ls\" \"%ls\"", argv[1], argv[2]);
    STARTUPINFOW startup = {sizeof startup};
    PROCESS_INFORMATION info;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    if (!CreateProcessW(argv[1], command, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &info)) {
        fprintf(stderr, "cannot start %ls (%lu)\n", argv[1], GetLastError());
        return 2;
    }
    HWND window;
    while ((window = shown_window(info.dwProcessId)) == NULL) {
        if (WaitForSingleObject(info.hProcess, 5) == WAIT_OBJECT_0) {
            fprintf(stderr, "the program ended without showing its window\n");
            return 1;
        }
    }
    const double shown = seconds_now();
    DWORD_PTR answer;
    if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 600000, &answer)) {
        fprintf(stderr, "the window did not answer (%lu)\n", GetLastError());
        TerminateProcess(info.hProcess, 1);
        return 1;
    }
    const double idle = seconds_now();
    PostMessageW(window, WM_CLOSE, 0, 0);
    WaitForSingleObject(info.hProcess, INFINITE);
    const double closed = seconds_now();
    printf("%.4f %.4f %.4f\n", shown, idle, closed);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return 0;
}
