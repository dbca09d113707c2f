/*
 * Finds the journal folder from XDG_STATE_HOME or HOME, and creates, lists and removes entries by
 * name. Each call encodes its UTF-16 name in the locale's character set and fails early when that
 * is not possible; names read back come through DecodeSystemName.
 */
#include "platform/state_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/posix/name_bytes.h"

namespace kalvon::platform {

std::u16string JournalFolder() {
    // A relative XDG_STATE_HOME is invalid and ignored, as the base directory rules say.
    const char* state = std::getenv("XDG_STATE_HOME");
    std::string folder;
    if (state != nullptr && state[0] == '/') {
        folder = state;
    } else {
        const char* home = std::getenv("HOME");
        // Without an absolute HOME either, the folder is empty.
        if (home == nullptr || home[0] != '/') return {};
        folder = std::string(home) + "/.local/state";
    }
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return DecodeSystemName(folder + "/kalvon-viduv/journal");
}

char16_t FolderSeparator() { return u'/'; }

CallResult MakeFolders(std::u16string_view folder) {
    std::string bytes;
    if (const CallResult r = EncodeName(folder, LocaleCharset(), bytes); !r) return r;
    // Each folder from the root down; one that exists already is passed.
    for (std::size_t at = 1; at <= bytes.size(); ++at) {
        if (at != bytes.size() && bytes[at] != '/') continue;
        const std::string part = bytes.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return CallResult::Failure(static_cast<ErrorCode>(errno));
    }
    struct stat st {};
    // An existing entry passes mkdir with EEXIST, so the end is checked to be a folder; a plain
    // file there gives ENOTDIR.
    if (::stat(bytes.c_str(), &st) != 0) return CallResult::Failure(static_cast<ErrorCode>(errno));
    if (!S_ISDIR(st.st_mode)) return CallResult::Failure(ENOTDIR);
    return CallResult::Success();
}

CallResult ListFolderFiles(std::u16string_view folder, std::vector<FolderFile>& files) {
    files.clear();
    std::string bytes;
    if (const CallResult r = EncodeName(folder, LocaleCharset(), bytes); !r) return r;
    DIR* dir = ::opendir(bytes.c_str());
    if (dir == nullptr) return CallResult::Failure(static_cast<ErrorCode>(errno));
    while (const dirent* entry = ::readdir(dir)) {
        struct stat st {};
        // Links are not followed, so a link is skipped like any other non-regular entry, including
        // . and ..; entries fstatat cannot read are skipped too.
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        files.push_back({DecodeSystemName(entry->d_name), static_cast<std::uint64_t>(st.st_size)});
    }
    ::closedir(dir);
    return CallResult::Success();
}

CallResult RemoveFile(std::u16string_view name) {
    std::string bytes;
    if (const CallResult r = EncodeName(name, LocaleCharset(), bytes); !r) return r;
    if (::unlink(bytes.c_str()) != 0) return CallResult::Failure(static_cast<ErrorCode>(errno));
    return CallResult::Success();
}

}  // namespace kalvon::platform
