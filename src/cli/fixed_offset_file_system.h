#pragma once

#include <cstdint>
#include <optional>

#include "platform/file_system.h"

namespace kalvon::cli {

// The system's file calls with the local clock offset asked for once per run. The system
// asks the C library at every conversion, which with TZ unset reads /etc/localtime every
// time; a run of kalvon-cli is one pass, and one offset serves all of it. Every date read
// and written in the run then uses the same offset, even if it changes meanwhile.
class FixedOffsetFileSystem final : public platform::FileSystem {
public:
    explicit FixedOffsetFileSystem(platform::FileSystem& system) : system_(system) {}

    platform::CallResult Open(std::u16string_view name, platform::OpenMode mode,
                              platform::FileHandle& handle) override {
        return system_.Open(name, mode, handle);
    }
    void Close(platform::FileHandle handle) override { system_.Close(handle); }
    platform::CallResult GetTimes(platform::FileHandle handle, platform::FileTime* creation,
                                  platform::FileTime* lastAccess,
                                  platform::FileTime* lastWrite) override {
        return system_.GetTimes(handle, creation, lastAccess, lastWrite);
    }
    platform::CallResult SetTimes(platform::FileHandle handle, const platform::FileTime* creation,
                                  const platform::FileTime* lastAccess,
                                  const platform::FileTime* lastWrite) override {
        return system_.SetTimes(handle, creation, lastAccess, lastWrite);
    }
    platform::CallResult FileTimeToLocal(platform::FileTime utc, platform::FileTime& local) override;
    platform::CallResult LocalToFileTime(platform::FileTime local, platform::FileTime& utc) override;
    platform::CallResult FileTimeToCalendar(platform::FileTime time, SystemTime& calendar) override {
        return system_.FileTimeToCalendar(time, calendar);
    }
    platform::CallResult CalendarToFileTime(const SystemTime& calendar,
                                            platform::FileTime& time) override {
        return system_.CalendarToFileTime(calendar, time);
    }
    bool FindLastWriteTime(std::u16string_view name, platform::FileTime& lastWrite) override {
        return system_.FindLastWriteTime(name, lastWrite);
    }

private:
    // The offset in 100-ns ticks, local minus UTC; none when the system could not give it.
    std::optional<std::int64_t> Offset();

    platform::FileSystem& system_;
    bool asked_ = false;
    std::optional<std::int64_t> offset_;
};

}  // namespace kalvon::cli
