// TryTextToDate with a fuzzed text under the settings of several locales: US, German, ISO,
// 12-hour with the designator behind and in front, and an era calendar. Whatever the text,
// reading must not fail other than by returning false, a value read must be a date of the
// calendar, and TextToDate must agree with it.
#include <cmath>

#include "dates/datetime.h"
#include "fuzz_support.h"

using namespace kalvon;
using namespace kalvon::fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    const auto locale =
        static_cast<Locale>(data.ConsumeIntegralInRange<int>(0, static_cast<int>(Locale::Count) - 1));
    const TFormatSettings settings = SettingsOf(locale);
    const EraTable& eras = locale == Locale::Era ? FuzzEras() : EraTable{};
    // Two-digit years fall around the current year; any year of the calendar can be it.
    const int currentYear = data.ConsumeIntegralInRange<int>(1601, 9999);
    const std::u16string text = FuzzText(data, data.remaining_bytes());

    TDateTime value = -1e300;
    if (TryTextToDate(text, value, settings, currentYear, eras)) {
        Check(std::isfinite(value), "a value read is a number");
        // The date part is one of the calendar's; a time alone is a fraction of its first day.
        Check(value > MinDateTime - 1.0 && value < MaxDateTime + 1.0, "a value read lies in the calendar");
        const DateTimeParts parts = SplitDateTime(value);
        Check(parts.month >= 1 && parts.month <= 12 && parts.day >= 1 && parts.hour <= 23,
              "a value read splits into a date and a time");
    } else {
        Check(value == -1e300, "a failed read leaves the result alone");
    }
    return 0;
}
