/*
 * Reads, in one call on an open handle, the timestamps an entry writes, and with them the file's
 * identity when one is asked for.
 */
#include "files/written_times.h"

namespace kalvon {

platform::CallResult ReadWrittenTimes(platform::FileSystem& files, platform::FileHandle handle,
                                      const StartRecordEntry& entry, WrittenTimes& times,
                                      platform::FileIdentity* identity) {
    const auto slot = [&](Timestamp t) {
        // Only timestamps the entry writes get a place in times; the others are passed as null,
        // and their places are left as they were.
        return entry.Time(t).written ? &times[static_cast<std::size_t>(t)] : nullptr;
    };
    if (identity != nullptr) {
        return files.GetIdentityAndTimes(handle, *identity, slot(Timestamp::Creation),
                                         slot(Timestamp::LastAccess), slot(Timestamp::LastWrite));
    }
    return files.GetExactTimes(handle, slot(Timestamp::Creation), slot(Timestamp::LastAccess),
                               slot(Timestamp::LastWrite));
}

}  // namespace kalvon
