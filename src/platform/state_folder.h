#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/call_result.h"

namespace kalvon::platform {

// The folder where the program keeps the journals of its Starts, without the last
// separator: $XDG_STATE_HOME/kalvon-viduv/journal (default ~/.local/state/...) on POSIX,
// %LOCALAPPDATA%\Kalvon Viduv\journal on Windows. Empty when the system names no such
// place (no home, no local application data). It need not exist yet.
std::u16string JournalFolder();

// The separator the folder's names are joined with.
char16_t FolderSeparator();

// Makes the folder and every missing folder above it.
CallResult MakeFolders(std::u16string_view folder);

// A regular file of a folder: its name within the folder and its size in bytes.
struct FolderFile {
    std::u16string name;
    std::uint64_t size = 0;
};

// The regular files of a folder, in no particular order.
CallResult ListFolderFiles(std::u16string_view folder, std::vector<FolderFile>& files);

// Removes a file.
CallResult RemoveFile(std::u16string_view name);

}  // namespace kalvon::platform
