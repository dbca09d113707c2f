#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/call_result.h"
#include "platform/file_system.h"

namespace kalvon::platform {

// A regular file open for reading at any offset, for readers that take a few blocks of a
// large file: each read asks the system for exactly what it is given to fill, no more.
// Others may read, write and delete the file meanwhile. Closed when destroyed.
class ReadOnlyFile {
public:
    ReadOnlyFile() = default;
    ~ReadOnlyFile();
    ReadOnlyFile(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile& operator=(ReadOnlyFile&& other) noexcept;
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool IsOpen() const { return handle_ != NoFileHandle; }
    // The size when it was opened.
    std::uint64_t Size() const { return size_; }
    // Fills `length` bytes from `offset`; a failure when the file has fewer (it shrank).
    CallResult ReadAt(std::uint64_t offset, void* buffer, std::size_t length) const;
    void Close();

private:
    friend class ReadOnlyOpener;
    FileHandle handle_ = NoFileHandle;
    std::uint64_t size_ = 0;
};

// Opens files for reading. Made once for many files: on POSIX it takes the locale's
// character set for the names when it is made, which costs more than the opens.
class ReadOnlyOpener {
public:
    ReadOnlyOpener();

    enum class Outcome {
        Opened,
        Failed,          // a system call failed: `error`
        NotRegularFile,  // a directory, pipe, socket or device: not read (it could block or act)
    };
    struct Result {
        Outcome outcome = Outcome::Opened;
        ErrorCode error = 0;
        explicit operator bool() const { return outcome == Outcome::Opened; }
    };
    // `file` is closed first, and open afterwards only when the result says so.
    Result Open(std::u16string_view name, ReadOnlyFile& file) const;

private:
    std::string charset_;  // POSIX only
};

}  // namespace kalvon::platform
