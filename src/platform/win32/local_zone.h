#pragma once

#include <windows.h>

#include "platform/call_result.h"
#include "platform/file_time.h"

namespace kalvon::platform {

// The system's time zone, for turning UTC file times into local ones and back by the rules
// in force at each date, as Explorer shows file times: the dynamic zone (the rules of each
// year) where the system has the calls for it, else the zone's one set of rules. Reading it
// costs a registry look-up; a pass reads it once and converts every date with it.
class LocalZone {
public:
    // Takes the zone in force now.
    CallResult Read();

    CallResult ToLocal(FileTime utc, FileTime& local) const;
    // A local time that occurs twice is its first occurrence; one that the clock skips (set
    // forward past it) is the instant the clock shows as far after the change.
    CallResult ToUtc(FileTime local, FileTime& utc) const;

private:
    // The zone's offset at an instant, in seconds east of UTC; false when the system cannot
    // convert it.
    bool OffsetAt(std::int64_t seconds, std::int64_t& offset) const;
    // Windows' own answer for a local time, as an offset; false when it has none.
    bool ProposedOffset(FileTime local, std::int64_t& offset) const;

    bool dynamic_ = false;
    DYNAMIC_TIME_ZONE_INFORMATION zone_{};
    TIME_ZONE_INFORMATION rules_{};
};

}  // namespace kalvon::platform
