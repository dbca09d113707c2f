#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/native_name.h"

namespace kalvon::open {

// Where kalvon-open's texts go: standard output and standard error, or what stands for
// them in a program without a console.
class OpenOutput {
public:
    virtual ~OpenOutput() = default;
    virtual void Out(std::u16string_view text) = 0;
    virtual void Error(std::u16string_view text) = 0;
};

// For tests only: names the program to start in place of the installed window, so tests
// can put a recording stand-in there. Users never set it.
inline constexpr std::string_view TestWindowVariable = "KALVON_OPEN_TEST_WINDOW";

// Exit statuses of kalvon-open's own (the window's status is passed on as it is).
inline constexpr int OpenFailed = 1;
inline constexpr int OpenUsageError = 2;

// The whole program: writes the list, runs the window on it, removes it, and returns the
// exit status.
int OpenMain(const std::vector<platform::NativeName>& arguments, OpenOutput& output);

}  // namespace kalvon::open
