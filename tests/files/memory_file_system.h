#pragma once

// A file system held in memory, for what a real one here cannot show: creation times that
// can be set, a file system that keeps only part of what it is asked, and the order of every
// call that changes something. Names are taken as they are given (tests use absolute ones),
// and the exact form of a name is the name itself. Date conversions go to the real system.

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/utf.h"
#include "platform/call_result.h"
#include "platform/file_system.h"
#include "platform/file_time.h"

namespace kalvon::testing {

class MemoryFileSystem final : public platform::FileSystem {
public:
    using CallResult = platform::CallResult;
    using ExactTime = platform::ExactTime;
    using FileTime = platform::FileTime;
    using Times = std::array<ExactTime, 3>;  // creation, last access, last write

    enum class Kind { File, Directory, Device };
    struct File {
        Kind kind = Kind::File;
        platform::FileIdentity identity;
        Times times{};
    };

    // Adds (or replaces) a file with the next identity.
    void Add(const std::u16string& name, Times times, Kind kind = Kind::File) {
        files[name] = {kind, {7, ++lastIndex_}, times};
    }

    CallResult Open(std::u16string_view name, platform::OpenMode mode, platform::FileHandle& handle) override {
        const auto file = files.find(std::u16string(name));
        if (file == files.end()) return CallResult::Failure(NotFound);
        if (mode != platform::OpenMode::ReadShared) {
            if (file->second.kind == Kind::Directory) return CallResult::Failure(IsDirectory);
            if (file->second.kind == Kind::Device) return CallResult::Failure(platform::ErrorNotAFile);
            calls.push_back("open " + Utf16ToUtf8(name));
        }
        handle = static_cast<platform::FileHandle>(handles_.size());
        handles_.push_back(file->first);
        return CallResult::Success();
    }
    void Close(platform::FileHandle) override {}

    CallResult GetTimes(platform::FileHandle handle, FileTime* c, FileTime* a, FileTime* w) override {
        ExactTime ec, ea, ew;
        const CallResult r = GetExactTimes(handle, c ? &ec : nullptr, a ? &ea : nullptr, w ? &ew : nullptr);
        if (c) *c = ec.ticks;
        if (a) *a = ea.ticks;
        if (w) *w = ew.ticks;
        return r;
    }
    CallResult GetExactTimes(platform::FileHandle handle, ExactTime* c, ExactTime* a, ExactTime* w) override {
        const File& file = files.at(handles_.at(static_cast<std::size_t>(handle)));
        if (c) *c = file.times[0];
        if (a) *a = file.times[1];
        if (w) *w = file.times[2];
        return CallResult::Success();
    }
    CallResult GetIdentityAndTimes(platform::FileHandle handle, platform::FileIdentity& identity, ExactTime* c,
                                   ExactTime* a, ExactTime* w) override {
        identity = files.at(handles_.at(static_cast<std::size_t>(handle))).identity;
        return GetExactTimes(handle, c, a, w);
    }
    CallResult SetTimes(platform::FileHandle handle, const FileTime* c, const FileTime* a, const FileTime* w) override {
        const ExactTime ec{c ? *c : 0, 0}, ea{a ? *a : 0, 0}, ew{w ? *w : 0, 0};
        return SetExactTimes(handle, c ? &ec : nullptr, a ? &ea : nullptr, w ? &ew : nullptr);
    }
    // Each time goes through its `keep`, as a file system that rounds or clamps it would.
    CallResult SetExactTimes(platform::FileHandle handle, const ExactTime* c, const ExactTime* a,
                             const ExactTime* w) override {
        const std::u16string& name = handles_.at(static_cast<std::size_t>(handle));
        calls.push_back("set " + Utf16ToUtf8(name));
        File& file = files.at(name);
        const std::array<const ExactTime*, 3> asked{c, a, w};
        for (std::size_t t = 0; t < 3; ++t) {
            if (asked[t] != nullptr) file.times[t] = keep[t] ? keep[t](*asked[t]) : *asked[t];
        }
        return CallResult::Success();
    }
    bool CreationTimeSettable() override { return true; }

    CallResult ExactFullName(std::u16string_view name, std::u16string& exact) override {
        exact = std::u16string(name);
        return CallResult::Success();
    }
    CallResult OpenExact(std::u16string_view exact, platform::OpenMode mode, platform::FileHandle& handle) override {
        return Open(exact, mode, handle);
    }
    std::u16string NameText(std::u16string_view exact) override { return std::u16string(exact); }

    CallResult CreateNewFile(std::u16string_view name, platform::FileHandle& handle) override {
        calls.push_back("create " + Utf16ToUtf8(name));
        handle = JournalHandle;
        return CallResult::Success();
    }
    CallResult AppendToFile(platform::FileHandle, std::string_view bytes) override {
        if (appendError) return CallResult::Failure(*appendError);
        calls.push_back("append " + std::string(bytes));
        journal += bytes;
        return CallResult::Success();
    }
    CallResult FlushToDisk(platform::FileHandle) override {
        if (flushError) return CallResult::Failure(*flushError);
        calls.push_back("flush");
        return CallResult::Success();
    }

    CallResult FileTimeToLocal(FileTime utc, FileTime& local) override { return real_.FileTimeToLocal(utc, local); }
    CallResult LocalToFileTime(FileTime local, FileTime& utc) override { return real_.LocalToFileTime(local, utc); }
    CallResult FileTimeToCalendar(FileTime time, SystemTime& calendar) override {
        return real_.FileTimeToCalendar(time, calendar);
    }
    CallResult CalendarToFileTime(const SystemTime& calendar, FileTime& time) override {
        return real_.CalendarToFileTime(calendar, time);
    }
    bool FindLastWriteTime(std::u16string_view name, FileTime& lastWrite) override {
        const auto file = files.find(std::u16string(name));
        if (file == files.end()) return false;
        lastWrite = file->second.times[2].ticks;
        return true;
    }
    void BeginPass() override { real_.BeginPass(); }
    void EndPass() override { real_.EndPass(); }

    static constexpr platform::ErrorCode NotFound = 2;
    static constexpr platform::ErrorCode IsDirectory = 21;
    static constexpr platform::FileHandle JournalHandle = 1000000;

    std::map<std::u16string, File> files;
    // What each timestamp keeps of a value written (creation, last access, last write);
    // all of it where empty.
    std::array<std::function<ExactTime(ExactTime)>, 3> keep;
    // The calls that change something, in their order: "open NAME" (for writing),
    // "set NAME", "create NAME", "append BYTES", "flush".
    std::vector<std::string> calls;
    std::string journal;
    // Faults of the journal's writes and flushes, which then leave no call behind.
    std::optional<platform::ErrorCode> appendError;
    std::optional<platform::ErrorCode> flushError;

private:
    platform::FileSystem& real_ = platform::SystemFileSystem();
    std::vector<std::u16string> handles_;
    std::uint64_t lastIndex_ = 0;
};

}  // namespace kalvon::testing
