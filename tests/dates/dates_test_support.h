#pragma once

// Small helpers shared by the date tests: building a value from its components, catching
// an error's message, and the settings of a United States locale.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "core/utf.h"
#include "dates/datetime.h"
#include "dates/format_settings.h"
#include "support/locale_formats_guard.h"

namespace kalvon::testing_support {

inline DateTimeParts Parts(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return {static_cast<std::uint16_t>(y),  static_cast<std::uint16_t>(mo),
            static_cast<std::uint16_t>(d),  static_cast<std::uint16_t>(h),
            static_cast<std::uint16_t>(mi), static_cast<std::uint16_t>(s),
            static_cast<std::uint16_t>(ms)};
}

// The value of a valid date and time; a test that names an invalid one fails.
inline TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    TDateTime value = 0;
    EXPECT_TRUE(TryMakeDateTime(Parts(y, mo, d, h, mi, s, ms), value));
    return value;
}

// Runs `action`, which must raise E, and returns the message it carried.
template <typename E, typename F>
std::string MessageOf(F action) {
    try {
        action();
    } catch (const E& e) {
        return Utf16ToUtf8(e.Message());
    }
    ADD_FAILURE() << "no error raised";
    return {};
}

// English (United States) as Windows gives it, with the window's long time override.
inline TFormatSettings UnitedStates() {
    TFormatSettings s;
    s.DateSeparator = u'/';
    s.TimeSeparator = u':';
    s.DecimalSeparator = u'.';
    s.ShortDateFormat = u"M/d/yyyy";
    s.LongDateFormat = u"dddd, MMMM d, yyyy";
    s.TimeAMString = u"AM";
    s.TimePMString = u"PM";
    s.ShortTimeFormat = u"h:mm AMPM";
    s.LongTimeFormat = u"hh:mm:ss";
    return s;
}

using testing::LocaleFormatsGuard;

}  // namespace kalvon::testing_support
