#pragma once

namespace kalvon::platform {

// For the life of the object, a console that shows the program's output reads the bytes
// it is given as UTF-8, and the previous setting comes back at the end. Terminals on
// POSIX take UTF-8 already; there it does nothing.
class Utf8ConsoleOutput {
public:
    Utf8ConsoleOutput();
    ~Utf8ConsoleOutput();
    Utf8ConsoleOutput(const Utf8ConsoleOutput&) = delete;
    Utf8ConsoleOutput& operator=(const Utf8ConsoleOutput&) = delete;

private:
    unsigned previousCodePage_ = 0;
};

}  // namespace kalvon::platform
