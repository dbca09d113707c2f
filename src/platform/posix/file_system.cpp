#include "platform/file_system.h"

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <cwctype>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "core/civil_days.h"
#include "core/utf.h"
#include "platform/ansi_text.h"
#include "platform/call_result.h"
#include "platform/case_folding.h"
#include "platform/file_time.h"
#include "platform/local_reading.h"
#include "platform/posix/mapped_append.h"
#include "platform/posix/name_bytes.h"
#include "platform/process.h"
#include "platform/whole_file.h"

namespace kalvon::platform {
namespace {

constexpr std::int64_t TicksPerSecond = 10000000;
// Seconds from 1601-01-01 to 1970-01-01.
constexpr std::int64_t UnixEpochSeconds = 11644473600;
// Like Windows FileTimeToSystemTime, a file time with its top bit set is not a time.
constexpr FileTime MaxFileTime = static_cast<FileTime>(std::numeric_limits<std::int64_t>::max());


CallResult LastError() { return CallResult::Failure(static_cast<ErrorCode>(errno)); }

bool ToFileTime(const timespec& t, FileTime& out) {
    // Before 1601 or beyond the signed range, a file time cannot express it.
    const std::int64_t seconds = static_cast<std::int64_t>(t.tv_sec) + UnixEpochSeconds;
    if (seconds < 0 || seconds > static_cast<std::int64_t>(MaxFileTime / TicksPerSecond) - 1) {
        return false;
    }
    out = static_cast<FileTime>(seconds) * TicksPerSecond + static_cast<FileTime>(t.tv_nsec / 100);
    return true;
}

bool ToExactTime(const timespec& t, ExactTime& out) {
    if (!ToFileTime(t, out.ticks)) return false;
    out.nanoseconds = static_cast<std::uint32_t>(t.tv_nsec % 100);
    return true;
}

timespec ToTimespec(const ExactTime& time) {
    timespec t{};
    t.tv_sec = static_cast<time_t>(static_cast<std::int64_t>(time.ticks / TicksPerSecond) - UnixEpochSeconds);
    t.tv_nsec = static_cast<long>(time.ticks % TicksPerSecond) * 100 + static_cast<long>(time.nanoseconds);
    return t;
}

// The local clock's offset from UTC at the instant `t` (seconds since 1970), in seconds east
// of Greenwich, by the zone rules the last tzset() took. glibc's localtime_r does not look
// at TZ or /etc/localtime again; the callers call tzset() once per pass.
std::int64_t UtcOffsetAt(std::int64_t t) {
    const auto time = static_cast<time_t>(t);
    std::tm local{};
    if (::localtime_r(&time, &local) == nullptr) return 0;
    return local.tm_gmtoff;
}

// The offsets the zone has within half a year either side of now, looked at each hour. A
// zone's rules (TZ's own, or the last ones of its file) give every year the same offsets, so
// these are candidates for any local reading, however close together its changes lie.
std::vector<std::int64_t> OffsetsOfTheYear() {
    std::vector<std::int64_t> offsets;
    const std::int64_t now = static_cast<std::int64_t>(::time(nullptr));
    for (std::int64_t hour = -183 * 24; hour <= 183 * 24; ++hour) {
        const std::int64_t offset = UtcOffsetAt(now + hour * 3600);
        if (std::find(offsets.begin(), offsets.end(), offset) == offsets.end()) offsets.push_back(offset);
    }
    return offsets;
}

// Whole seconds of a file time since 1970, rounded down.
std::int64_t UnixSeconds(FileTime time) {
    return static_cast<std::int64_t>(time / TicksPerSecond) - UnixEpochSeconds;
}

CallResult ShiftFileTime(FileTime from, std::int64_t seconds, FileTime& to) {
    if (from > MaxFileTime) return CallResult::Failure(EINVAL);
    // Offsets are at most a day, so the shift itself cannot overflow; only its result can
    // leave the range of file times.
    const std::int64_t ticks = seconds * TicksPerSecond;
    const auto start = static_cast<std::int64_t>(from);
    if (ticks > 0 && start > std::numeric_limits<std::int64_t>::max() - ticks) {
        return CallResult::Failure(EOVERFLOW);
    }
    if (start + ticks < 0) return CallResult::Failure(EOVERFLOW);
    to = static_cast<FileTime>(start + ticks);
    return CallResult::Success();
}

static_assert(DaysFrom1601To1970 == UnixEpochSeconds / 86400);

class PosixFileSystem final : public FileSystem {
public:
    CallResult Open(std::u16string_view name, OpenMode mode, FileHandle& handle) override {
        std::string& native = nameBuffer_;
        if (const CallResult encoded = EncodeName(name, Charset(), native); !encoded) return encoded;
        return OpenBytes(native, mode, handle);
    }

    // The pass's character set and nothing else: opening by a relative name and reading
    // times on a handle need no zone and no directory.
    std::unique_ptr<FileSystem> ForAnotherThread() override {
        if (passDepth_ == 0 || CharsetNeedsIconv(charset_)) return nullptr;
        auto other = std::make_unique<PosixFileSystem>();
        other->passDepth_ = 1;
        other->charset_ = charset_;
        return other;
    }

    CallResult OpenSeenFile(std::u16string_view name, FileHandle& handle) override {
        std::string& native = nameBuffer_;
        if (const CallResult encoded = EncodeName(name, Charset(), native); !encoded) return encoded;
        return OpenBytes(native, OpenMode::WriteShared, handle, KindSeen::Yes);
    }

    CallResult OpenExact(std::u16string_view exact, OpenMode mode, FileHandle& handle) override {
        std::string& native = nameBuffer_;
        if (!EncodeUtf8Escaped(exact, native)) return CallResult::Failure(ErrorNameNotEncodable);
        return OpenBytes(native, mode, handle);
    }

    // The bytes of the name in the pass's character set, after the current directory of
    // the pass where it is relative: one getcwd per pass, not one per file.
    CallResult ExactFullName(std::u16string_view name, std::u16string& exact) override {
        std::string& native = nameBuffer_;
        if (const CallResult encoded = EncodeName(name, Charset(), native); !encoded) return encoded;
        if (native.empty() || native.front() != '/') {
            if (const CallResult r = TakeDirectory(); !r) return r;
            native.insert(0, directory_);
        }
        exact = DecodeUtf8Escaped(native);
        return CallResult::Success();
    }

    std::u16string NameText(std::u16string_view exact) override {
        std::string bytes;
        if (!EncodeUtf8Escaped(exact, bytes)) return std::u16string(exact);
        return DecodeNameBytes(bytes, Charset());
    }

    // One stat of the name gives what the open, its directory check and fstat give: the
    // same errors for a missing name, an empty one and a directory. It does not ask for
    // the right to read the file's data, which reading its time never needed here.
    TimeRead ReadLastWriteTime(std::u16string_view name, FileTime& lastWrite) override {
        TimeRead read;
        std::string& native = nameBuffer_;
        if (read.open = EncodeName(name, Charset(), native); !read.open) return read;
        struct stat st{};
        if (::stat(native.c_str(), &st) != 0) {
            read.open = LastError();
        } else if (S_ISDIR(st.st_mode)) {
            read.open = CallResult::Failure(EISDIR);
        } else if (!ToFileTime(st.st_mtim, lastWrite)) {
            read.getTimes = CallResult::Failure(EOVERFLOW);
        } else {
            read.plainFile = S_ISREG(st.st_mode);
        }
        return read;
    }

    // Within a pass a close waits, and the waiting handles go together: handles opened one
    // after another have consecutive numbers, and one close_range closes a run of them
    // where a close per file would cost a call each. Outside a pass it closes at once.
    void Close(FileHandle handle) override {
        const int fd = static_cast<int>(handle);
        // A created file gets its length before anything else may read it.
        if (MappedAppend* append = AppendOf(fd)) {
            append->Finish();
            std::erase_if(appends_, [fd](const auto& a) { return a.first == fd; });
        }
        if (passDepth_ == 0) {
            ::close(fd);
            return;
        }
        waitingCloses_.push_back(fd);
        if (waitingCloses_.size() >= MaxWaitingCloses) CloseWaiting();
    }

    CallResult GetTimes(FileHandle handle, FileTime* creation, FileTime* lastAccess,
                        FileTime* lastWrite) override {
        ExactTime c;
        ExactTime a;
        ExactTime w;
        const CallResult r = GetExactTimes(handle, creation ? &c : nullptr,
                                           lastAccess ? &a : nullptr, lastWrite ? &w : nullptr);
        if (!r) return r;
        if (creation != nullptr) *creation = c.ticks;
        if (lastAccess != nullptr) *lastAccess = a.ticks;
        if (lastWrite != nullptr) *lastWrite = w.ticks;
        return r;
    }

    CallResult GetExactTimes(FileHandle handle, ExactTime* creation, ExactTime* lastAccess,
                             ExactTime* lastWrite) override {
        return ReadHandle(handle, nullptr, creation, lastAccess, lastWrite);
    }

    // One fstat (statx where the creation time is asked for) gives the times and the identity.
    CallResult GetIdentityAndTimes(FileHandle handle, FileIdentity& identity, ExactTime* creation,
                                   ExactTime* lastAccess, ExactTime* lastWrite) override {
        return ReadHandle(handle, &identity, creation, lastAccess, lastWrite);
    }

    CallResult ReadHandle(FileHandle handle, FileIdentity* identity, ExactTime* creation,
                          ExactTime* lastAccess, ExactTime* lastWrite) {
        const int fd = static_cast<int>(handle);
        timespec access{};
        timespec write{};
        if (creation != nullptr) {
#ifdef STATX_BTIME
            struct statx sx{};
            if (::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME | STATX_ATIME | STATX_MTIME, &sx) != 0) {
                return LastError();
            }
            if ((sx.stx_mask & STATX_BTIME) == 0) {
                return CallResult::Failure(ErrorCreationTimeUnavailable);
            }
            const timespec birth{static_cast<time_t>(sx.stx_btime.tv_sec),
                                 static_cast<long>(sx.stx_btime.tv_nsec)};
            if (!ToExactTime(birth, *creation)) return CallResult::Failure(EOVERFLOW);
            access = {static_cast<time_t>(sx.stx_atime.tv_sec), static_cast<long>(sx.stx_atime.tv_nsec)};
            write = {static_cast<time_t>(sx.stx_mtime.tv_sec), static_cast<long>(sx.stx_mtime.tv_nsec)};
            if (identity != nullptr) {
                *identity = {static_cast<std::uint64_t>(::makedev(sx.stx_dev_major, sx.stx_dev_minor)),
                             static_cast<std::uint64_t>(sx.stx_ino)};
            }
#else
            return CallResult::Failure(ErrorCreationTimeUnavailable);
#endif
        } else {
            struct stat st{};
            if (::fstat(fd, &st) != 0) return LastError();
            access = st.st_atim;
            write = st.st_mtim;
            if (identity != nullptr) {
                *identity = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
            }
        }
        if (lastAccess != nullptr && !ToExactTime(access, *lastAccess)) return CallResult::Failure(EOVERFLOW);
        if (lastWrite != nullptr && !ToExactTime(write, *lastWrite)) return CallResult::Failure(EOVERFLOW);
        return CallResult::Success();
    }

    CallResult SetTimes(FileHandle handle, const FileTime* creation, const FileTime* lastAccess,
                        const FileTime* lastWrite) override {
        const ExactTime c{creation ? *creation : 0, 0};
        const ExactTime a{lastAccess ? *lastAccess : 0, 0};
        const ExactTime w{lastWrite ? *lastWrite : 0, 0};
        return SetExactTimes(handle, creation ? &c : nullptr, lastAccess ? &a : nullptr,
                             lastWrite ? &w : nullptr);
    }

    CallResult SetExactTimes(FileHandle handle, const ExactTime* creation, const ExactTime* lastAccess,
                             const ExactTime* lastWrite) override {
        // Refused before anything changes, so a file never gets only part of a request.
        if (creation != nullptr) return CallResult::Failure(ErrorCreationTimeNotSettable);
        timespec times[2];
        times[0].tv_sec = 0;
        times[0].tv_nsec = UTIME_OMIT;
        times[1] = times[0];
        if (lastAccess != nullptr) {
            if (lastAccess->ticks > MaxFileTime || lastAccess->nanoseconds > 99) {
                return CallResult::Failure(EINVAL);
            }
            times[0] = ToTimespec(*lastAccess);
        }
        if (lastWrite != nullptr) {
            if (lastWrite->ticks > MaxFileTime || lastWrite->nanoseconds > 99) {
                return CallResult::Failure(EINVAL);
            }
            times[1] = ToTimespec(*lastWrite);
        }
        if (::futimens(static_cast<int>(handle), times) != 0) return LastError();
        return CallResult::Success();
    }

    CallResult CreateNewFile(std::u16string_view name, FileHandle& handle) override {
        // O_EXCL refuses any existing name, a link included, so nothing is overwritten.
        std::string native;
        if (const CallResult encoded = EncodeName(name, Charset(), native); !encoded) return encoded;
        // Read and write: the appends go through a shared mapping (MappedAppend).
        const int fd = ::open(native.c_str(), O_RDWR | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC | O_NOCTTY,
                              0666);
        if (fd < 0) return LastError();
        appends_.emplace_back(fd, std::make_unique<MappedAppend>(fd));
        handle = fd;
        return CallResult::Success();
    }

    CallResult AppendToFile(FileHandle handle, std::string_view bytes) override {
        if (MappedAppend* append = AppendOf(static_cast<int>(handle))) return append->Append(bytes);
        while (!bytes.empty()) {
            const ssize_t n = ::write(static_cast<int>(handle), bytes.data(), bytes.size());
            if (n < 0) {
                if (errno == EINTR) continue;
                return LastError();
            }
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return CallResult::Success();
    }

    CallResult FlushToDisk(FileHandle handle) override {
        if (::fsync(static_cast<int>(handle)) != 0) return LastError();
        return CallResult::Success();
    }

    // Both directions by the zone's rules for the date itself, as ls and stat show times.
    CallResult FileTimeToLocal(FileTime utc, FileTime& local) override {
        if (utc > MaxFileTime) return CallResult::Failure(EINVAL);
        TakeZoneOutsidePass();
        return ShiftFileTime(utc, UtcOffsetAt(UnixSeconds(utc)), local);
    }

    CallResult LocalToFileTime(FileTime local, FileTime& utc) override {
        if (local > MaxFileTime) return CallResult::Failure(EINVAL);
        TakeZoneOutsidePass();
        // The offsets of the year cost a year of look-ups: taken once a pass, when first needed.
        if (passDepth_ == 0 || !yearOffsetsTaken_) {
            yearOffsets_ = OffsetsOfTheYear();
            yearOffsetsTaken_ = passDepth_ > 0;
        }
        return ShiftFileTime(local, -OffsetOfLocalReading(UnixSeconds(local), UtcOffsetAt, yearOffsets_), utc);
    }

    // With TZ unset, tzset() means a stat of /etc/localtime (and mktime calls it every
    // time): a pass takes the zone, and the locale's character set, once.
    void BeginPass() override {
        if (passDepth_++ == 0) {
            ::tzset();
            yearOffsetsTaken_ = false;
            charset_ = LocaleCharset();
            directoryTaken_ = false;
            passDirectory_.reset();
        }
    }
    void EndPass() override {
        if (passDepth_ > 0 && --passDepth_ == 0) CloseWaiting();
    }

    ~PosixFileSystem() override { CloseWaiting(); }

    CallResult FileTimeToCalendar(FileTime time, SystemTime& calendar) override {
        if (time > MaxFileTime) return CallResult::Failure(EINVAL);
        const auto days = static_cast<std::int64_t>(time / (TicksPerSecond * 86400));
        const auto ticks = static_cast<std::int64_t>(time % (TicksPerSecond * 86400));  // [0, 863999999999]
        std::int64_t year = 0;
        unsigned month = 0;
        unsigned day = 0;
        CivilFromDays(days - DaysFrom1601To1970, year, month, day);
        const std::int64_t ms = ticks / 10000;  // [0, 86399999]
        calendar.wYear = static_cast<std::uint16_t>(year);
        calendar.wMonth = static_cast<std::uint16_t>(month);
        calendar.wDay = static_cast<std::uint16_t>(day);
        calendar.wDayOfWeek = static_cast<std::uint16_t>((days + 1) % 7);  // 1601-01-01 was a Monday
        calendar.wHour = static_cast<std::uint16_t>(ms / 3600000);
        calendar.wMinute = static_cast<std::uint16_t>(ms / 60000 % 60);
        calendar.wSecond = static_cast<std::uint16_t>(ms / 1000 % 60);
        calendar.wMilliseconds = static_cast<std::uint16_t>(ms % 1000);
        return CallResult::Success();
    }

    CallResult CalendarToFileTime(const SystemTime& c, FileTime& time) override {
        // The limits of Windows SystemTimeToFileTime; the day of the week is not looked at.
        if (c.wYear < 1601 || c.wYear > 30827 || c.wMonth < 1 || c.wMonth > 12 || c.wDay < 1 ||
            c.wDay > DaysInMonth(c.wYear, c.wMonth) || c.wHour > 23 || c.wMinute > 59 ||
            c.wSecond > 59 || c.wMilliseconds > 999) {
            return CallResult::Failure(EINVAL);
        }
        const std::int64_t days = DaysFromCivil(c.wYear, c.wMonth, c.wDay) + DaysFrom1601To1970;
        const std::int64_t ms =
            ((days * 24 + c.wHour) * 60 + c.wMinute) * 60000 + c.wSecond * 1000 + c.wMilliseconds;
        time = static_cast<FileTime>(ms) * 10000;
        return CallResult::Success();
    }

    bool FindLastWriteTime(std::u16string_view name, FileTime& lastWrite) override {
        // The directory entry itself, as FindFirstFileW reports it: a link is not followed.
        std::string& native = nameBuffer_;
        if (!EncodeName(name, Charset(), native)) return false;
        struct stat st{};
        if (::lstat(native.c_str(), &st) != 0) return false;
        return ToFileTime(st.st_mtim, lastWrite);
    }

    // The current directory for names made absolute within a pass, asked of the system once
    // per pass (nothing in a pass changes it); outside a pass, asked each time.
    std::u16string DirectoryOfPass() {
        if (passDepth_ == 0) return CurrentDirectory();
        if (!passDirectory_) passDirectory_ = CurrentDirectory();
        return *passDirectory_;
    }

private:
    // Only a file is opened for writing: a device may act on being opened (a tape rewinds
    // when closed) and a pipe may have a reader waiting, so their kind is asked first.
    // A kind seen when the name's time was read is not asked before the open (that stat
    // costs as much as the open) but after it, on the handle. Only a plain file is seen so;
    // anything else is asked here first. A name that became a device or a pipe since it
    // was seen is opened, but nothing is written through it.
    enum class KindSeen { No, Yes };
    CallResult OpenBytes(const std::string& native, OpenMode mode, FileHandle& handle,
                         KindSeen seen = KindSeen::No) {
        // The system would take the name only up to a NUL inside it: another file.
        if (native.find('\0') != std::string::npos) return CallResult::Failure(EINVAL);
        if (mode != OpenMode::ReadShared && seen == KindSeen::No) {
            struct stat st{};
            if (::stat(native.c_str(), &st) != 0) return LastError();
            if (S_ISDIR(st.st_mode)) return CallResult::Failure(EISDIR);
            if (!S_ISREG(st.st_mode)) return CallResult::Failure(ErrorNotAFile);
        }
        // No share modes exist here. O_NONBLOCK keeps a FIFO from hanging the program;
        // only times are read and written, never data.
        int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
        flags |= mode == OpenMode::ReadShared ? O_RDONLY : O_WRONLY;
        int fd = ::open(native.c_str(), flags);
        // The handles waiting to be closed (see Close) are no reason to fail.
        if (fd < 0 && errno == EMFILE && !waitingCloses_.empty()) {
            CloseWaiting();
            fd = ::open(native.c_str(), flags);
        }
        if (fd < 0) {
            // The kind may have changed since it was seen: asked now, for the report.
            if (seen == KindSeen::Yes) return OpenBytes(native, mode, handle, KindSeen::No);
            return LastError();
        }
        // Something else put under the name since: nothing is written through it.
        if (seen == KindSeen::Yes) {
            struct stat st{};
            if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
                ::close(fd);
                return CallResult::Failure(ErrorNotAFile);
            }
        }
        // Windows cannot open a directory as a file; a directory opens for reading here,
        // so refuse it the same way.
        if (mode == OpenMode::ReadShared) {
            struct stat st{};
            if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
                ::close(fd);
                return CallResult::Failure(EISDIR);
            }
        }
        handle = fd;
        return CallResult::Success();
    }

    MappedAppend* AppendOf(int fd) {
        for (const auto& [file, append] : appends_) {
            if (file == fd) return append.get();
        }
        return nullptr;
    }

    // Every handle in a run is one this program opened and has not closed, so nothing else
    // can hold a number inside it: close_range closes exactly those.
    void CloseWaiting() {
        std::sort(waitingCloses_.begin(), waitingCloses_.end());
        waitingCloses_.erase(std::unique(waitingCloses_.begin(), waitingCloses_.end()), waitingCloses_.end());
        for (std::size_t first = 0; first < waitingCloses_.size();) {
            std::size_t last = first;
            while (last + 1 < waitingCloses_.size() && waitingCloses_[last + 1] == waitingCloses_[last] + 1) ++last;
            const int low = waitingCloses_[first];
            const int high = waitingCloses_[last];
            if (low == high || ::close_range(static_cast<unsigned>(low), static_cast<unsigned>(high), 0) != 0) {
                for (int fd = low; fd <= high; ++fd) ::close(fd);
            }
            first = last + 1;
        }
        waitingCloses_.clear();
    }

    // The current directory with a "/" at its end, taken once per pass.
    CallResult TakeDirectory() {
        if (passDepth_ > 0 && directoryTaken_) return CallResult::Success();
        directory_.assign(PATH_MAX, '\0');
        while (::getcwd(directory_.data(), directory_.size()) == nullptr) {
            if (errno != ERANGE) return LastError();
            directory_.resize(directory_.size() * 2);
        }
        directory_.resize(std::strlen(directory_.c_str()));
        if (directory_.empty() || directory_.back() != '/') directory_ += '/';
        directoryTaken_ = passDepth_ > 0;
        return CallResult::Success();
    }

    // Outside a pass every conversion sees the zone as TZ gives it now.
    void TakeZoneOutsidePass() const {
        if (passDepth_ == 0) ::tzset();
    }
    // The set of the pass in progress; outside a pass, the environment's now.
    const std::string& Charset() {
        if (passDepth_ == 0) charset_ = LocaleCharset();
        return charset_;
    }
    int passDepth_ = 0;
    // The zone's offsets of the year (OffsetsOfTheYear), for the pass in progress.
    std::vector<std::int64_t> yearOffsets_;
    bool yearOffsetsTaken_ = false;
    std::string charset_;
    std::string directory_;
    bool directoryTaken_ = false;
    std::optional<std::u16string> passDirectory_;
    // The bytes of the name in hand, one buffer for all, so a name costs no allocation.
    std::string nameBuffer_;
    // Handles closed within the pass, not yet closed (see Close): a few, so that a run of
    // them stays far from the limit of open files.
    static constexpr std::size_t MaxWaitingCloses = 64;
    std::vector<int> waitingCloses_;
    // The files made by CreateNewFile and not yet closed: a journal, now and then a mark.
    std::vector<std::pair<int, std::unique_ptr<MappedAppend>>> appends_;
};

PosixFileSystem& ThePosixFileSystem() {
    static PosixFileSystem system;
    return system;
}

// The C.UTF-8 locale for case mapping of the whole Unicode range, made once.
locale_t CaseLocale() {
    static const locale_t locale = [] {
        locale_t l = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        return l != static_cast<locale_t>(nullptr) ? l : LC_GLOBAL_LOCALE;
    }();
    return locale;
}

}  // namespace

SystemCommandLine ReadSystemCommandLine() {
    SystemCommandLine result;
    result.alreadySplit = true;
    std::string content;
    if (!ReadWholeFile(u"/proc/self/cmdline", content)) return result;
    // Each argument ends with a NUL.
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\0', start);
        if (end == std::string::npos) end = content.size();
        result.arguments.push_back(DecodeSystemName(std::string_view(content).substr(start, end - start)));
        start = end + 1;
    }
    return result;
}

std::u16string ModuleFileName() {
    std::string buffer(PATH_MAX, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n <= 0) return {};
    buffer.resize(static_cast<std::size_t>(n));
    return DecodeSystemName(buffer);
}

std::u16string CurrentDirectory() {
    std::string buffer(PATH_MAX, '\0');
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) return {};
        buffer.resize(buffer.size() * 2);
    }
    buffer.resize(std::strlen(buffer.c_str()));
    return DecodeSystemName(buffer);
}

std::u16string FullPathName(std::u16string_view name) {
    if (!name.empty() && name.front() == u'/') return std::u16string(name);
    std::u16string base = ThePosixFileSystem().DirectoryOfPass();
    // A current directory that is gone has no full path to give.
    if (base.empty()) return std::u16string(name);
    if (base.back() != u'/') base += u'/';
    return base + std::u16string(name);
}

bool FileIsPresent(std::u16string_view path) {
    struct stat st{};
    std::string native;
    if (!EncodeName(path, LocaleCharset(), native)) return false;
    return ::stat(native.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

CallResult ReadWholeFile(std::u16string_view name, std::string& content) {
    // The decoders count in int, as Windows does; a file this large is no list.
    const WholeFileRead read = ReadRegularFile(name, INT_MAX, content);
    switch (read.outcome) {
        case WholeFileRead::Outcome::Read: return CallResult::Success();
        case WholeFileRead::Outcome::Failed: return CallResult::Failure(read.error);
        case WholeFileRead::Outcome::NotRegularFile: return CallResult::Failure(EINVAL);
        case WholeFileRead::Outcome::TooLarge: break;
    }
    return CallResult::Failure(EFBIG);
}

std::u16string DecodeAnsi(std::string_view bytes) { return DecodeSystemName(bytes); }

std::u16string ErrorMessage(ErrorCode code) {
    switch (code) {
        case ErrorCreationTimeNotSettable:
            return u"The creation time of a file cannot be set on this system";
        case ErrorCreationTimeUnavailable:
            return u"The file system does not report the creation time of this file";
        case ErrorNotAFile:
            return u"It is a pipe, socket or device, not a file";
        case ErrorNoStateFolder:
            return u"Neither XDG_STATE_HOME nor HOME names a folder for it";
        case ErrorNameNotEncodable:
            return u"The name holds a character that the locale's character set (" +
                   Utf8ToUtf16(LocaleCharset()) + u") cannot encode";
        default:
            break;
    }
    char buffer[512] = {};
    // GNU strerror_r may return a static text instead of filling the buffer.
    const auto text = [&](auto result) -> const char* {
        if constexpr (std::is_same_v<decltype(result), int>) {
            return result == 0 ? buffer : "";
        } else {
            return result;
        }
    }(::strerror_r(static_cast<int>(code), buffer, sizeof buffer));
    return Utf8ToUtf16(text);
}

bool SameTextIgnoringCase(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && LowerCaseName(a) == LowerCaseName(b);
}

std::u16string LowerCaseName(std::u16string_view name) {
    std::u16string lower(name);
    const locale_t locale = CaseLocale();
    for (char16_t& c : lower) {
        // Surrogate halves stay as they are, as CharLowerBuffW leaves them.
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const auto mapped = ::towlower_l(static_cast<wint_t>(c), locale);
        if (mapped <= 0xFFFF) c = static_cast<char16_t>(mapped);
    }
    return lower;
}

bool CanSetCreationTime() { return false; }

bool IsOutOfHandles(ErrorCode code) { return code == EMFILE || code == ENFILE; }

FileSystem& SystemFileSystem() { return ThePosixFileSystem(); }

}  // namespace kalvon::platform
