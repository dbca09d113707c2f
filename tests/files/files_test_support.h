#pragma once

// Helpers of the files tests: a temporary folder of real files, a recorder of messages, a
// vector of preview rows, a file system that can put faults in front of the real one, and
// reading times by other calls than the ones under test.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/utf.h"
#include "dates/datetime.h"
#include "dates/preview_rows.h"
#include "files/user_messages.h"
#include "platform/call_result.h"
#include "platform/file_system.h"
#include "platform/file_time.h"
#include "support/file_times.h"
#include "support/local_zone.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kalvon::testing {

namespace fs = std::filesystem;

struct ShownMessage {
    std::u16string text;
    MessageStyle style;
};

class RecordingMessages : public UserMessages {
public:
    void ShowMessageBox(const std::u16string& text, MessageStyle style) override {
        shown.push_back({text, style});
    }
    std::vector<std::u16string> Texts() const {
        std::vector<std::u16string> texts;
        for (const ShownMessage& m : shown) texts.push_back(m.text);
        return texts;
    }
    std::vector<ShownMessage> shown;
};

struct FakeRow {
    TDateTime oldValue = 0;
    std::u16string oldText;
    TDateTime newValue = 0;
    std::u16string newText;
};

class VectorRows : public PreviewRows {
public:
    std::size_t RowCount() const override { return rows.size(); }
    TDateTime OldDateValue(std::size_t r) const override { return rows.at(r).oldValue; }
    std::u16string OldDateText(std::size_t r) const override { return rows.at(r).oldText; }
    void SetOldDate(std::size_t r, TDateTime value, std::u16string text) override {
        EXPECT_GT(depth, 0) << "old dates are set inside a batch update";
        rows.at(r).oldValue = value;
        rows.at(r).oldText = std::move(text);
    }
    TDateTime NewDateValue(std::size_t r) const override { return rows.at(r).newValue; }
    std::u16string NewDateText(std::size_t r) const override { return rows.at(r).newText; }
    void SetNewDate(std::size_t r, TDateTime value, std::u16string text) override {
        rows.at(r).newValue = value;
        rows.at(r).newText = std::move(text);
    }
    void BeginUpdate() override {
        ++depth;
        ++batches;
    }
    void EndUpdate() override { --depth; }

    std::vector<FakeRow> rows;
    int depth = 0;
    int batches = 0;
};

// Forwards to the real file system unless a test puts its own behaviour in; counts the
// handles it opens and closes.
class FaultableFileSystem : public platform::FileSystem {
public:
    using CallResult = platform::CallResult;
    using FileTime = platform::FileTime;

    CallResult Open(std::u16string_view name, platform::OpenMode mode,
                    platform::FileHandle& handle) override {
        return OpenBy(name, mode, handle, [&] { return real_.Open(name, mode, handle); });
    }
    // A name in the exact form: the tests' names are UTF-8, where it is the name itself.
    CallResult OpenExact(std::u16string_view exact, platform::OpenMode mode,
                         platform::FileHandle& handle) override {
        return OpenBy(exact, mode, handle, [&] { return real_.OpenExact(exact, mode, handle); });
    }
    CallResult ExactFullName(std::u16string_view name, std::u16string& exact) override {
        return real_.ExactFullName(name, exact);
    }
    std::u16string NameText(std::u16string_view exact) override { return real_.NameText(exact); }
    void Close(platform::FileHandle handle) override {
        --openHandles;
        handles_.erase(handle);
        real_.Close(handle);
    }
    CallResult GetIdentityAndTimes(platform::FileHandle handle, platform::FileIdentity& identity,
                                   platform::ExactTime* c, platform::ExactTime* a,
                                   platform::ExactTime* w) override {
        ++getExactTimesCalls;
        if (const std::optional<CallResult> fault = ReadFault(handle)) return *fault;
        return real_.GetIdentityAndTimes(handle, identity, c, a, w);
    }
    bool CreationTimeSettable() override { return real_.CreationTimeSettable(); }
    CallResult GetTimes(platform::FileHandle handle, FileTime* c, FileTime* a, FileTime* w) override {
        if (getTimesError) return CallResult::Failure(*getTimesError);
        const CallResult r = real_.GetTimes(handle, c, a, w);
        if (r && w != nullptr && lastWriteOverride) *w = *lastWriteOverride;
        return r;
    }
    CallResult GetExactTimes(platform::FileHandle handle, platform::ExactTime* c,
                             platform::ExactTime* a, platform::ExactTime* w) override {
        ++getExactTimesCalls;
        if (const std::optional<CallResult> fault = ReadFault(handle)) return *fault;
        return real_.GetExactTimes(handle, c, a, w);
    }
    CallResult SetTimes(platform::FileHandle handle, const FileTime* c, const FileTime* a,
                        const FileTime* w) override {
        ++setTimesCalls;
        if (setTimesError) return CallResult::Failure(*setTimesError);
        HandleState& state = handles_[handle];
        calls.push_back("set " + Utf16ToUtf8(state.name));
        if (const auto fault = setTimesFaults.find(state.name); fault != setTimesFaults.end()) {
            return CallResult::Failure(fault->second);
        }
        state.written = true;
        if (!keepOnly) return real_.SetTimes(handle, c, a, w);
        // A file system that keeps another value than the one asked for.
        const FileTime kc = c ? keepOnly(*c) : 0;
        const FileTime ka = a ? keepOnly(*a) : 0;
        const FileTime kw = w ? keepOnly(*w) : 0;
        return real_.SetTimes(handle, c ? &kc : nullptr, a ? &ka : nullptr, w ? &kw : nullptr);
    }
    CallResult SetExactTimes(platform::FileHandle handle, const platform::ExactTime* c,
                             const platform::ExactTime* a, const platform::ExactTime* w) override {
        ++setTimesCalls;
        if (setTimesError) return CallResult::Failure(*setTimesError);
        calls.push_back("set " + Utf16ToUtf8(handles_[handle].name));
        if (const auto fault = setTimesFaults.find(handles_[handle].name); fault != setTimesFaults.end()) {
            return CallResult::Failure(fault->second);
        }
        handles_[handle].written = true;
        if (!keepOnly) return real_.SetExactTimes(handle, c, a, w);
        const auto keep = [&](const platform::ExactTime* t) {
            return t ? platform::ExactTime{keepOnly(t->ticks), t->nanoseconds} : platform::ExactTime{};
        };
        const platform::ExactTime kc = keep(c);
        const platform::ExactTime ka = keep(a);
        const platform::ExactTime kw = keep(w);
        return real_.SetExactTimes(handle, c ? &kc : nullptr, a ? &ka : nullptr, w ? &kw : nullptr);
    }
    CallResult CreateNewFile(std::u16string_view name, platform::FileHandle& handle) override {
        calls.push_back("create " + Utf16ToUtf8(name));
        return real_.CreateNewFile(name, handle);
    }
    CallResult AppendToFile(platform::FileHandle handle, std::string_view bytes) override {
        calls.push_back("append " + std::string(bytes));
        return real_.AppendToFile(handle, bytes);
    }
    CallResult FlushToDisk(platform::FileHandle handle) override {
        calls.push_back("flush");
        return real_.FlushToDisk(handle);
    }
    CallResult FileTimeToLocal(FileTime utc, FileTime& local) override {
        if (passDepth == 0) ++conversionsOutsidePass;
        if (toLocalError) return CallResult::Failure(*toLocalError);
        return real_.FileTimeToLocal(utc, local);
    }
    CallResult LocalToFileTime(FileTime local, FileTime& utc) override {
        if (passDepth == 0) ++conversionsOutsidePass;
        return real_.LocalToFileTime(local, utc);
    }
    // The faults of the open and of GetTimes apply to the read by name too.
    TimeRead ReadLastWriteTime(std::u16string_view name, FileTime& lastWrite) override {
        if (openError) return {CallResult::Failure(*openError), {}};
        if (getTimesError) return {{}, CallResult::Failure(*getTimesError)};
        const TimeRead read = real_.ReadLastWriteTime(name, lastWrite);
        if (read.open && read.getTimes && lastWriteOverride) lastWrite = *lastWriteOverride;
        return read;
    }
    void BeginPass() override {
        ++passDepth;
        ++passes;
        real_.BeginPass();
    }
    void EndPass() override {
        --passDepth;
        real_.EndPass();
    }
    CallResult FileTimeToCalendar(FileTime time, SystemTime& calendar) override {
        if (toCalendarError) return CallResult::Failure(*toCalendarError);
        return real_.FileTimeToCalendar(time, calendar);
    }
    CallResult CalendarToFileTime(const SystemTime& calendar, FileTime& time) override {
        return real_.CalendarToFileTime(calendar, time);
    }
    bool FindLastWriteTime(std::u16string_view name, FileTime& lastWrite) override {
        const bool found = real_.FindLastWriteTime(name, lastWrite);
        if (found && lastWriteOverride) lastWrite = *lastWriteOverride;
        return found;
    }

    std::optional<platform::ErrorCode> openError;
    std::optional<platform::ErrorCode> getTimesError;
    std::optional<platform::ErrorCode> setTimesError;
    std::optional<platform::ErrorCode> toLocalError;
    std::optional<platform::ErrorCode> toCalendarError;
    std::optional<FileTime> lastWriteOverride;
    // Runs before each open reaches the system, so a test can change the file under it.
    std::function<void(std::u16string_view, platform::OpenMode)> beforeOpen;
    // Faults by the name the handle was opened with: of writing the times, of reading them
    // on a handle that has not written them yet, and on one that has.
    std::map<std::u16string, platform::ErrorCode, std::less<>> setTimesFaults;
    std::map<std::u16string, platform::ErrorCode, std::less<>> firstReadFaults;
    std::map<std::u16string, platform::ErrorCode, std::less<>> readBackFaults;
    // The calls that change something, in their order: "open NAME", "set NAME",
    // "create NAME", "append BYTES", "flush".
    std::vector<std::string> calls;
    // Faults of opening for writing, by name, as a system refuses a read-only file.
    std::map<std::u16string, platform::ErrorCode, std::less<>> writeOpenFaults;
    // What the file system keeps of a time written (a clamp, a rounding); all when empty.
    std::function<FileTime(FileTime)> keepOnly;
    int opens = 0;
    int getExactTimesCalls = 0;
    int openHandles = 0;
    int setTimesCalls = 0;
    int passDepth = 0;
    int passes = 0;
    int conversionsOutsidePass = 0;

private:
    struct HandleState {
        std::u16string name;
        bool written = false;
    };
    template <typename RealOpen>
    CallResult OpenBy(std::u16string_view name, platform::OpenMode mode, platform::FileHandle& handle,
                      RealOpen realOpen) {
        ++opens;
        if (openError) return CallResult::Failure(*openError);
        if (mode != platform::OpenMode::ReadShared) {
            if (const auto fault = writeOpenFaults.find(name); fault != writeOpenFaults.end()) {
                return CallResult::Failure(fault->second);
            }
        }
        if (beforeOpen) beforeOpen(name, mode);
        if (mode != platform::OpenMode::ReadShared) calls.push_back("open " + Utf16ToUtf8(name));
        const CallResult r = realOpen();
        if (r) {
            ++openHandles;
            handles_[handle] = {std::u16string(name), false};
        }
        return r;
    }
    std::optional<CallResult> ReadFault(platform::FileHandle handle) {
        if (getTimesError) return CallResult::Failure(*getTimesError);
        const HandleState& state = handles_[handle];
        const auto& faults = state.written ? readBackFaults : firstReadFaults;
        if (const auto fault = faults.find(state.name); fault != faults.end()) {
            return CallResult::Failure(fault->second);
        }
        return std::nullopt;
    }
    platform::FileSystem& real_ = platform::SystemFileSystem();
    std::map<platform::FileHandle, HandleState> handles_;
};

// The three times of a file as 100-ns counts since 1601 UTC, read by path with calls the
// code under test does not use (stat/statx by name; GetFileAttributesExW). Creation is
// empty where the file system does not report it.
struct IndependentTimes {
    std::optional<std::uint64_t> creation;
    std::uint64_t lastAccess = 0;
    std::uint64_t lastWrite = 0;
    friend bool operator==(const IndependentTimes&, const IndependentTimes&) = default;
};

#ifdef _WIN32
// Wine keeps no creation time of its own on a POSIX file system and reports another time
// in its place; such a value says nothing about the creation time.
inline bool RunningUnderWine() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

inline std::uint64_t Ticks(const FILETIME& t) {
    return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

inline IndependentTimes ReadTimesByName(const std::u16string& name) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    const std::wstring wide(name.begin(), name.end());
    EXPECT_TRUE(::GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data));
    IndependentTimes times{std::nullopt, Ticks(data.ftLastAccessTime), Ticks(data.ftLastWriteTime)};
    if (!RunningUnderWine()) times.creation = Ticks(data.ftCreationTime);
    return times;
}

// Sets the last-access and last-write times by a handle of the test's own.
inline void SetTimesByName(const std::u16string& name, std::uint64_t access, std::uint64_t write) {
    const std::wstring wide(name.begin(), name.end());
    const HANDLE h = ::CreateFileW(wide.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    const FILETIME a{static_cast<DWORD>(access), static_cast<DWORD>(access >> 32)};
    const FILETIME w{static_cast<DWORD>(write), static_cast<DWORD>(write >> 32)};
    EXPECT_TRUE(::SetFileTime(h, nullptr, &a, &w));
    ::CloseHandle(h);
}

// The last-access and last-write times at full precision, read and set by name.
inline ExactFileTimes ReadExactTimesByName(const std::u16string& name) {
    const IndependentTimes t = ReadTimesByName(name);
    return {{t.lastAccess, 0}, {t.lastWrite, 0}};
}

inline void SetExactTimesByName(const std::u16string& name, const ExactFileTimes& times) {
    SetTimesByName(name, times.lastAccess.ticks, times.lastWrite.ticks);
}
#else
inline std::uint64_t Ticks(const timespec& t) {
    return static_cast<std::uint64_t>(t.tv_sec) * 10000000ULL + TicksFrom1601To1970 +
           static_cast<std::uint64_t>(t.tv_nsec) / 100;
}

inline IndependentTimes ReadTimesByName(const std::u16string& name) {
    const std::string native = Utf16ToUtf8(name);
    IndependentTimes times;
    struct statx sx{};
    EXPECT_EQ(::statx(AT_FDCWD, native.c_str(), 0, STATX_BTIME | STATX_ATIME | STATX_MTIME, &sx), 0);
    if (sx.stx_mask & STATX_BTIME) {
        times.creation = Ticks(timespec{static_cast<time_t>(sx.stx_btime.tv_sec),
                                        static_cast<long>(sx.stx_btime.tv_nsec)});
    }
    times.lastAccess = Ticks(timespec{static_cast<time_t>(sx.stx_atime.tv_sec),
                                      static_cast<long>(sx.stx_atime.tv_nsec)});
    times.lastWrite = Ticks(timespec{static_cast<time_t>(sx.stx_mtime.tv_sec),
                                     static_cast<long>(sx.stx_mtime.tv_nsec)});
    return times;
}

inline void SetTimesByName(const std::u16string& name, std::uint64_t access, std::uint64_t write) {
    const auto toTimespec = [](std::uint64_t ticks) {
        const std::uint64_t unix = ticks - TicksFrom1601To1970;
        return timespec{static_cast<time_t>(unix / 10000000), static_cast<long>(unix % 10000000 * 100)};
    };
    const timespec times[2] = {toTimespec(access), toTimespec(write)};
    ASSERT_EQ(::utimensat(AT_FDCWD, Utf16ToUtf8(name).c_str(), times, 0), 0);
}

inline platform::ExactTime Exact(const timespec& t) {
    return {Ticks(t), static_cast<std::uint32_t>(t.tv_nsec % 100)};
}

// The last-access and last-write times at full precision (nanoseconds here), read and set
// by name.
inline ExactFileTimes ReadExactTimesByName(const std::u16string& name) {
    struct stat st{};
    EXPECT_EQ(::stat(Utf16ToUtf8(name).c_str(), &st), 0);
    return {Exact(st.st_atim), Exact(st.st_mtim)};
}

inline void SetExactTimesByName(const std::u16string& name, const ExactFileTimes& times) {
    const auto toTimespec = [](platform::ExactTime t) {
        const std::uint64_t unix = t.ticks - TicksFrom1601To1970;
        return timespec{static_cast<time_t>(unix / 10000000),
                        static_cast<long>(unix % 10000000 * 100 + t.nanoseconds)};
    };
    const timespec accessAndWrite[2] = {toTimespec(times.lastAccess), toTimespec(times.lastWrite)};
    ASSERT_EQ(::utimensat(AT_FDCWD, Utf16ToUtf8(name).c_str(), accessAndWrite, 0), 0);
}
#endif

// The local clock of the files tests, in seconds east of UTC, at a date in winter or in
// summer: their fixtures pin "XST-3" on POSIX, three hours east all year; Windows runs in
// Europe/Berlin (see support/local_zone.h), one hour east in winter and two in summer.
enum class Season { Winter, Summer };
inline std::int64_t TestZoneOffset(Season season) {
#ifdef _WIN32
    ExpectBerlinZone();
    return season == Season::Summer ? BerlinSummerOffset : BerlinWinterOffset;
#else
    (void)season;
    return 3 * 3600;
#endif
}

inline TDateTime LocalDate(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    TDateTime result = 0;
    EXPECT_TRUE(TryMakeDateTime({static_cast<std::uint16_t>(y), static_cast<std::uint16_t>(mo),
                                 static_cast<std::uint16_t>(d), static_cast<std::uint16_t>(h),
                                 static_cast<std::uint16_t>(mi), static_cast<std::uint16_t>(s),
                                 static_cast<std::uint16_t>(ms)},
                                result));
    return result;
}

}  // namespace kalvon::testing
