#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dates/datetime.h"

namespace kalvon::base {

// A fixed amount every base date is moved by, for a camera clock that was off: whole
// seconds, either way.
struct TimeShift {
    std::int64_t seconds = 0;

    bool IsZero() const { return seconds == 0; }
    friend bool operator==(const TimeShift&, const TimeShift&) = default;
};

// The largest shift taken: a bit over a century either way keeps every shifted date of
// the calendar's range a sum that cannot overflow.
inline constexpr std::int64_t MaxShiftSeconds = 36600LL * 86400;

// Reads "[+|-][D ]H:MM[:SS]": "-1:00", "+0:30:15", "2 3:04". Minutes and seconds take two
// digits below 60; hours below 24 after a day count, else up to 999. Surrounding blanks
// are allowed; anything else, or an empty text, gives none.
std::optional<TimeShift> ParseTimeShift(std::u16string_view text);

// The shift written back in the form it is read in, signed, seconds only where there are
// some: "+1:00", "-2 3:04:05".
std::u16string TimeShiftText(TimeShift shift);

// The value moved by the shift; false where the result leaves the calendar's range.
bool TryApplyShift(TDateTime value, TimeShift shift, TDateTime& result);

}  // namespace kalvon::base
