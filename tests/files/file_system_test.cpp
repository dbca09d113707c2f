// The file-time seam: the calendar conversions against the standard library's calendar,
// their limits (the same on every system, as Windows sets them), the local conversions and
// the precision that reading and writing keep.

#include "platform/call_result.h"
#include "platform/case_folding.h"
#include "platform/file_system.h"
#include "platform/file_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "files_test_support.h"

namespace kalvon {
namespace {

using platform::FileTime;
using platform::SystemFileSystem;
using testing::TempFolder;
using testing::UnixTicks;

namespace chrono = std::chrono;

// One day in 100-ns ticks: 86,400 seconds times 10,000,000 ticks a second.
constexpr FileTime TicksPerDay = 864000000000ULL;
// Day zero of FileTime, so a FileTime divided by TicksPerDay counts whole days from here.
constexpr chrono::sys_days Epoch1601 = chrono::sys_days(chrono::year(1601) / 1 / 1);

// Steps 13 days at a time from the first to the last day that the calendar limits allow; since 13
// leaves 6 over a week, successive samples move the weekday by six and reach all seven weekdays.
TEST(FileTimeCalendar, AgreesWithTheStandardCalendarFrom1601To30827) {
    platform::FileSystem& files = SystemFileSystem();
    const chrono::sys_days last = chrono::sys_days(chrono::year(30827) / 12 / 31);
    // Seed of the number sequence that picks each sample's time of day; it starts at zero, so
    // every run checks the same times.
    std::uint64_t tick = 0;
    for (chrono::sys_days day = Epoch1601; day <= last; day += chrono::days(13)) {
        // A time of day that wanders through the hours, with ticks below the millisecond.
        tick = (tick * 6364136223846793005ULL + 1442695040888963407ULL);
        // The shift drops the low bits of the state and the modulo keeps the result in
        // 0..TicksPerDay-1, so the time never spills into the next day.
        const FileTime timeOfDay = (tick >> 20) % TicksPerDay;
        // For example the day 1601-01-14 is 13 days after the epoch, giving 13 * 864000000000 =
        // 11232000000000 ticks plus the time of day.
        const FileTime time = static_cast<FileTime>((day - Epoch1601).count()) * TicksPerDay + timeOfDay;
        const chrono::year_month_day ymd(day);
        // Ten thousand ticks make a millisecond, so the expected clock drops the sub-millisecond
        // ticks that the calendar cannot hold.
        const chrono::hh_mm_ss<chrono::milliseconds> clock{chrono::milliseconds(timeOfDay / 10000)};

        SystemTime calendar;
        ASSERT_TRUE(files.FileTimeToCalendar(time, calendar)) << time;
        // SystemTime's fields run year, month, day of week (C encoding, Sunday 0), day, hour,
        // minute, second, millisecond.
        ASSERT_EQ(calendar, (SystemTime{static_cast<std::uint16_t>(static_cast<int>(ymd.year())),
                                        static_cast<std::uint16_t>(static_cast<unsigned>(ymd.month())),
                                        static_cast<std::uint16_t>(chrono::weekday(day).c_encoding()),
                                        static_cast<std::uint16_t>(static_cast<unsigned>(ymd.day())),
                                        static_cast<std::uint16_t>(clock.hours().count()),
                                        static_cast<std::uint16_t>(clock.minutes().count()),
                                        static_cast<std::uint16_t>(clock.seconds().count()),
                                        static_cast<std::uint16_t>(clock.subseconds().count())}))
            << time;
        FileTime back = 0;
        ASSERT_TRUE(files.CalendarToFileTime(calendar, back));
        // The way back keeps whole milliseconds only: a time ending in ...12345 comes back ending
        // in ...10000.
        ASSERT_EQ(back, time - time % 10000) << time;
    }
}

#ifndef _WIN32
// The limits that Windows SystemTimeToFileTime documents; on Windows the system applies
// its own (and Wine is laxer than Windows in two of these).
struct CalendarLimit {
    // The fields exactly as passed, day of week included.
    SystemTime calendar;
    // Whether CalendarToFileTime is expected to accept the fields.
    bool valid;
};

class CalendarToFileTimeLimits : public ::testing::TestWithParam<CalendarLimit> {};

TEST_P(CalendarToFileTimeLimits, AreThoseWindowsDocuments) {
    // Only the success flag is compared; the value left in time is not examined.
    FileTime time = 12345;
    EXPECT_EQ(static_cast<bool>(SystemFileSystem().CalendarToFileTime(GetParam().calendar, time)),
              GetParam().valid);
}

// The cases pair each edge with its neighbour: the first and last accepted years, leap and
// non-leap February 29, and each clock field one past its top. 2024-02-29 is a Thursday yet
// carries day of week 0 and is accepted, so the weekday field plays no part in the check.
INSTANTIATE_TEST_SUITE_P(
    Fields, CalendarToFileTimeLimits,
    ::testing::Values(CalendarLimit{{1601, 1, 1, 1, 0, 0, 0, 0}, true},
                      CalendarLimit{{1600, 12, 0, 31, 23, 59, 59, 999}, false},
                      CalendarLimit{{30827, 12, 0, 31, 23, 59, 59, 999}, true},
                      CalendarLimit{{30828, 1, 0, 1, 0, 0, 0, 0}, false},
                      CalendarLimit{{2024, 2, 0, 29, 0, 0, 0, 0}, true},
                      CalendarLimit{{2023, 2, 0, 29, 0, 0, 0, 0}, false},
                      CalendarLimit{{2023, 0, 0, 1, 0, 0, 0, 0}, false},
                      CalendarLimit{{2023, 13, 0, 1, 0, 0, 0, 0}, false},
                      CalendarLimit{{2023, 1, 0, 0, 0, 0, 0, 0}, false},
                      CalendarLimit{{2023, 1, 0, 1, 24, 0, 0, 0}, false},
                      CalendarLimit{{2023, 1, 0, 1, 0, 60, 0, 0}, false},
                      CalendarLimit{{2023, 1, 0, 1, 0, 0, 60, 0}, false},
                      CalendarLimit{{2023, 1, 0, 1, 0, 0, 0, 1000}, false}));

#endif

// FileTime zero is the epoch itself, and the largest value below the top bit falls in September
// 30828. That year is one that CalendarToFileTime refuses on POSIX, so the two directions do not
// cover the same range.
TEST(FileTimeToCalendar, RefusesTimesWithTheTopBitSet) {
    SystemTime calendar;
    ASSERT_TRUE(SystemFileSystem().FileTimeToCalendar(0, calendar));
    EXPECT_EQ(calendar, (SystemTime{1601, 1, 1, 1, 0, 0, 0, 0}));  // a Monday
    ASSERT_TRUE(SystemFileSystem().FileTimeToCalendar(0x7FFFFFFFFFFFFFFFULL, calendar));
    EXPECT_EQ(calendar, (SystemTime{30828, 9, 4, 14, 2, 48, 5, 477}));
    EXPECT_FALSE(SystemFileSystem().FileTimeToCalendar(0x8000000000000000ULL, calendar));
}

// Both ways, the ticks below the second kept, by the offset of each date: three hours east
// all year on POSIX; on Windows Europe/Berlin's, one hour in winter and two in summer.
TEST(LocalFileTime, ConvertsBothWaysByTheOffsetOfEachDate) {
    // All conversions go through the shared system file system, so the zone set below applies to
    // it.
    platform::FileSystem& files = SystemFileSystem();
    // One hour in 100-ns ticks.
    constexpr FileTime Hour = 3600ULL * 10000000;
#ifdef _WIN32
    // Here the expected offsets hold only while the machine's zone is Europe/Berlin.
    testing::ExpectBerlinZone();
    constexpr FileTime WinterOffset = 1 * Hour;
    constexpr FileTime SummerOffset = 2 * Hour;
#else
    // In a POSIX TZ string a minus offset is east of UTC, so "XST-3" is three hours ahead with no
    // daylight saving.
    testing::ScopedTimeZone zone("XST-3");
    constexpr FileTime WinterOffset = 3 * Hour;
    constexpr FileTime SummerOffset = 3 * Hour;
#endif
    // The seven-digit tick parts differ between the two dates, so a conversion that dropped or
    // mixed sub-second ticks would change the differences below.
    const FileTime winter = UnixTicks(1673776800, 1234567);  // 2023-01-15 10:00:00.1234567 UTC
    const FileTime summer = UnixTicks(1689415200, 7654321);  // 2023-07-15 10:00:00.7654321 UTC
    FileTime localWinter = 0;
    FileTime localSummer = 0;
    ASSERT_TRUE(files.FileTimeToLocal(winter, localWinter));
    ASSERT_TRUE(files.FileTimeToLocal(summer, localSummer));
    // An exact difference shows that only the offset was added and no ticks below the second were
    // lost.
    EXPECT_EQ(localWinter - winter, WinterOffset);
    EXPECT_EQ(localSummer - summer, SummerOffset);
    FileTime utc = 0;
    // Local zero is the epoch in local time; taking off an eastern offset lands before 1601 in
    // UTC, which the conversion refuses.
    EXPECT_FALSE(files.LocalToFileTime(0, utc)) << "before 1601 in UTC";
    FileTime back = 0;
    // Each date converts back by its own offset, so summer and winter each return exactly to where
    // they started.
    ASSERT_TRUE(files.LocalToFileTime(localSummer, back));
    EXPECT_EQ(back, summer);
    ASSERT_TRUE(files.LocalToFileTime(localWinter, back));
    EXPECT_EQ(back, winter);
}

#ifndef _WIN32
// A pass takes the zone at its start and keeps it, whatever the environment says meanwhile;
// outside a pass, and at the next pass, the zone set then counts.
TEST(LocalFileTime, APassKeepsTheZoneOfItsStart) {
    platform::FileSystem& files = SystemFileSystem();
    testing::ScopedTimeZone zone("XST-3");
    constexpr FileTime Hour = 3600ULL * 10000000;
    // Whole seconds only, so every expected value is the time plus a whole number of hours.
    const FileTime t = UnixTicks(1673776800);  // 2023-01-15 10:00:00 UTC
    FileTime local = 0;
    FileTime utc = 0;
    {
        // The pass starts while TZ is still "XST-3", the zone that the rest of this block expects.
        platform::LocalOffsetPass pass(files);
        ::setenv("TZ", "XST-5", 1);  // the environment alone; the pass reads no zone again
        {
            // A pass opened inside another still converts with the outer pass's zone, not with the
            // five hours now in the environment.
            platform::LocalOffsetPass inner(files);
            ASSERT_TRUE(files.FileTimeToLocal(t, local));
            EXPECT_EQ(local, t + 3 * Hour);
        }
        // The reverse conversion inside the same pass uses the same three hours.
        ASSERT_TRUE(files.LocalToFileTime(t + 3 * Hour, utc));
        EXPECT_EQ(utc, t);
        {
            // An inner pass that opens and closes without converting must not disturb the outer
            // one.
            platform::LocalOffsetPass next(files);
        }
        ASSERT_TRUE(files.FileTimeToLocal(t, local));
        EXPECT_EQ(local, t + 3 * Hour) << "a nested pass leaves the outer one's zone";
    }
    // The outer pass has ended, so a zone set now takes effect at once.
    testing::ScopedTimeZone moved("XST-5");
    ASSERT_TRUE(files.FileTimeToLocal(t, local));
    EXPECT_EQ(local, t + 5 * Hour);
    // A new pass takes the zone current at its start, now five hours east.
    platform::LocalOffsetPass pass(files);
    ASSERT_TRUE(files.LocalToFileTime(t + 5 * Hour, utc));
    EXPECT_EQ(utc, t);
}
#endif

// Reading the last-write time by name gives what opening the file with mode 64 and reading
// its times give, errors included.
TEST(ReadLastWriteTime, GivesWhatTheOpenAndGetTimesGive) {
    // Each test gets a folder of real files.
    TempFolder folder;
    const std::u16string file = folder.Write(u"a.txt", "abc");
    // Access and write times differ, both in seconds and in sub-second ticks, so reading the wrong
    // one of them would show.
    testing::SetTimesByName(file, UnixTicks(1600000000, 1234567), UnixTicks(1500000000, 7654321));
    // Besides the real file the names cover a missing file, the empty name, a folder, a file name
    // with a trailing slash and a missing parent folder, so that both calls' errors are compared
    // as well.
    std::vector<std::u16string> names{file, folder.Name(u"missing.txt"), u"", folder.Text(),
                                      file + u"/", folder.Name(u"missing/a.txt")};
#ifndef _WIN32
    namespace fs = std::filesystem;
    fs::create_symlink(testing::ToPath(file), testing::ToPath(folder.Name(u"to-file")));
    fs::create_directory_symlink(testing::ToPath(folder.Text()), testing::ToPath(folder.Name(u"to-folder")));
    // The link points at a name that does not exist.
    fs::create_symlink(testing::ToPath(folder.Name(u"gone")), testing::ToPath(folder.Name(u"dangling")));
    for (const char16_t* link : {u"to-file", u"to-folder", u"dangling"}) names.push_back(folder.Name(link));
#else
    // Names past 260 characters, as the list gives them: with the long-path prefix.
    const std::u16string deep = u"\\\\?\\" + folder.Text() + u"\\" + std::u16string(150, u'd') + u"\\" +
                                std::u16string(150, u'e');
    // The wide string is built from the UTF-16 code units one by one.
    const std::wstring deepWide(deep.begin(), deep.end());
    // The parent folder, the name up to its last backslash, must exist before the deeper one can
    // be created.
    ASSERT_TRUE(::CreateDirectoryW(deepWide.substr(0, deepWide.rfind(L'\\')).c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(deepWide.c_str(), nullptr));
    const std::u16string longFile = deep + u"\\long.txt";
    const std::wstring longWide(longFile.begin(), longFile.end());
    // CREATE_NEW fails if the file already exists, so the file is known to be new.
    const HANDLE created = ::CreateFileW(longWide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(created, INVALID_HANDLE_VALUE);
    ::CloseHandle(created);
    testing::SetTimesByName(longFile, UnixTicks(1600000000), UnixTicks(1400000000, 4242));
    // NUL is the device name, not a file in the folder.
    names.insert(names.end(), {longFile, deep, deep + u"\\missing.txt", u"NUL"});
#endif
    platform::FileSystem& files = SystemFileSystem();
    for (const std::u16string& name : names) {
        // Different starting values, so an equal result can only come from two successful reads.
        FileTime byName = 1;
        FileTime byOpen = 2;
        const platform::FileSystem::TimeRead read = files.ReadLastWriteTime(name, byName);
        // The seam's own way: open, GetTimes, close.
        const platform::FileSystem::TimeRead opened = files.platform::FileSystem::ReadLastWriteTime(name, byOpen);
        const std::string shown = Utf16ToUtf8(name);
        EXPECT_EQ(read.open.ok, opened.open.ok) << shown;
        EXPECT_EQ(read.open.error, opened.open.error) << shown;
        EXPECT_EQ(read.getTimes.ok, opened.getTimes.ok) << shown;
        EXPECT_EQ(read.getTimes.error, opened.getTimes.error) << shown;
        // The times are compared only when both steps succeeded; on failure only the error codes
        // have to agree.
        if (read.open && read.getTimes) {
            EXPECT_EQ(byName, byOpen) << shown;
        }
    }
    FileTime time = 0;
    // Against the value set earlier, to check that the read gives the write time and not the
    // access time.
    ASSERT_TRUE(files.ReadLastWriteTime(file, time).getTimes);
    EXPECT_EQ(time, UnixTicks(1500000000, 7654321));
#ifdef _WIN32
    ASSERT_TRUE(files.ReadLastWriteTime(longFile, time).getTimes);
    EXPECT_EQ(time, UnixTicks(1400000000, 4242));
    ::DeleteFileW(longWide.c_str());
    ::RemoveDirectoryW(deepWide.c_str());
    ::RemoveDirectoryW(deepWide.substr(0, deepWide.rfind(L'\\')).c_str());
#endif
}

#ifdef _WIN32
// Every code unit, and a name of several, lower-cased as CharLowerBuffW does it.
TEST(LowerCaseName, GivesWhatCharLowerBuffGives) {
    // A char32_t counter lets the loop stop after 0xFFFF; a char16_t would wrap to zero and never
    // end. Each surrogate code unit is also tested on its own.
    for (char32_t c = 1; c <= 0xFFFF; ++c) {
        const std::u16string one(1, static_cast<char16_t>(c));
        wchar_t expected[2] = {static_cast<wchar_t>(c), 0};
        ::CharLowerBuffW(expected, 1);
        ASSERT_EQ(platform::LowerCaseName(one), std::u16string(1, static_cast<char16_t>(expected[0])))
            << std::hex << static_cast<unsigned>(c);
    }
    // A path mixing plain ASCII capitals with non-ASCII capitals, so the whole-name result depends
    // on more than ASCII case rules.
    const std::u16string name = u"C:\\DIR\\\u0130stanbul-\u00c9T\u00c9-\u0391\u03a3.TXT";
    std::wstring expected(name.begin(), name.end());
    ::CharLowerBuffW(expected.data(), static_cast<DWORD>(expected.size()));
    EXPECT_EQ(platform::LowerCaseName(name), std::u16string(expected.begin(), expected.end()));
}

// The one difference to the open: a file that another program holds against all sharing
// still gives its date by name, where the open is refused.
TEST(ReadLastWriteTime, ReadsAFileOthersHoldWithoutSharing) {
    TempFolder folder;
    const std::u16string file = folder.Write(u"held.txt", "abc");
    testing::SetTimesByName(file, UnixTicks(1600000000), UnixTicks(1500000000, 7654321));
    const std::wstring wide(file.begin(), file.end());
    // Share mode 0 refuses any other open of the file while this handle is held.
    const HANDLE holder = ::CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                                        nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);

    platform::FileSystem& files = SystemFileSystem();
    FileTime time = 0;
    const platform::FileSystem::TimeRead read = files.ReadLastWriteTime(file, time);
    FileTime unused = 0;
    // The base class's way, open then GetTimes, is expected to hit the sharing refusal.
    const platform::FileSystem::TimeRead opened = files.platform::FileSystem::ReadLastWriteTime(file, unused);
    ::CloseHandle(holder);

    EXPECT_TRUE(read.open);
    EXPECT_TRUE(read.getTimes);
    EXPECT_EQ(time, UnixTicks(1500000000, 7654321));
    EXPECT_FALSE(opened.open);
    // The open must fail with the system's sharing-violation code, not merely fail.
    EXPECT_EQ(opened.open.error, static_cast<platform::ErrorCode>(ERROR_SHARING_VIOLATION));
}
#endif

// Times keep their 100-ns ticks through reading and writing, and a handle that is opened
// for exclusive writing can read them.
TEST(FileTimes, KeepTheirTicksThroughEveryOpenMode) {
    TempFolder folder;
    const std::u16string file = folder.Write(u"a.txt", "abc");
    testing::SetTimesByName(file, UnixTicks(1600000000, 1234567), UnixTicks(1500000000, 7654321));
    platform::FileSystem& files = SystemFileSystem();
    // Both a shared-read handle and an exclusive-write handle must be able to read the times.
    for (const platform::OpenMode mode : {platform::OpenMode::ReadShared, platform::OpenMode::WriteExclusive}) {
        platform::FileHandle handle = platform::NoFileHandle;
        ASSERT_TRUE(files.Open(file, mode, handle));
        FileTime access = 0;
        FileTime write = 0;
        // No creation time is asked for; only access and write are compared.
        EXPECT_TRUE(files.GetTimes(handle, nullptr, &access, &write));
        files.Close(handle);
        EXPECT_EQ(access, UnixTicks(1600000000, 1234567));
        EXPECT_EQ(write, UnixTicks(1500000000, 7654321));
    }
    platform::FileHandle handle = platform::NoFileHandle;
    ASSERT_TRUE(files.Open(file, platform::OpenMode::WriteShared, handle));
    const FileTime newWrite = UnixTicks(1700000000, 9876543);
    // Only the write time is passed; access stays null and must be left as it was.
    EXPECT_TRUE(files.SetTimes(handle, nullptr, nullptr, &newWrite));
    files.Close(handle);
    // The result is read back by separate calls rather than by the ones under test.
    const testing::IndependentTimes after = testing::ReadTimesByName(file);
    EXPECT_EQ(after.lastWrite, newWrite);
    // The access time set before the handle was opened survives, showing that the null pointer
    // left it alone.
    EXPECT_EQ(after.lastAccess, UnixTicks(1600000000, 1234567));
}

}  // namespace
}  // namespace kalvon
