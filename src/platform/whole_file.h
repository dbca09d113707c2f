#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/call_result.h"

namespace kalvon::platform {

// The outcome of reading a file whole, with what a message about it needs.
struct WholeFileRead {
    enum class Outcome {
        Read,
        Failed,          // a system call failed: `error`
        NotRegularFile,  // a pipe, socket or device: nothing was read from it
        TooLarge,        // more than the limit: `size` bytes (at least), nothing kept
    };
    Outcome outcome = Outcome::Read;
    ErrorCode error = 0;
    std::uint64_t size = 0;

    explicit operator bool() const { return outcome == Outcome::Read; }
};

// The whole content of a regular file of at most `maxSize` bytes, opened once for reading
// with others allowed to read only. The file is opened without waiting (a FIFO would wait
// for a writer) and its kind and size are checked before anything is read, so a pipe or
// a device never blocks the caller and a huge file is not read to find out.
WholeFileRead ReadRegularFile(std::u16string_view name, std::uint64_t maxSize, std::string& content);

}  // namespace kalvon::platform
