#include "platform/file_system.h"

#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <cwctype>
#include <limits>
#include <type_traits>

#include "platform/utf.h"
#include "platform/whole_file.h"

namespace kalvon::platform {
namespace {

constexpr std::int64_t TicksPerSecond = 10000000;
// Seconds from 1601-01-01 to 1970-01-01.
constexpr std::int64_t UnixEpochSeconds = 11644473600;
// Like Windows FileTimeToSystemTime, a file time with its top bit set is not a time.
constexpr FileTime MaxFileTime = static_cast<FileTime>(std::numeric_limits<std::int64_t>::max());

std::string NativeName(std::u16string_view name) { return Utf16ToUtf8(name); }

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

timespec ToTimespec(FileTime time) {
    timespec t{};
    t.tv_sec = static_cast<time_t>(static_cast<std::int64_t>(time / TicksPerSecond) - UnixEpochSeconds);
    t.tv_nsec = static_cast<long>(time % TicksPerSecond) * 100;
    return t;
}

// The local clock's offset from UTC in force now, in seconds east of Greenwich. tzset()
// first, so that a changed TZ is seen (glibc's localtime_r reads it only once).
std::int64_t UtcOffsetNow() {
    ::tzset();
    const time_t now = ::time(nullptr);
    std::tm local{};
    if (::localtime_r(&now, &local) == nullptr) return 0;
    return local.tm_gmtoff;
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

bool IsLeap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int MonthLength(std::int64_t y, int m) {
    static constexpr int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kLengths[m - 1];
}

// Days from 1970-01-01 to a civil date, and back (Howard Hinnant's algorithms).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);                  // [0, 399]
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;   // [0, 365]
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;             // [0, 146096]
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);                     // [0, 146096]
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;   // [0, 399]
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);                 // [0, 365]
    const unsigned mp = (5 * doy + 2) / 153;                                      // [0, 11]
    d = doy - (153 * mp + 2) / 5 + 1;                                             // [1, 31]
    m = mp < 10 ? mp + 3 : mp - 9;                                                // [1, 12]
    y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
}

constexpr std::int64_t DaysFrom1601To1970 = UnixEpochSeconds / 86400;

class PosixFileSystem final : public FileSystem {
public:
    CallResult Open(std::u16string_view name, OpenMode mode, FileHandle& handle) override {
        // No share modes exist here. O_NONBLOCK keeps a FIFO in the list from hanging the
        // program; only times are read and written, never data.
        int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
        flags |= mode == OpenMode::ReadShared ? O_RDONLY : O_WRONLY;
        const int fd = ::open(NativeName(name).c_str(), flags);
        if (fd < 0) return LastError();
        // Windows cannot open a directory as a file; a directory opens for reading here,
        // so refuse it the same way. An open for writing refuses it by itself (EISDIR).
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

    // One stat of the name gives what the open, its directory check and fstat give: the
    // same errors for a missing name, an empty one and a directory. It does not ask for
    // the right to read the file's data, which reading its time never needed here.
    TimeRead ReadLastWriteTime(std::u16string_view name, FileTime& lastWrite) override {
        TimeRead read;
        struct stat st{};
        if (::stat(NativeName(name).c_str(), &st) != 0) {
            read.open = LastError();
        } else if (S_ISDIR(st.st_mode)) {
            read.open = CallResult::Failure(EISDIR);
        } else if (!ToFileTime(st.st_mtim, lastWrite)) {
            read.getTimes = CallResult::Failure(EOVERFLOW);
        }
        return read;
    }

    void Close(FileHandle handle) override { ::close(static_cast<int>(handle)); }

    CallResult GetTimes(FileHandle handle, FileTime* creation, FileTime* lastAccess,
                        FileTime* lastWrite) override {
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
            if (!ToFileTime(birth, *creation)) return CallResult::Failure(EOVERFLOW);
            access = {static_cast<time_t>(sx.stx_atime.tv_sec), static_cast<long>(sx.stx_atime.tv_nsec)};
            write = {static_cast<time_t>(sx.stx_mtime.tv_sec), static_cast<long>(sx.stx_mtime.tv_nsec)};
#else
            return CallResult::Failure(ErrorCreationTimeUnavailable);
#endif
        } else {
            struct stat st{};
            if (::fstat(fd, &st) != 0) return LastError();
            access = st.st_atim;
            write = st.st_mtim;
        }
        if (lastAccess != nullptr && !ToFileTime(access, *lastAccess)) return CallResult::Failure(EOVERFLOW);
        if (lastWrite != nullptr && !ToFileTime(write, *lastWrite)) return CallResult::Failure(EOVERFLOW);
        return CallResult::Success();
    }

    CallResult SetTimes(FileHandle handle, const FileTime* creation, const FileTime* lastAccess,
                        const FileTime* lastWrite) override {
        // Refused before anything changes, so a file never gets only part of a request.
        if (creation != nullptr) return CallResult::Failure(ErrorCreationTimeNotSettable);
        timespec times[2];
        times[0].tv_sec = 0;
        times[0].tv_nsec = UTIME_OMIT;
        times[1] = times[0];
        if (lastAccess != nullptr) {
            if (*lastAccess > MaxFileTime) return CallResult::Failure(EINVAL);
            times[0] = ToTimespec(*lastAccess);
        }
        if (lastWrite != nullptr) {
            if (*lastWrite > MaxFileTime) return CallResult::Failure(EINVAL);
            times[1] = ToTimespec(*lastWrite);
        }
        if (::futimens(static_cast<int>(handle), times) != 0) return LastError();
        return CallResult::Success();
    }

    CallResult FileTimeToLocal(FileTime utc, FileTime& local) override {
        return ShiftFileTime(utc, Offset(), local);
    }

    CallResult LocalToFileTime(FileTime local, FileTime& utc) override {
        return ShiftFileTime(local, -Offset(), utc);
    }

    // With TZ unset, asking the C library means a stat of /etc/localtime: a pass asks once.
    void BeginPass() override {
        if (passDepth_++ == 0) passOffset_ = UtcOffsetNow();
    }
    void EndPass() override {
        if (passDepth_ > 0) --passDepth_;
    }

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
            c.wDay > MonthLength(c.wYear, c.wMonth) || c.wHour > 23 || c.wMinute > 59 ||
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
        struct stat st{};
        if (::lstat(NativeName(name).c_str(), &st) != 0) return false;
        return ToFileTime(st.st_mtim, lastWrite);
    }

private:
    // The offset of the pass in progress, or the one in force now outside a pass.
    std::int64_t Offset() const { return passDepth_ > 0 ? passOffset_ : UtcOffsetNow(); }

    int passDepth_ = 0;
    std::int64_t passOffset_ = 0;
};

// The C.UTF-8 locale for case mapping of the whole Unicode range, made once.
locale_t CaseLocale() {
    static const locale_t locale = [] {
        locale_t l = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        return l != static_cast<locale_t>(nullptr) ? l : LC_GLOBAL_LOCALE;
    }();
    return locale;
}

std::u16string DecodeWithIconv(std::string_view bytes, const char* charset) {
    std::u16string out;
    const iconv_t cd = ::iconv_open("UTF-16LE", charset);
    if (cd == reinterpret_cast<iconv_t>(-1)) return Utf8ToUtf16(bytes);
    std::string buffer(4096, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* outPtr = buffer.data();
        std::size_t outLeft = buffer.size();
        const std::size_t rc = ::iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        const int error = errno;
        for (const char* p = buffer.data(); p + 1 < outPtr; p += 2) {
            out += static_cast<char16_t>(static_cast<unsigned char>(p[0]) |
                                         (static_cast<unsigned char>(p[1]) << 8));
        }
        if (rc == static_cast<std::size_t>(-1) && error != E2BIG) {
            // A byte without a mapping, or a sequence cut off at the end: one U+FFFD, go on.
            out += u'\uFFFD';
            ++in;
            --inLeft;
            ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    ::iconv_close(cd);
    return out;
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
        result.arguments.push_back(Utf8ToUtf16(std::string_view(content).substr(start, end - start)));
        start = end + 1;
    }
    return result;
}

std::u16string ModuleFileName() {
    std::string buffer(PATH_MAX, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n <= 0) return {};
    buffer.resize(static_cast<std::size_t>(n));
    return Utf8ToUtf16(buffer);
}

std::u16string CurrentDirectory() {
    std::string buffer(PATH_MAX, '\0');
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) return {};
        buffer.resize(buffer.size() * 2);
    }
    buffer.resize(std::strlen(buffer.c_str()));
    return Utf8ToUtf16(buffer);
}

std::u16string FullPathName(std::u16string_view name) {
    if (!name.empty() && name.front() == u'/') return std::u16string(name);
    std::u16string base = CurrentDirectory();
    if (base.empty() || base.back() != u'/') base += u'/';
    return base + std::u16string(name);
}

bool FileIsPresent(std::u16string_view path) {
    struct stat st{};
    const std::string native = NativeName(path);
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

std::u16string DecodeAnsi(std::string_view bytes) {
    // The character set of the environment's locale (LC_ALL, LC_CTYPE, LANG), read without
    // touching the process's own locale.
    locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) {
        locale = ::newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
    }
    std::string charset = locale != static_cast<locale_t>(nullptr) ? ::nl_langinfo_l(CODESET, locale) : "";
    if (locale != static_cast<locale_t>(nullptr)) ::freelocale(locale);
    if (charset.empty()) charset = "ANSI_X3.4-1968";
    if (charset == "UTF-8") return Utf8ToUtf16(bytes);
    return DecodeWithIconv(bytes, charset.c_str());
}

std::u16string ErrorMessage(ErrorCode code) {
    switch (code) {
        case ErrorCreationTimeNotSettable:
            return u"The creation time of a file cannot be set on this system";
        case ErrorCreationTimeUnavailable:
            return u"The file system does not report the creation time of this file";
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

FileSystem& SystemFileSystem() {
    static PosixFileSystem system;
    return system;
}

}  // namespace kalvon::platform
