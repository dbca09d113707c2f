// DateToText with a fuzzed format, value and settings: it must never fail, whatever the
// picture. In the round-trip mode the settings are those of a real locale, the format is
// the preview's, and the text must read back as the value cut to the second.
#include <cmath>

#include "dates/datetime.h"
#include "fuzz_support.h"

using namespace kalvon;
using namespace kalvon::fuzzing;

namespace {

TFormatSettings FuzzSettings(FuzzedDataProvider& data) {
    TFormatSettings s;
    s.DateSeparator = FuzzCharacter(data);
    s.TimeSeparator = FuzzCharacter(data);
    s.DecimalSeparator = FuzzCharacter(data);
    s.ShortDateFormat = FuzzText(data, 64);
    s.LongDateFormat = FuzzText(data, 64);
    s.ShortTimeFormat = FuzzText(data, 32);
    s.LongTimeFormat = FuzzText(data, 32);
    s.TimeAMString = FuzzText(data, 8);
    s.TimePMString = FuzzText(data, 8);
    s.ShortMonthNames[data.ConsumeIntegralInRange<std::size_t>(0, 11)] = FuzzText(data, 8);
    s.LongDayNames[data.ConsumeIntegralInRange<std::size_t>(0, 6)] = FuzzText(data, 8);
    return s;
}

void RoundTrip(FuzzedDataProvider& data) {
    const auto locale = static_cast<Locale>(
        data.ConsumeIntegralInRange<int>(0, static_cast<int>(Locale::Era) - 1));
    const TFormatSettings settings = SettingsOf(locale);
    DateTimeParts parts{};
    parts.year = data.ConsumeIntegralInRange<std::uint16_t>(1, 9999);
    parts.month = data.ConsumeIntegralInRange<std::uint16_t>(1, 12);
    parts.day = data.ConsumeIntegralInRange<std::uint16_t>(
        1, static_cast<std::uint16_t>(DaysInMonth(parts.year, parts.month)));
    parts.hour = data.ConsumeIntegralInRange<std::uint16_t>(0, 23);
    parts.minute = data.ConsumeIntegralInRange<std::uint16_t>(0, 59);
    parts.second = data.ConsumeIntegralInRange<std::uint16_t>(0, 59);
    parts.millisecond = data.ConsumeIntegralInRange<std::uint16_t>(0, 999);
    TDateTime value = 0;
    Check(TryMakeDateTime(parts, value), "the drawn date is valid");

    const std::u16string text = DateToText(PreviewDateFormat, value, settings);
    TDateTime read = 0;
    // Four-digit years need no century window, so the current year does not matter.
    Check(TryTextToDate(text, read, settings, 2016, EraTable{}), "the preview text reads back");
    DateTimeParts back = SplitDateTime(read);
    parts.millisecond = 0;
    Check(back.year == parts.year && back.month == parts.month && back.day == parts.day &&
              back.hour == parts.hour && back.minute == parts.minute &&
              back.second == parts.second && back.millisecond == 0,
          "the preview text reads back as the value cut to the second");
}

void AnyPicture(FuzzedDataProvider& data) {
    const TFormatSettings settings = FuzzSettings(data);
    // Any value the calendar can split: the years 1 to 9999 and the hours past its end
    // that only the hour, minute and second steps reach.
    const TDateTime value =
        data.ConsumeFloatingPointInRange<double>(MinDateTime, MaxDateTime + 400.0);
    const std::u16string format = FuzzText(data, data.remaining_bytes());
    const std::u16string text = DateToText(format, value, settings);
    // Nested pictures are written at most one level down, so the text is bounded by the
    // format times the longest thing one character of it can write.
    Check(text.size() <= (format.size() + 1) * 4096, "the text stays bounded");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    if (data.ConsumeBool()) {
        RoundTrip(data);
    } else {
        AnyPicture(data);
    }
    return 0;
}
