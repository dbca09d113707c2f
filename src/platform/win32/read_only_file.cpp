/*
 * Opens an existing disk file for reading and reads byte ranges from it at given offsets.
 * ReadOnlyOpener::Open closes the target ReadOnlyFile first, then hands it the handle and the size
 * read at open. ReadOnlyFile owns that handle and closes it on Close, on destruction and before a
 * move-assignment; a move leaves the source with no handle.
 */
#include "platform/read_only_file.h"

#include <windows.h>

#include <string>
#include <utility>

namespace kalvon::platform {

namespace {
HANDLE AsHandle(FileHandle h) { return reinterpret_cast<HANDLE>(h); }
}  // namespace

ReadOnlyFile::~ReadOnlyFile() { Close(); }

ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept
    : handle_(std::exchange(other.handle_, NoFileHandle)), size_(other.size_) {}

ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& other) noexcept {
    if (this != &other) {
        Close();
        handle_ = std::exchange(other.handle_, NoFileHandle);
        size_ = other.size_;
    }
    return *this;
}

void ReadOnlyFile::Close() {
    // Close also zeroes the size, so a closed or never-opened file reports size 0.
    if (handle_ != NoFileHandle) ::CloseHandle(AsHandle(handle_));
    handle_ = NoFileHandle;
    size_ = 0;
}

CallResult ReadOnlyFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t length) const {
    auto* out = static_cast<unsigned char*>(buffer);
    while (length > 0) {
        // A synchronous handle reads at the offset an OVERLAPPED gives.
        OVERLAPPED at{};
        // Each read names its own offset, so reads never depend on the handle's file pointer.
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        // ReadFile takes a DWORD count, so each call asks for at most 0x40000000 bytes; a 3 GiB
        // range takes at least three calls.
        const DWORD ask = length > 0x40000000 ? 0x40000000 : static_cast<DWORD>(length);
        DWORD n = 0;
        if (!::ReadFile(AsHandle(handle_), out, ask, &n, &at)) {
            return CallResult::Failure(::GetLastError());
        }
        // Without this check, a zero-byte read before the range is filled would loop forever.
        if (n == 0) return CallResult::Failure(ERROR_HANDLE_EOF);  // shorter than it was
        out += n;
        offset += n;
        length -= n;
    }
    return CallResult::Success();
}

ReadOnlyOpener::ReadOnlyOpener() = default;

ReadOnlyOpener::Result ReadOnlyOpener::Open(std::u16string_view name, ReadOnlyFile& file) const {
    file.Close();
    const std::wstring wide(name.begin(), name.end());
    // Sharing write and delete lets other programs keep changing or removing the file while it is
    // open here.
    const HANDLE h = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {Outcome::Failed, ::GetLastError()};
    // A pipe, console or other device reads without end or waits for a writer.
    LARGE_INTEGER size{};
    // Only a disk file keeps the handle; any other type is closed and reported as NotRegularFile.
    if (::GetFileType(h) != FILE_TYPE_DISK) {
        ::CloseHandle(h);
        return {Outcome::NotRegularFile, 0};
    }
    if (!::GetFileSizeEx(h, &size)) {
        const DWORD error = ::GetLastError();
        ::CloseHandle(h);
        return {Outcome::Failed, error};
    }
    file.handle_ = reinterpret_cast<FileHandle>(h);
    file.size_ = static_cast<std::uint64_t>(size.QuadPart);
    return {};
}

}  // namespace kalvon::platform
