#pragma once

#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/file_time.h"

namespace kalvon {

// One name's last-write time as FileSystem::ReadLastWriteTime reads it.
struct LastWriteRead {
    platform::FileSystem::TimeRead read;
    platform::FileTime lastWrite = 0;
};

// The last-write times of many names, by position. Where the file system can share its
// pass with another thread (FileSystem::ForAnotherThread), the second half is read there
// meanwhile: each read is a system call that costs more than all else a load does with a
// name, and two processors make them side by side.
std::vector<LastWriteRead> ReadLastWriteTimes(const std::vector<std::u16string>& names,
                                              platform::FileSystem& files);

}  // namespace kalvon
