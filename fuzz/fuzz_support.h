#pragma once

// What the harnesses share: texts drawn from the fuzzer's bytes, and the settings of the
// locales the date harnesses read and write under.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dates/date_text.h"
#include "dates/format_settings.h"

namespace kalvon::fuzzing {

// A failed property: prints what was expected and stops the run as a crash, so libFuzzer
// keeps the input.
[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "property failed: %s\n", what);
    std::abort();
}

inline void Check(bool holds, const char* what) {
    if (!holds) Fail(what);
}

// A UTF-16 text of at most `maxLength` units. Bytes below 0x80 are ASCII, so the
// dictionaries' tokens arrive as written; the others pick units the code treats apart:
// surrogate halves, NUL, Cyrillic and CJK letters, the replacement character, and the
// designators and era names of the locales below.
inline std::u16string FuzzText(FuzzedDataProvider& data, std::size_t maxLength) {
    static constexpr char16_t Special[] = {
        0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0x0000, 0x0433, 0x0413, 0x5E74, 0x00E9, 0x00C9,
        0x0130, 0xFFFD, 0x00A0, 0x3000, 0xFEFF, 0x0131,
        // the designators and era names of the locales below
        0x4E0A, 0x4E0B, 0x5348, 0x4EE4, 0x548C, 0x5E73, 0x6210, 0x662D};
    const std::string bytes = data.ConsumeRandomLengthString(maxLength);
    std::u16string text;
    text.reserve(bytes.size());
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        text += u < 0x80 ? static_cast<char16_t>(u) : Special[u % (sizeof Special / sizeof Special[0])];
    }
    return text;
}

inline char16_t FuzzCharacter(FuzzedDataProvider& data) {
    const std::u16string one = FuzzText(data, 1);
    return one.empty() ? u'\0' : one.front();
}

// The locales the round trip must hold in, each with the window's long time override or
// the locale's own 12-hour long time (marker in front and behind).
enum class Locale : std::uint8_t { UnitedStates, German, Iso, TwelveHourBehind, TwelveHourInFront, Era, Count };

inline TFormatSettings SettingsOf(Locale locale) {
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
    switch (locale) {
        case Locale::German:
            s.DateSeparator = u'.';
            s.DecimalSeparator = u',';
            s.ShortDateFormat = u"dd/MM/yyyy";
            s.LongDateFormat = u"dddd, d/ MMMM yyyy";
            s.TimeAMString = u"";
            s.TimePMString = u"";
            s.ShortTimeFormat = u"hh:mm";
            break;
        case Locale::Iso:
            s.DateSeparator = u'-';
            s.ShortDateFormat = u"yyyy/MM/dd";
            s.ShortTimeFormat = u"hh:mm";
            break;
        case Locale::TwelveHourBehind:
            s.LongTimeFormat = u"h:mm:ss AMPM";
            break;
        case Locale::TwelveHourInFront:
            s.ShortDateFormat = u"yyyy/M/d";
            s.TimeAMString = u"\u4E0A\u5348";
            s.TimePMString = u"\u4E0B\u5348";
            s.ShortTimeFormat = u"AMPM h:mm";
            s.LongTimeFormat = u"AMPM hh:mm:ss";
            break;
        case Locale::Era:
            s.ShortDateFormat = u"ggg e/M/d";
            s.ShortTimeFormat = u"H:mm";
            break;
        default:
            break;
    }
    return s;
}

// The eras of the era locale above: Japanese names with the year their year 1 falls in.
inline const EraTable& FuzzEras() {
    static const EraTable eras{{{u"\u4EE4\u548C", 2019},
                                {u"\u5E73\u6210", 1989},
                                {u"\u662D\u548C", 1926},
                                {u"\u5927\u6B63", 1912},
                                {u"\u660E\u6CBB", 1868}},
                               false};
    return eras;
}

}  // namespace kalvon::fuzzing
