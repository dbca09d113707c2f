#include "platform/file_system.h"

#include <windows.h>

#include <climits>
#include <cwchar>

#include "platform/ansi_text.h"
#include "platform/call_result.h"
#include "platform/case_folding.h"
#include "platform/file_time.h"
#include "platform/process.h"
#include "platform/whole_file.h"
#include "platform/win32/local_zone.h"

namespace kalvon::platform {
namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide characters are UTF-16 code units");

// Windows wants NUL-terminated names; a view has no terminator, so every call copies.
std::wstring Wide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

std::u16string FromWide(const wchar_t* text, std::size_t length) {
    return std::u16string(reinterpret_cast<const char16_t*>(text), length);
}

CallResult LastError() { return CallResult::Failure(::GetLastError()); }

FILETIME ToFiletime(FileTime t) {
    return FILETIME{static_cast<DWORD>(t & 0xFFFFFFFFu), static_cast<DWORD>(t >> 32)};
}

FileTime FromFiletime(const FILETIME& t) {
    return (static_cast<FileTime>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

HANDLE ToHandle(FileHandle handle) { return reinterpret_cast<HANDLE>(handle); }

// A name can lead to a device (NUL, COM1, \\.\Tape0) or a pipe; no times are written
// through such a handle. Devices and pipes give no file information, so GetFileType is
// asked only where that fails: Wine answers it from the volume in a way that sets the
// file's access time to now.
bool IsFileOnDisk(HANDLE h) {
    BY_HANDLE_FILE_INFORMATION info{};
    return ::GetFileInformationByHandle(h, &info) || ::GetFileType(h) == FILE_TYPE_DISK;
}

class Win32FileSystem final : public FileSystem {
public:
    CallResult Open(std::u16string_view name, OpenMode mode, FileHandle& handle) override {
        DWORD access = GENERIC_WRITE;
        DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
        switch (mode) {
            case OpenMode::ReadShared:
                access = GENERIC_READ;
                break;
            case OpenMode::WriteShared:
                // Start reads on this handle the times it replaces and what the file system
                // kept; reading attributes is not subject to sharing.
                access = GENERIC_WRITE | FILE_READ_ATTRIBUTES;
                break;
            case OpenMode::WriteExclusive:
                // GENERIC_WRITE alone does not grant reading the times back; the right to
                // read attributes is not subject to sharing, so the exclusive open stays.
                access = GENERIC_WRITE | FILE_READ_ATTRIBUTES;
                share = 0;
                break;
        }
        const HANDLE h = ::CreateFileW(Wide(name).c_str(), access, share, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) return LastError();
        if (mode != OpenMode::ReadShared && !IsFileOnDisk(h)) {
            ::CloseHandle(h);
            return CallResult::Failure(ErrorNotAFile);
        }
        handle = reinterpret_cast<FileHandle>(h);
        return CallResult::Success();
    }

    CallResult ExactFullName(std::u16string_view name, std::u16string& exact) override {
        exact = FullPathName(name);
        return CallResult::Success();
    }

    // One call gives the identity and all three times.
    CallResult GetIdentityAndTimes(FileHandle handle, FileIdentity& identity, ExactTime* creation,
                                   ExactTime* lastAccess, ExactTime* lastWrite) override {
        BY_HANDLE_FILE_INFORMATION info{};
        if (!::GetFileInformationByHandle(ToHandle(handle), &info)) return LastError();
        identity = {info.dwVolumeSerialNumber,
                    (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
        if (creation) *creation = {FromFiletime(info.ftCreationTime), 0};
        if (lastAccess) *lastAccess = {FromFiletime(info.ftLastAccessTime), 0};
        if (lastWrite) *lastWrite = {FromFiletime(info.ftLastWriteTime), 0};
        return CallResult::Success();
    }

    // Reading a date needs no handle: GetFileAttributesExW gives the last-write time by
    // name, without the open that costs most of the time per file (and wakes the scanners
    // that watch opens). The name is passed as the open takes it, long-path prefix and all.
    // Only a plain file with a time is read so: a failure, a directory, a link or a device
    // (which has no time) goes through the open and its GetFileTime, so those keep exactly
    // the open's reports and a link its target's time.
    TimeRead ReadLastWriteTime(std::u16string_view name, FileTime& lastWrite) override {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (::GetFileAttributesExW(Wide(name).c_str(), GetFileExInfoStandard, &data) &&
            (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0 &&
            (data.ftLastWriteTime.dwLowDateTime | data.ftLastWriteTime.dwHighDateTime) != 0) {
            lastWrite = FromFiletime(data.ftLastWriteTime);
            return {};
        }
        return FileSystem::ReadLastWriteTime(name, lastWrite);
    }

    void Close(FileHandle handle) override { ::CloseHandle(ToHandle(handle)); }

    CallResult GetTimes(FileHandle handle, FileTime* creation, FileTime* lastAccess,
                        FileTime* lastWrite) override {
        FILETIME c{};
        FILETIME a{};
        FILETIME w{};
        if (!::GetFileTime(ToHandle(handle), creation ? &c : nullptr, lastAccess ? &a : nullptr,
                           lastWrite ? &w : nullptr)) {
            return LastError();
        }
        if (creation) *creation = FromFiletime(c);
        if (lastAccess) *lastAccess = FromFiletime(a);
        if (lastWrite) *lastWrite = FromFiletime(w);
        return CallResult::Success();
    }

    CallResult SetTimes(FileHandle handle, const FileTime* creation, const FileTime* lastAccess,
                        const FileTime* lastWrite) override {
        const FILETIME c = ToFiletime(creation ? *creation : 0);
        const FILETIME a = ToFiletime(lastAccess ? *lastAccess : 0);
        const FILETIME w = ToFiletime(lastWrite ? *lastWrite : 0);
        if (!::SetFileTime(ToHandle(handle), creation ? &c : nullptr, lastAccess ? &a : nullptr,
                           lastWrite ? &w : nullptr)) {
            return LastError();
        }
        return CallResult::Success();
    }

    CallResult CreateNewFile(std::u16string_view name, FileHandle& handle) override {
        // CREATE_NEW refuses any existing name, so nothing is overwritten; others may read.
        // FlushFileBuffers asks for GENERIC_WRITE; the writes follow one another from the start.
        const HANDLE h = ::CreateFileW(Wide(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                       CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) return LastError();
        handle = reinterpret_cast<FileHandle>(h);
        return CallResult::Success();
    }

    CallResult AppendToFile(FileHandle handle, std::string_view bytes) override {
        while (!bytes.empty()) {
            const DWORD chunk = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
            DWORD written = 0;
            if (!::WriteFile(ToHandle(handle), bytes.data(), chunk, &written, nullptr)) return LastError();
            if (written == 0) return CallResult::Failure(ERROR_WRITE_FAULT);
            bytes.remove_prefix(written);
        }
        return CallResult::Success();
    }

    CallResult FlushToDisk(FileHandle handle) override {
        if (!::FlushFileBuffers(ToHandle(handle))) return LastError();
        return CallResult::Success();
    }

    // Both directions by the zone's rules for the date itself, as Explorer shows file times.
    CallResult FileTimeToLocal(FileTime utc, FileTime& local) override {
        LocalZone now;
        const LocalZone* zone = nullptr;
        if (const CallResult r = Zone(now, zone); !r) return r;
        return zone->ToLocal(utc, local);
    }

    CallResult LocalToFileTime(FileTime local, FileTime& utc) override {
        LocalZone now;
        const LocalZone* zone = nullptr;
        if (const CallResult r = Zone(now, zone); !r) return r;
        return zone->ToUtc(local, utc);
    }

    // Reading the zone asks the registry: a pass reads it once.
    void BeginPass() override {
        if (passDepth_++ == 0) passZoneRead_ = passZone_.Read();
    }
    void EndPass() override {
        if (passDepth_ > 0) --passDepth_;
    }

    CallResult FileTimeToCalendar(FileTime time, SystemTime& calendar) override {
        const FILETIME in = ToFiletime(time);
        SYSTEMTIME st{};
        if (!::FileTimeToSystemTime(&in, &st)) return LastError();
        calendar = SystemTime{st.wYear, st.wMonth, st.wDayOfWeek, st.wDay,
                              st.wHour, st.wMinute, st.wSecond, st.wMilliseconds};
        return CallResult::Success();
    }

    CallResult CalendarToFileTime(const SystemTime& c, FileTime& time) override {
        const SYSTEMTIME st{c.wYear, c.wMonth, c.wDayOfWeek, c.wDay,
                            c.wHour, c.wMinute, c.wSecond, c.wMilliseconds};
        FILETIME out{};
        if (!::SystemTimeToFileTime(&st, &out)) return LastError();
        time = FromFiletime(out);
        return CallResult::Success();
    }

    bool FindLastWriteTime(std::u16string_view name, FileTime& lastWrite) override {
        WIN32_FIND_DATAW data{};
        const HANDLE find = ::FindFirstFileW(Wide(name).c_str(), &data);
        if (find == INVALID_HANDLE_VALUE) return false;
        ::FindClose(find);
        lastWrite = FromFiletime(data.ftLastWriteTime);
        return true;
    }

private:
    // The zone of the pass in progress; outside a pass, the zone in force now, read into `now`.
    CallResult Zone(LocalZone& now, const LocalZone*& zone) const {
        if (passDepth_ > 0) {
            zone = &passZone_;
            return passZoneRead_;
        }
        zone = &now;
        return now.Read();
    }

    int passDepth_ = 0;
    LocalZone passZone_;
    CallResult passZoneRead_;
};

}  // namespace

SystemCommandLine ReadSystemCommandLine() {
    SystemCommandLine result;
    const wchar_t* line = ::GetCommandLineW();
    if (line != nullptr) result.line = FromWide(line, std::wcslen(line));
    return result;
}

std::u16string ModuleFileName() {
    wchar_t buffer[MAX_PATH + 1] = {};
    const DWORD n = ::GetModuleFileNameW(nullptr, buffer, MAX_PATH + 1);
    if (n == 0) return {};
    return FromWide(buffer, ::wcsnlen(buffer, n));
}

std::u16string CurrentDirectory() {
    wchar_t buffer[MAX_PATH + 1] = {};
    const DWORD n = ::GetCurrentDirectoryW(MAX_PATH + 1, buffer);
    if (n == 0 || n > MAX_PATH) return {};
    return FromWide(buffer, n);
}

std::u16string FullPathName(std::u16string_view name) {
    const std::wstring wide = Wide(name);
    const DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0) return std::u16string(name);
    std::wstring buffer(size, L'\0');
    const DWORD n = ::GetFullPathNameW(wide.c_str(), size, buffer.data(), nullptr);
    if (n == 0 || n >= size) return std::u16string(name);
    return FromWide(buffer.data(), n);
}

bool FileIsPresent(std::u16string_view path) {
    const std::wstring name = Wide(path);
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
            error == ERROR_INVALID_NAME) {
            return false;
        }
        // Locked or otherwise unreadable: the directory entry still says what it is.
        WIN32_FIND_DATAW data{};
        const HANDLE find = ::FindFirstFileW(name.c_str(), &data);
        if (find == INVALID_HANDLE_VALUE) return false;
        ::FindClose(find);
        return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
    // A link to a file exists when its target can be opened, or is only held by another.
    const HANDLE h = ::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        ::CloseHandle(h);
        return true;
    }
    return ::GetLastError() == ERROR_SHARING_VIOLATION;
}

CallResult ReadWholeFile(std::u16string_view name, std::string& content) {
    // MultiByteToWideChar counts in int; a file this large is no list.
    const WholeFileRead read = ReadRegularFile(name, INT_MAX, content);
    switch (read.outcome) {
        case WholeFileRead::Outcome::Read: return CallResult::Success();
        case WholeFileRead::Outcome::Failed: return CallResult::Failure(read.error);
        case WholeFileRead::Outcome::NotRegularFile: return CallResult::Failure(ERROR_BAD_FILE_TYPE);
        case WholeFileRead::Outcome::TooLarge: break;
    }
    return CallResult::Failure(ERROR_FILE_TOO_LARGE);
}

std::u16string DecodeAnsi(std::string_view bytes) {
    if (bytes.empty()) return {};
    const int length = static_cast<int>(bytes.size());
    const int size = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, nullptr, 0);
    if (size <= 0) return {};
    std::wstring buffer(static_cast<std::size_t>(size), L'\0');
    const int n = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, buffer.data(), size);
    return FromWide(buffer.data(), static_cast<std::size_t>(n > 0 ? n : 0));
}

std::u16string ErrorMessage(ErrorCode code) {
    if (code == ErrorNotAFile) return u"It is a pipe, socket or device, not a file";
    if (code == ErrorNoStateFolder) return u"LOCALAPPDATA names no folder for it";
    wchar_t* text = nullptr;
    const DWORD n = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
            FORMAT_MESSAGE_ARGUMENT_ARRAY,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::u16string result;
    if (n != 0 && text != nullptr) result = FromWide(text, n);
    if (text != nullptr) ::LocalFree(text);
    return result;
}

bool SameTextIgnoringCase(std::u16string_view a, std::u16string_view b) {
    const std::wstring left = Wide(a);
    const std::wstring right = Wide(b);
    return ::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, left.c_str(),
                            static_cast<int>(left.size()), right.c_str(),
                            static_cast<int>(right.size())) == CSTR_EQUAL;
}

// CharLowerBuffW maps with LCMapStringW in the user's locale, without linguistic casing;
// called directly, kalvon-cli needs no user32.dll, whose start costs a run under Wine more
// than reading 5,000 dates.
std::u16string LowerCaseName(std::u16string_view name) {
    std::wstring buffer = Wide(name);
    const int size = static_cast<int>(buffer.size());
    if (size > 0) ::LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_LOWERCASE, buffer.data(), size, buffer.data(), size);
    return FromWide(buffer.data(), buffer.size());
}

bool CanSetCreationTime() { return true; }

bool IsOutOfHandles(ErrorCode code) { return code == ERROR_TOO_MANY_OPEN_FILES; }

FileSystem& SystemFileSystem() {
    static Win32FileSystem system;
    return system;
}

}  // namespace kalvon::platform
