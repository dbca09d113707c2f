#pragma once

#include <cstdint>
#include <string>

namespace kalvon::platform {

// A system error code: GetLastError on Windows, errno on POSIX.
using ErrorCode = std::uint32_t;

// Codes of this program's own POSIX layer, outside the range of errno values, for what
// POSIX file systems cannot do at all.
inline constexpr ErrorCode ErrorCreationTimeNotSettable = 0x20000001;
inline constexpr ErrorCode ErrorCreationTimeUnavailable = 0x20000002;
// A name that leads to a pipe, socket or device, which is never opened for writing. The
// same code on Windows, where bit 29 marks a code as the application's own.
inline constexpr ErrorCode ErrorNotAFile = 0x20000003;
// The system names no folder for the program's state (no home, no local application data).
inline constexpr ErrorCode ErrorNoStateFolder = 0x20000004;

// The outcome of one system call, with the error code read right after it failed.
struct CallResult {
    bool ok = true;
    ErrorCode error = 0;

    static CallResult Success() { return {}; }
    static CallResult Failure(ErrorCode code) { return {false, code}; }
    explicit operator bool() const { return ok; }
};

// The system's own text for an error code, untrimmed; empty when it has none.
std::u16string ErrorMessage(ErrorCode code);

}  // namespace kalvon::platform
