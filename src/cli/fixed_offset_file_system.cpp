#include "cli/fixed_offset_file_system.h"

#include <limits>

namespace kalvon::cli {
namespace {

using platform::CallResult;
using platform::FileTime;

// Offsets stay within a day; times this far from the ends of the file-time range cannot
// leave it by a shift. Nearer the ends the system itself decides, with its own errors.
constexpr std::int64_t Margin = 2LL * 86400 * 10000000;
constexpr std::int64_t MaxTime = std::numeric_limits<std::int64_t>::max();
// 2000-01-01 00:00:00 UTC: any time gives the offset in force now.
constexpr FileTime Probe = 125911584000000000ULL;

bool WellInside(FileTime time) {
    return time >= static_cast<FileTime>(Margin) && time <= static_cast<FileTime>(MaxTime - Margin);
}

}  // namespace

std::optional<std::int64_t> FixedOffsetFileSystem::Offset() {
    if (!asked_) {
        asked_ = true;
        FileTime local = 0;
        if (system_.FileTimeToLocal(Probe, local)) {
            offset_ = static_cast<std::int64_t>(local) - static_cast<std::int64_t>(Probe);
        }
    }
    return offset_;
}

CallResult FixedOffsetFileSystem::FileTimeToLocal(FileTime utc, FileTime& local) {
    const std::optional<std::int64_t> offset = Offset();
    if (!offset || !WellInside(utc)) return system_.FileTimeToLocal(utc, local);
    local = static_cast<FileTime>(static_cast<std::int64_t>(utc) + *offset);
    return CallResult::Success();
}

CallResult FixedOffsetFileSystem::LocalToFileTime(FileTime local, FileTime& utc) {
    const std::optional<std::int64_t> offset = Offset();
    if (!offset || !WellInside(local)) return system_.LocalToFileTime(local, utc);
    utc = static_cast<FileTime>(static_cast<std::int64_t>(local) - *offset);
    return CallResult::Success();
}

}  // namespace kalvon::cli
