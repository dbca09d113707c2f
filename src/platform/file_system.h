#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/call_result.h"
#include "platform/exact_name.h"
#include "platform/file_time.h"
#include "platform/process.h"
#include "platform/system_time.h"

namespace kalvon::platform {

// What tells two files apart while both exist: the device and inode number on POSIX, the
// volume serial number and file index on Windows. A name can come to lead to another file
// (a link, a rename); the identity of the file a handle holds cannot change.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// Whether `path` names an existing file that is not a directory, following links: Windows
// applies its reparse-point rules; on POSIX a symbolic link to a file is a file, to a
// directory is not.
bool FileIsPresent(std::u16string_view path);

// The whole content of a file, opened once for reading with others allowed to read only.
CallResult ReadWholeFile(std::u16string_view name, std::string& content);

// Whether this system can give a file a new creation time (POSIX cannot).
bool CanSetCreationTime();

// Whether an open failed for want of handles: the process (or the system) holds as many
// open files as it may.
bool IsOutOfHandles(ErrorCode code);

// How a file is opened; the values are the program's open-mode numbers.
enum class OpenMode : int {
    ReadShared = 64,      // read; others may read and write
    WriteShared = 65,     // write times; others may read and write
    WriteExclusive = 1,   // write, and read times; nobody else may have it open
};

using FileHandle = std::intptr_t;
inline constexpr FileHandle NoFileHandle = -1;

// The file operations that read and write timestamps, one system call each. An interface
// so that tests can put faults in front of the real system that it cannot produce itself.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // The name exactly as given; a relative one is resolved against the current directory.
    // A name that leads to a pipe, socket or device is not opened for writing (opening
    // some devices acts on them): ErrorNotAFile.
    virtual CallResult Open(std::u16string_view name, OpenMode mode, FileHandle& handle) = 0;

    // The same for a name in the exact form (see ExactNameText).
    virtual CallResult OpenExact(std::u16string_view exact, OpenMode mode, FileHandle& handle) {
        return Open(ExactNameText(exact), mode, handle);
    }
    // A file system over the same files for one other thread, to open files and read their
    // times there while this one goes on within its pass; none where it cannot share its
    // pass so (a stand-in for tests, a character set whose converters are shared). Only
    // Open, OpenSeenFile and the reading of times are asked of it; its handles are closed here.
    virtual std::unique_ptr<FileSystem> ForAnotherThread() { return nullptr; }
    // Open with WriteShared for a name that led to a plain file when its time was read
    // (TimeRead::plainFile): its kind, which that read asked, is not asked again.
    virtual CallResult OpenSeenFile(std::u16string_view name, FileHandle& handle) {
        return Open(name, OpenMode::WriteShared, handle);
    }
    // `name` made absolute against the current directory, in the exact form: what a record
    // keeps to find the file again from anywhere, under any locale.
    virtual CallResult ExactFullName(std::u16string_view name, std::u16string& exact) {
        return ExactNameOf(FullPathName(name), exact);
    }
    // An exact name as messages show it; within a pass, in the pass's character set.
    virtual std::u16string NameText(std::u16string_view exact) { return ExactNameText(exact); }
    virtual void Close(FileHandle handle) = 0;

    // Like GetFileTime/SetFileTime: a null pointer skips (or leaves unchanged) that time.
    virtual CallResult GetTimes(FileHandle handle, FileTime* creation, FileTime* lastAccess,
                                FileTime* lastWrite) = 0;
    virtual CallResult SetTimes(FileHandle handle, const FileTime* creation,
                                const FileTime* lastAccess, const FileTime* lastWrite) = 0;

    // The same at the file system's full precision. A system whose times are 100-ns counts
    // has nothing below them; one that keeps nanoseconds overrides both.
    virtual CallResult GetExactTimes(FileHandle handle, ExactTime* creation, ExactTime* lastAccess,
                                     ExactTime* lastWrite) {
        FileTime c = 0;
        FileTime a = 0;
        FileTime w = 0;
        const CallResult r = GetTimes(handle, creation ? &c : nullptr, lastAccess ? &a : nullptr,
                                      lastWrite ? &w : nullptr);
        if (!r) return r;
        if (creation) *creation = {c, 0};
        if (lastAccess) *lastAccess = {a, 0};
        if (lastWrite) *lastWrite = {w, 0};
        return r;
    }
    virtual CallResult SetExactTimes(FileHandle handle, const ExactTime* creation,
                                     const ExactTime* lastAccess, const ExactTime* lastWrite) {
        const FileTime c = creation ? creation->ticks : 0;
        const FileTime a = lastAccess ? lastAccess->ticks : 0;
        const FileTime w = lastWrite ? lastWrite->ticks : 0;
        return SetTimes(handle, creation ? &c : nullptr, lastAccess ? &a : nullptr,
                        lastWrite ? &w : nullptr);
    }

    // The identity of the open file and, for each pointer that is not null, that time at full
    // precision, from one look at the handle where the system gives both. A stand-in whose
    // files have no identity gives every file the same one.
    virtual CallResult GetIdentityAndTimes(FileHandle handle, FileIdentity& identity, ExactTime* creation,
                                           ExactTime* lastAccess, ExactTime* lastWrite) {
        identity = {};
        return GetExactTimes(handle, creation, lastAccess, lastWrite);
    }

    // Whether files here can be given a creation time (CanSetCreationTime for the system).
    virtual bool CreationTimeSettable() { return CanSetCreationTime(); }

    // A file for a record that must outlive the run: created for writing only when no file
    // of that name exists (never one that does, nor through a link). Appends go to the
    // system at once; FlushToDisk returns when the data is on the disk. Closed with Close.
    virtual CallResult CreateNewFile(std::u16string_view name, FileHandle& handle) = 0;
    virtual CallResult AppendToFile(FileHandle handle, std::string_view bytes) = 0;
    virtual CallResult FlushToDisk(FileHandle handle) = 0;

    // Conversions between UTC and local file times, and between file times and the
    // calendar. Both systems use the zone's rules for each date, as Explorer and ls show
    // file times (Windows: the dynamic zone where the system has it; POSIX: localtime_r): a
    // local time inside a spring-forward gap is the instant the clock shows as far after the
    // gap, one that occurs twice is its first occurrence.
    virtual CallResult FileTimeToLocal(FileTime utc, FileTime& local) = 0;
    virtual CallResult LocalToFileTime(FileTime local, FileTime& utc) = 0;
    virtual CallResult FileTimeToCalendar(FileTime time, SystemTime& calendar) = 0;
    virtual CallResult CalendarToFileTime(const SystemTime& calendar, FileTime& time) = 0;

    // The last-write time of the directory entry that `name` finds, without opening the
    // file (FindFirstFileW); false when there is none.
    virtual bool FindLastWriteTime(std::u16string_view name, FileTime& lastWrite) = 0;

    // Reading with mode 64 in one step: the last-write time that opening `name` with
    // ReadShared and then GetTimes give, with the error of each in its own result
    // (GetTimes' is a success when the open failed). A system that can read the time by
    // name, with the same errors, does so without opening the file.
    struct TimeRead {
        CallResult open;
        CallResult getTimes;
        // The name led to a plain file, which OpenSeenFile may open without asking again.
        bool plainFile = false;
    };
    virtual TimeRead ReadLastWriteTime(std::u16string_view name, FileTime& lastWrite) {
        TimeRead read;
        FileHandle handle = NoFileHandle;
        read.open = Open(name, OpenMode::ReadShared, handle);
        if (!read.open) return read;
        read.getTimes = GetTimes(handle, nullptr, nullptr, &lastWrite);
        Close(handle);
        return read;
    }

    // A pass over the list takes the local zone once: between BeginPass and its EndPass,
    // FileTimeToLocal and LocalToFileTime use the zone's rules read at the outermost
    // BeginPass (and on POSIX the locale's character set for names, and the current
    // directory FullPathName puts in front, read there). Passes nest. A system whose
    // conversions are cheap ignores them.
    virtual void BeginPass() {}
    virtual void EndPass() {}
};

// One pass over the list (see FileSystem::BeginPass), for the scope of this object.
class LocalOffsetPass {
public:
    explicit LocalOffsetPass(FileSystem& files) : files_(files) { files_.BeginPass(); }
    ~LocalOffsetPass() { files_.EndPass(); }
    LocalOffsetPass(const LocalOffsetPass&) = delete;
    LocalOffsetPass& operator=(const LocalOffsetPass&) = delete;

private:
    FileSystem& files_;
};

// The real file system of the running process.
FileSystem& SystemFileSystem();

}  // namespace kalvon::platform
