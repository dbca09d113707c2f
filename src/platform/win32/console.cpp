#include "platform/console.h"

#include <windows.h>

namespace kalvon::platform {

// The console's code page outlives the process, so the one found is put back.
Utf8ConsoleOutput::Utf8ConsoleOutput() : previousCodePage_(::GetConsoleOutputCP()) {
    if (previousCodePage_ != 0 && previousCodePage_ != CP_UTF8) ::SetConsoleOutputCP(CP_UTF8);
}

Utf8ConsoleOutput::~Utf8ConsoleOutput() {
    if (previousCodePage_ != 0 && previousCodePage_ != CP_UTF8) ::SetConsoleOutputCP(previousCodePage_);
}

}  // namespace kalvon::platform
