#include "platform/win32/local_zone.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <span>

#include "platform/local_reading.h"

namespace kalvon::platform {
namespace {

constexpr std::int64_t TicksPerSecond = 10000000;
constexpr std::int64_t SecondsPerDay = 86400;
constexpr std::int64_t MaxTicks = std::numeric_limits<std::int64_t>::max();
// The instants whose offset is asked: a day inside either end of the file times, so that
// the local time of any offset is a calendar time too. Beyond them the rules at the end hold.
constexpr std::int64_t FirstSecond = SecondsPerDay;
constexpr std::int64_t LastSecond = MaxTicks / TicksPerSecond - SecondsPerDay;

using DynamicConversion = BOOL(WINAPI*)(const DYNAMIC_TIME_ZONE_INFORMATION*, const SYSTEMTIME*, SYSTEMTIME*);

struct DynamicCalls {
    DynamicConversion toLocal = nullptr;
    DynamicConversion toUtc = nullptr;
};

// The conversions with the dynamic zone came with Windows 7 and are looked up where the
// program runs: Wine 8 has neither, and takes its one set of rules from TZ.
const DynamicCalls& Dynamic() {
    static const DynamicCalls calls = [] {
        DynamicCalls found;
        const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
        if (kernel == nullptr) return found;
        const auto lookUp = [kernel](const char* name) {
            return reinterpret_cast<DynamicConversion>(
                reinterpret_cast<void (*)()>(::GetProcAddress(kernel, name)));
        };
        found.toLocal = lookUp("SystemTimeToTzSpecificLocalTimeEx");
        found.toUtc = lookUp("TzSpecificLocalTimeToSystemTimeEx");
        if (found.toLocal == nullptr || found.toUtc == nullptr) found = {};
        return found;
    }();
    return calls;
}

bool ToCalendar(std::int64_t ticks, SYSTEMTIME& calendar) {
    const auto t = static_cast<std::uint64_t>(ticks);
    const FILETIME in{static_cast<DWORD>(t & 0xFFFFFFFFu), static_cast<DWORD>(t >> 32)};
    return ::FileTimeToSystemTime(&in, &calendar) != FALSE;
}

bool FromCalendar(const SYSTEMTIME& calendar, std::int64_t& ticks) {
    FILETIME out{};
    if (!::SystemTimeToFileTime(&calendar, &out)) return false;
    ticks = static_cast<std::int64_t>((static_cast<std::uint64_t>(out.dwHighDateTime) << 32) | out.dwLowDateTime);
    return true;
}

// `from` moved by `seconds`, where the result is still a file time.
CallResult Shift(FileTime from, std::int64_t seconds, FileTime& to) {
    const auto start = static_cast<std::int64_t>(from);
    const std::int64_t ticks = seconds * TicksPerSecond;  // offsets are within a day or two
    if ((ticks > 0 && start > MaxTicks - ticks) || start + ticks < 0) {
        return CallResult::Failure(ERROR_ARITHMETIC_OVERFLOW);
    }
    to = static_cast<FileTime>(start + ticks);
    return CallResult::Success();
}

}  // namespace

CallResult LocalZone::Read() {
    dynamic_ = Dynamic().toLocal != nullptr && ::GetDynamicTimeZoneInformation(&zone_) != TIME_ZONE_ID_INVALID;
    if (!dynamic_) {
        if (::GetTimeZoneInformation(&rules_) == TIME_ZONE_ID_INVALID) return CallResult::Failure(::GetLastError());
        return CallResult::Success();
    }
    // The dynamic zone begins with the fields of its rules: they serve where a year's
    // rules cannot be found.
    rules_.Bias = zone_.Bias;
    std::copy(std::begin(zone_.StandardName), std::end(zone_.StandardName), std::begin(rules_.StandardName));
    rules_.StandardDate = zone_.StandardDate;
    rules_.StandardBias = zone_.StandardBias;
    std::copy(std::begin(zone_.DaylightName), std::end(zone_.DaylightName), std::begin(rules_.DaylightName));
    rules_.DaylightDate = zone_.DaylightDate;
    rules_.DaylightBias = zone_.DaylightBias;
    return CallResult::Success();
}

bool LocalZone::OffsetAt(std::int64_t seconds, std::int64_t& offset) const {
    const std::int64_t at = std::clamp(seconds, FirstSecond, LastSecond) * TicksPerSecond;
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    std::int64_t localTicks = 0;
    if (!ToCalendar(at, utc)) return false;
    const bool converted = (dynamic_ && Dynamic().toLocal(&zone_, &utc, &local)) ||
                           ::SystemTimeToTzSpecificLocalTime(&rules_, &utc, &local);
    if (!converted || !FromCalendar(local, localTicks)) return false;
    offset = (localTicks - at) / TicksPerSecond;
    return true;
}

bool LocalZone::ProposedOffset(FileTime local, std::int64_t& offset) const {
    const auto whole = static_cast<std::int64_t>(local - local % TicksPerSecond);
    SYSTEMTIME reading{};
    SYSTEMTIME utc{};
    std::int64_t utcTicks = 0;
    if (!ToCalendar(whole, reading)) return false;
    const bool converted = (dynamic_ && Dynamic().toUtc(&zone_, &reading, &utc)) ||
                           ::TzSpecificLocalTimeToSystemTime(&rules_, &reading, &utc);
    if (!converted || !FromCalendar(utc, utcTicks)) return false;
    offset = (whole - utcTicks) / TicksPerSecond;
    return true;
}

CallResult LocalZone::ToLocal(FileTime utc, FileTime& local) const {
    if (utc > static_cast<FileTime>(MaxTicks)) return CallResult::Failure(ERROR_INVALID_PARAMETER);
    std::int64_t offset = 0;
    if (!OffsetAt(static_cast<std::int64_t>(utc) / TicksPerSecond, offset)) {
        return CallResult::Failure(::GetLastError());
    }
    return Shift(utc, offset, local);
}

// Windows maps a skipped local time with the offset of after the change, which shows it an
// hour before the gap, and a doubled one as it likes: its answer is one candidate, with the
// standard and summer offsets of the zone's rules, and the rule for both cases is the one
// POSIX systems follow (see OffsetOfLocalReading).
CallResult LocalZone::ToUtc(FileTime local, FileTime& utc) const {
    if (local > static_cast<FileTime>(MaxTicks)) return CallResult::Failure(ERROR_INVALID_PARAMETER);
    std::optional<ErrorCode> failed;
    const auto offsetAt = [&](std::int64_t seconds) {
        std::int64_t offset = 0;
        if (!OffsetAt(seconds, offset) && !failed) failed = ::GetLastError();
        return offset;
    };
    std::int64_t known[3] = {-60 * static_cast<std::int64_t>(rules_.Bias + rules_.StandardBias),
                             -60 * static_cast<std::int64_t>(rules_.Bias + rules_.DaylightBias), 0};
    const std::size_t count = ProposedOffset(local, known[2]) ? 3 : 2;
    const std::int64_t offset = OffsetOfLocalReading(static_cast<std::int64_t>(local) / TicksPerSecond, offsetAt,
                                                     std::span<const std::int64_t>(known, count));
    if (failed) return CallResult::Failure(*failed);
    return Shift(local, -offset, utc);
}

}  // namespace kalvon::platform
