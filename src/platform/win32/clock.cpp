/*
 * Reads the local time with GetLocalTime and copies its eight fields, in the same order, into
 * SystemTime.
 */
#include "platform/clock.h"

#include <windows.h>

namespace kalvon::platform {

SystemTime ReadLocalClock() {
    ::SYSTEMTIME st{};
    ::GetLocalTime(&st);
    return SystemTime{st.wYear, st.wMonth, st.wDayOfWeek, st.wDay,
                      st.wHour, st.wMinute, st.wSecond, st.wMilliseconds};
}

}  // namespace kalvon::platform
