#pragma once

#include <array>

#include "files/start_record.h"
#include "platform/call_result.h"
#include "platform/file_system.h"
#include "platform/file_time.h"

namespace kalvon {

// The values of the timestamps an entry writes, by Timestamp; the others are left alone.
using WrittenTimes = std::array<platform::ExactTime, 3>;

// Reads the timestamps `entry` writes from an open file, and with `identity` the file's
// identity in the same look: Start before and after it writes, and the undo before and
// after it gives them back.
platform::CallResult ReadWrittenTimes(platform::FileSystem& files, platform::FileHandle handle,
                                      const StartRecordEntry& entry, WrittenTimes& times,
                                      platform::FileIdentity* identity = nullptr);

}  // namespace kalvon
