/*
 * Provides the Windows file-system calls for per-user state: a fixed folder under LOCALAPPDATA,
 * its separator, creating a folder chain, listing a folder's plain files with their sizes, and
 * deleting a file. UTF-16 text goes straight to the wide Windows API, and failures come back as a
 * CallResult carrying GetLastError.
 */
#include "platform/state_folder.h"

#include <windows.h>

namespace kalvon::platform {
namespace {

const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

std::u16string Environment(const char16_t* name) {
    const auto* wideName = reinterpret_cast<const wchar_t*>(name);
    // With no buffer, the call returns the size needed including the terminating null; zero means
    // the variable is unset or empty.
    const DWORD size = ::GetEnvironmentVariableW(wideName, nullptr, 0);
    if (size == 0) return {};
    std::u16string value(size, u'\0');
    const DWORD n = ::GetEnvironmentVariableW(wideName, reinterpret_cast<wchar_t*>(value.data()), size);
    // A result of size or more means the value grew between the two calls; the variable is then
    // treated as unset.
    if (n == 0 || n >= size) return {};
    value.resize(n);
    return value;
}

CallResult LastError() { return CallResult::Failure(::GetLastError()); }

}  // namespace

std::u16string JournalFolder() {
    std::u16string folder = Environment(u"LOCALAPPDATA");
    // Without LOCALAPPDATA, no folder is named and the empty name is returned.
    if (folder.empty()) return {};
    while (!folder.empty() && (folder.back() == u'\\' || folder.back() == u'/')) folder.pop_back();
    return folder + u"\\Kalvon Viduv\\journal";
}

char16_t FolderSeparator() { return u'\\'; }

CallResult MakeFolders(std::u16string_view folder) {
    const std::u16string name(folder);
    // Each folder from the drive down; one that exists already is passed.
    for (std::size_t at = 1; at <= name.size(); ++at) {
        // Only separators and the end make a prefix. For C:\a\b the prefixes are C:, C:\a and
        // C:\a\b.
        if (at != name.size() && name[at] != u'\\' && name[at] != u'/') continue;
        const std::u16string part = name.substr(0, at);
        // A bare drive such as C: cannot be created, so it is skipped.
        if (part.size() == 2 && part[1] == u':') continue;
        if (!::CreateDirectoryW(Wide(part), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) return LastError();
    }
    // CreateDirectoryW reports an existing file as already existing, so this check catches a last
    // part that is a file.
    const DWORD attributes = ::GetFileAttributesW(Wide(name));
    if (attributes == INVALID_FILE_ATTRIBUTES) return LastError();
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return CallResult::Failure(ERROR_DIRECTORY);
    return CallResult::Success();
}

CallResult ListFolderFiles(std::u16string_view folder, std::vector<FolderFile>& files) {
    files.clear();
    const std::u16string pattern = std::u16string(folder) + u"\\*";
    WIN32_FIND_DATAW found;
    const HANDLE find = ::FindFirstFileW(Wide(pattern), &found);
    if (find == INVALID_HANDLE_VALUE) {
        // A folder with no matches counts as empty rather than failed.
        if (::GetLastError() == ERROR_FILE_NOT_FOUND) return CallResult::Success();
        return LastError();
    }
    do {
        // Subfolders and reparse points are left out, which also skips the . and .. entries.
        if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) continue;
        files.push_back({std::u16string(reinterpret_cast<const char16_t*>(found.cFileName)),
                         (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow});
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
    return CallResult::Success();
}

CallResult RemoveFile(std::u16string_view name) {
    if (!::DeleteFileW(Wide(std::u16string(name)))) return LastError();
    return CallResult::Success();
}

}  // namespace kalvon::platform
