/* The Windows floor of kalvon-cli's preview: the least a Windows program must do per file
 * for the same result, with nothing of the program's own in it.
 *
 *   floor-win LIST   per file: GetFileAttributesExW of the name, the new date of Days 1,1
 *                    and Seconds 0,1 (the day set to 1 and i days added, the second set to
 *                    0 and i seconds added), one line of it written out
 *
 * The same arithmetic as floor.c; local time takes the offset in force now, once. LIST is
 * UTF-8, one name per line (a byte-order mark is skipped). The lines are collected and
 * written in 64 KiB pieces: a console write per line costs more under Wine than the reads.
 * Build: x86_64-w64-mingw32-gcc -O2 -municode -o floor-win.exe floor_win.c */
#include <windows.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

static int64_t days_from_civil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = (unsigned)(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + (int64_t)doe - 719468;
}

static void civil_from_days(int64_t z, int64_t *y, unsigned *m, unsigned *d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = (unsigned)(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    *d = doy - (153 * mp + 2) / 5 + 1;
    *m = mp < 10 ? mp + 3 : mp - 9;
    *y = (int64_t)yoe + era * 400 + (*m <= 2);
}

static int64_t floor_div(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

static HANDLE out_handle;
static char out_buffer[1 << 16];
static size_t out_used;

static void flush_out(void) {
    DWORD written;
    if (out_used > 0) WriteFile(out_handle, out_buffer, (DWORD)out_used, &written, NULL);
    out_used = 0;
}

static void put(const char *bytes, size_t n) {
    if (out_used + n > sizeof out_buffer) flush_out();
    memcpy(out_buffer + out_used, bytes, n);
    out_used += n;
}

static int64_t ticks(FILETIME t) { return (int64_t)(((uint64_t)t.dwHighDateTime << 32) | t.dwLowDateTime); }

int wmain(int argc, wchar_t **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: floor-win LIST\n");
        return 2;
    }
    const HANDLE list = CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    LARGE_INTEGER size;
    if (list == INVALID_HANDLE_VALUE || !GetFileSizeEx(list, &size)) {
        fprintf(stderr, "cannot read the list (%lu)\n", GetLastError());
        return 2;
    }
    char *text = HeapAlloc(GetProcessHeap(), 0, (SIZE_T)size.QuadPart + 1);
    DWORD got = 0;
    if (text == NULL || !ReadFile(list, text, (DWORD)size.QuadPart, &got, NULL)) return 2;
    CloseHandle(list);
    text[got] = '\0';
    out_handle = GetStdHandle(STD_OUTPUT_HANDLE);

    /* The offset in force now, in seconds. */
    FILETIME utc_now, local_now;
    GetSystemTimeAsFileTime(&utc_now);
    FileTimeToLocalFileTime(&utc_now, &local_now);
    const int64_t offset = (ticks(local_now) - ticks(utc_now)) / 10000000;
    /* Seconds from 1601 to 1970. */
    const int64_t epoch = 11644473600LL;

    char *line = text;
    if (strncmp(line, "\xEF\xBB\xBF", 3) == 0) line += 3;
    int64_t i = 0;
    int status = 0;
    wchar_t name[32768];
    while (*line != '\0') {
        char *end = strchr(line, '\n');
        char *next = end != NULL ? end + 1 : line + strlen(line);
        if (end == NULL) end = next;
        if (end > line && end[-1] == '\r') --end;
        const int length = (int)(end - line);
        const int wide = MultiByteToWideChar(CP_UTF8, 0, line, length, name, 32767);
        name[wide] = L'\0';
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (!GetFileAttributesExW(name, GetFileExInfoStandard, &data)) {
            fprintf(stderr, "%.*s: error %lu\n", length, line, GetLastError());
            status = 1;
        } else {
            const int64_t local = ticks(data.ftLastWriteTime) / 10000000 - epoch + offset;
            const int64_t day = floor_div(local, 86400);
            int64_t second_of_day = local - day * 86400;
            int64_t y;
            unsigned m, d;
            civil_from_days(day, &y, &m, &d);
            const int64_t new_day = days_from_civil(y, m, 1) + i;
            second_of_day -= second_of_day % 60;
            const int64_t new_local = new_day * 86400 + second_of_day + i;
            const int64_t out_day = floor_div(new_local, 86400);
            const int64_t out_second = new_local - out_day * 86400;
            civil_from_days(out_day, &y, &m, &d);
            char date[32];
            const int n = snprintf(date, sizeof date, "\t%02u/%02u/%02u %02u:%02u:%02u\n", m, d, (unsigned)(y % 100),
                                   (unsigned)(out_second / 3600), (unsigned)(out_second / 60 % 60),
                                   (unsigned)(out_second % 60));
            put(line, (size_t)length);
            put(date, (size_t)n);
        }
        ++i;
        line = next;
    }
    flush_out();
    return status;
}
