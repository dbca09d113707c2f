#pragma once

// Helpers of the command-line tests: a temporary folder of real files whose dates are set
// and read by name with the system's own calls, a fixed local clock offset, and fixed
// locale formats, so every expected text and time is written out in the test.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "core/utf.h"
#include "dates/datetime.h"
#include "dates/format_settings.h"
#include "support/local_zone.h"
#include "support/locale_formats_guard.h"
#include "support/temp_folder.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#endif

namespace kalvon::clitest {

namespace fs = std::filesystem;

inline constexpr std::int64_t TicksPerSecond = 10000000;
inline constexpr std::int64_t TicksFrom1601To1970 = 116444736000000000LL;

// A fresh folder under the system's temporary folder, made the current directory for the
// folder's life (the list names files relative to it), removed with all it holds.
class TempFolder {
public:
    TempFolder() : current_(folder_.Path()) {}

    const fs::path& Path() const { return folder_.Path(); }

    // Writes `bytes` to the file `name` (relative to the folder) and returns its path.
    fs::path Write(const std::string& name, std::string_view bytes = {}) const {
        return testing::ToPath(folder_.Write(Utf8ToUtf16(name), bytes));
    }

private:
    testing::TempFolder folder_;
    testing::ScopedCurrentDirectory current_;  // left before the folder is removed
};

struct FileTimes {
    std::int64_t lastAccess = 0;  // 100-ns ticks since 1601 UTC
    std::int64_t lastWrite = 0;
};

#ifdef _WIN32
inline std::int64_t Ticks(const FILETIME& t) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) |
                                     t.dwLowDateTime);
}

inline FileTimes ReadTimes(const fs::path& p) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    EXPECT_TRUE(::GetFileAttributesExW(p.wstring().c_str(), GetFileExInfoStandard, &data));
    return {Ticks(data.ftLastAccessTime), Ticks(data.ftLastWriteTime)};
}

inline void SetTimes(const fs::path& p, std::int64_t access, std::int64_t write) {
    const HANDLE h = ::CreateFileW(p.wstring().c_str(), FILE_WRITE_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                   nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    const FILETIME a{static_cast<DWORD>(access), static_cast<DWORD>(access >> 32)};
    const FILETIME w{static_cast<DWORD>(write), static_cast<DWORD>(write >> 32)};
    EXPECT_TRUE(::SetFileTime(h, nullptr, &a, &w));
    ::CloseHandle(h);
}

// Windows takes the zone the program starts in; the Windows tests run in Europe/Berlin
// (see support/local_zone.h), one hour east of UTC in winter. The dates these tests give
// files therefore lie between November and the middle of March.
class FixedLocalOffset {
public:
    FixedLocalOffset() { testing::ExpectBerlinZone(); }
    std::int64_t Ticks() const { return testing::BerlinWinterOffset * TicksPerSecond; }
};
#else
inline std::int64_t Ticks(const timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * TicksPerSecond + TicksFrom1601To1970 +
           t.tv_nsec / 100;
}

inline FileTimes ReadTimes(const fs::path& p) {
    struct stat st{};
    EXPECT_EQ(::stat(p.c_str(), &st), 0);
    return {Ticks(st.st_atim), Ticks(st.st_mtim)};
}

inline void SetTimes(const fs::path& p, std::int64_t access, std::int64_t write) {
    const auto toTimespec = [](std::int64_t ticks) {
        const std::int64_t unix = ticks - TicksFrom1601To1970;
        return timespec{static_cast<time_t>(unix / TicksPerSecond),
                        static_cast<long>(unix % TicksPerSecond * 100)};
    };
    const timespec times[2] = {toTimespec(access), toTimespec(write)};
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
}

// Two hours east of UTC, all year round: an offset that a run which forgot it would show.
class FixedLocalOffset {
public:
    FixedLocalOffset() {
        if (const char* old = std::getenv("TZ")) old_ = old;
        ::setenv("TZ", "UTC-2", 1);
        ::tzset();
    }
    ~FixedLocalOffset() {
        if (old_) {
            ::setenv("TZ", old_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    FixedLocalOffset(const FixedLocalOffset&) = delete;
    FixedLocalOffset& operator=(const FixedLocalOffset&) = delete;
    std::int64_t Ticks() const { return 2 * 3600 * TicksPerSecond; }

private:
    std::optional<std::string> old_;
};
#endif

// Ticks of a local civil time counted like file times (days from 1601-01-01).
inline std::int64_t LocalTicks(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    // Days from civil (Howard Hinnant), then from 1970 to 1601.
    const int yy = y - (mo <= 2);
    const int era = (yy >= 0 ? yy : yy - 399) / 400;
    const int yoe = yy - era * 400;                                           // [0, 399]
    const int doy = (153 * (mo > 2 ? mo - 3 : mo + 9) + 2) / 5 + d - 1;       // [0, 365]
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;                    // [0, 146096]
    const std::int64_t days = std::int64_t{era} * 146097 + doe - 719468 + 134774;
    return (((days * 24 + h) * 60 + mi) * 60 + s) * TicksPerSecond + std::int64_t{ms} * 10000;
}

// Locale formats with a four-digit year and a 24-hour clock, in place for a test's life.
class FixedLocaleFormats {
public:
    FixedLocaleFormats() {
        LocaleFormats = TFormatSettings{};
        LocaleFormats.ShortDateFormat = u"dd/mm/yyyy";
        LocaleFormats.DateSeparator = u'.';
        LocaleFormats.LongTimeFormat = u"hh:mm:ss";
    }

private:
    testing::LocaleFormatsGuard guard_;  // restores the record when the test ends
};

}  // namespace kalvon::clitest
