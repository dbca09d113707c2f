/*
 * Reads a whole regular disk file into a string and refuses devices and files larger than maxSize.
 * The refuse helper closes the handle before each failure, so the handle is closed on every path.
 */
#include "platform/whole_file.h"

#include <windows.h>

#include <utility>

namespace kalvon::platform {

WholeFileRead ReadRegularFile(std::u16string_view name, std::uint64_t maxSize, std::string& content) {
    const std::wstring wide(name.begin(), name.end());
    // Sharing only reading means the open fails while another handle can write, and no writer can
    // open the file until it is closed.
    const HANDLE h = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {WholeFileRead::Outcome::Failed, ::GetLastError(), 0};
    const auto refuse = [h](WholeFileRead result) {
        ::CloseHandle(h);
        return result;
    };
    // A pipe, console or other device reads without end or waits for a writer.
    if (::GetFileType(h) != FILE_TYPE_DISK) return refuse({WholeFileRead::Outcome::NotRegularFile, 0, 0});
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(h, &size)) return refuse({WholeFileRead::Outcome::Failed, ::GetLastError(), 0});
    // The size is checked before any read, so an oversized file costs no reading.
    if (static_cast<std::uint64_t>(size.QuadPart) > maxSize) {
        return refuse({WholeFileRead::Outcome::TooLarge, 0, static_cast<std::uint64_t>(size.QuadPart)});
    }

    std::string data;
    data.reserve(static_cast<std::size_t>(size.QuadPart));
    char chunk[65536];
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(h, chunk, sizeof chunk, &n, nullptr)) {
            return refuse({WholeFileRead::Outcome::Failed, ::GetLastError(), 0});
        }
        if (n == 0) break;
        // The file grew while it was read.
        if (data.size() + n > maxSize) return refuse({WholeFileRead::Outcome::TooLarge, 0, data.size() + n});
        data.append(chunk, n);
    }
    ::CloseHandle(h);
    // Content is replaced only on success; every failure leaves it as it was.
    content = std::move(data);
    return {};
}

}  // namespace kalvon::platform
