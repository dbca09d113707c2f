/*
 * Creates a temporary file that only the current user can open, writes the given bytes into it and
 * returns its path. The user's SID from the process token builds a protected descriptor, a seeded
 * generator names the candidates in the temporary folder, and CREATE_NEW decides which candidate
 * is free. A file that was created but could not be written or closed is deleted again, and
 * RemoveFile deletes a path later.
 */
#include "platform/private_file.h"

#include <windows.h>

#include <sddl.h>

#include <memory>
#include <vector>

namespace kalvon::platform {
namespace {

const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

CallResult LastError() { return CallResult::Failure(::GetLastError()); }

struct LocalFreeDeleter {
    void operator()(void* p) const { ::LocalFree(p); }
};

// A security descriptor whose only entry gives the current user full access, and which
// takes nothing from the folder: "D:P(A;;FA;;;<the user's SID>)".
CallResult OwnerOnlyDescriptor(std::unique_ptr<void, LocalFreeDeleter>& descriptor) {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return LastError();
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> user(size == 0 ? 1 : size);
    const BOOL read = ::GetTokenInformation(token, TokenUser, user.data(), size, &size);
    // The error is taken before CloseHandle, which could overwrite it.
    const DWORD readError = ::GetLastError();
    ::CloseHandle(token);
    if (!read) return CallResult::Failure(readError);

    wchar_t* sid = nullptr;
    if (!::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &sid)) return LastError();
    const std::wstring sddl = L"D:P(A;;FA;;;" + std::wstring(sid) + L")";
    ::LocalFree(sid);

    PSECURITY_DESCRIPTOR made = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &made, nullptr)) {
        return LastError();
    }
    descriptor.reset(made);
    return CallResult::Success();
}

std::u16string TemporaryFolder() {
    std::u16string buffer(MAX_PATH + 1, u'\0');
    const DWORD n = ::GetTempPathW(static_cast<DWORD>(buffer.size()), reinterpret_cast<wchar_t*>(buffer.data()));
    // An n above the buffer size is the room GetTempPathW would need, so a longer folder gives an
    // empty result and the caller fails.
    if (n == 0 || n > buffer.size()) return {};
    buffer.resize(n);
    return buffer;
}

std::u16string Hex(unsigned long long value) {
    std::u16string text;
    // Twelve hex digits, least significant first: 0x1A gives a1 followed by ten zeros.
    for (int i = 0; i < 12; ++i, value >>= 4) text += u"0123456789abcdef"[value & 15];
    return text;
}

}  // namespace

CallResult CreatePrivateFile(std::string_view prefix, std::string_view content, NativeName& path) {
    const std::u16string folder = TemporaryFolder();
    // When a later step fails, path is left holding the folder, not a file name.
    path = folder;
    if (folder.empty()) return LastError();

    std::unique_ptr<void, LocalFreeDeleter> descriptor;
    if (CallResult made = OwnerOnlyDescriptor(descriptor); !made) return made;
    SECURITY_ATTRIBUTES security{sizeof(security), descriptor.get(), FALSE};

    // CREATE_NEW refuses a name that is taken, so a clash only costs another try.
    LARGE_INTEGER counter{};
    ::QueryPerformanceCounter(&counter);
    // Mixing in the process id makes it less likely that two processes reading the same counter
    // value draw the same names.
    unsigned long long seed = static_cast<unsigned long long>(counter.QuadPart) ^
                              (static_cast<unsigned long long>(::GetCurrentProcessId()) << 40);
    for (int attempt = 0; attempt < 100; ++attempt) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        // The top 48 bits of the state give the twelve digits, because the low bits of a linear
        // congruential step repeat soonest.
        const std::u16string name = folder + std::u16string(prefix.begin(), prefix.end()) + Hex(seed >> 16) + u".txt";
        HANDLE file = ::CreateFileW(Wide(name), GENERIC_WRITE, 0, &security, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
            return CallResult::Failure(error);
        }
        CallResult result = CallResult::Success();
        while (!content.empty() && result) {
            DWORD written = 0;
            // Each write is capped at 0x40000000 bytes so the count fits a DWORD, and the next
            // write starts after what was written.
            const DWORD chunk = content.size() > 0x40000000u ? 0x40000000u : static_cast<DWORD>(content.size());
            if (!::WriteFile(file, content.data(), chunk, &written, nullptr)) result = LastError();
            content.remove_prefix(written);
        }
        // A close failure is recorded only when the writes succeeded, so the first error is the
        // one returned.
        if (!::CloseHandle(file) && result) result = LastError();
        if (!result) {
            ::DeleteFileW(Wide(name));
            return result;
        }
        path = name;
        return result;
    }
    // All hundred candidate names were taken.
    return CallResult::Failure(ERROR_FILE_EXISTS);
}

CallResult RemoveFile(const NativeName& path) {
    if (!::DeleteFileW(Wide(path))) return LastError();
    return CallResult::Success();
}

}  // namespace kalvon::platform
