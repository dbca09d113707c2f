/*
 * Writes a date-time value as text by following a picture of tokens. DateToText builds one
 * DateWriter, which splits the value into its parts once; Write then walks the picture left to
 * right, measures each run of equal characters and turns letter runs into zero-padded numbers,
 * month and day names, era texts from the locale source, or nested pictures taken from the
 * settings. Everything else is copied: quoted text, surrogate pairs and any character that is no
 * token. Whether an hour uses the 12-hour clock depends on an am/pm marker met earlier at the same
 * level or found ahead before the next hour token.
 */
#include "dates/date_text.h"

#include <cstddef>
#include <cstdint>
#include <utility>

#include "platform/locale_source.h"

namespace kalvon {
namespace {

// Only ASCII letters are folded, so a letter outside ASCII never becomes a token and is copied as
// it stands.
constexpr char16_t ToUpperAscii(char16_t c) {
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
}

constexpr bool IsAsciiLetter(char16_t upper) { return upper >= u'A' && upper <= u'Z'; }

constexpr bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Whether `text` continues at `pos` with `word` (given in upper case), ignoring ASCII case.
bool ContinuesWith(std::u16string_view text, std::size_t pos, std::u16string_view word) {
    // Callers pass a position inside the text, so the subtraction cannot wrap, and the length
    // check keeps the loop inside the text.
    if (text.size() - pos < word.size()) return false;
    for (std::size_t k = 0; k < word.size(); ++k) {
        if (ToUpperAscii(text[pos + k]) != word[k]) return false;
    }
    return true;
}

// Digits are gathered in reverse and then padded on the left: value 7 with minDigits 2 gives "07",
// and 123 with minDigits 2 gives "123"; ten slots hold any 32-bit unsigned value.
void AppendNumber(std::u16string& out, unsigned value, unsigned minDigits) {
    char16_t digits[10];
    unsigned n = 0;
    do {
        digits[n++] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    } while (value != 0);
    // minDigits counts down to the number of digits, so exactly minDigits minus that many zeros go
    // out first.
    for (; n < minDigits; --minDigits) out.push_back(u'0');
    while (n > 0) out.push_back(digits[--n]);
}

// Writes one value by a picture. Nested pictures (the short and long date and time
// formats) are written by the same scanner one level down; deeper nesting writes nothing,
// so a locale picture that names itself cannot recurse.
class DateWriter {
public:
    // The parts are split once here, and every token reads them instead of splitting the value
    // again.
    DateWriter(TDateTime value, const TFormatSettings& settings)
        : value_(value), settings_(settings), parts_(SplitDateTime(value)) {}

    std::u16string Take() { return std::move(out_); }

    // DateToText starts at level 1 and nested pictures run at level 2, so a picture reached at
    // level 3 writes nothing.
    void Write(std::u16string_view format, int level) {
        if (level > 2) return;
        char16_t lastLetter = u' ';
        bool markerMet = false;  // an am/pm, a/p or ampm token has been written at this level
        std::size_t i = 0;
        // The end of the run of equal characters last measured. A token that uses only part
        // of its run ("/", ":", "a" and the like) leaves the rest of the run for the next
        // token, whose count is then known without measuring the run again.
        std::size_t runEnd = 0;
        while (i < format.size()) {
            const char16_t starter = format[i];
            // A surrogate pair is copied as one character, without measuring a run, so its two
            // halves never count as repeated characters.
            if (IsHighSurrogate(starter) && i + 1 < format.size() &&
                IsLowSurrogate(format[i + 1])) {
                out_.append(format.substr(i, 2));
                i += 2;
                continue;
            }
            // With the picture "//", the run at position 0 is measured as 2; "/" uses one
            // character, and at position 1 the count is 1 without measuring again.
            if (i >= runEnd) {
                runEnd = i + 1;
                while (runEnd < format.size() && format[runEnd] == starter) ++runEnd;
            }
            const std::size_t count = runEnd - i;

            char16_t token = ToUpperAscii(starter);
            if (IsAsciiLetter(token)) {
                // An "m" run whose nearest letter before it is "h" means minutes: in "hh:mm" the
                // ":" is no letter and leaves "h" as the last letter, while "mm/dd" gives the
                // month.
                if (token == u'M' && lastLetter == u'H') token = u'N';
                lastLetter = token;
            }

            switch (token) {
                case u'Y':
                    // "yy" gives the last two digits (2024 gives "24"); three or more letters give
                    // at least four digits.
                    if (count <= 2) {
                        AppendNumber(out_, parts_.year % 100, 2);
                    } else {
                        AppendNumber(out_, parts_.year, 4);
                    }
                    i += count;
                    break;
                case u'G':
                    out_ += platform::EraNameText(parts_.year, parts_.month, parts_.day, count == 1);
                    i += count;
                    break;
                case u'E': {
                    std::u16string year =
                        platform::EraYearText(parts_.year, parts_.month, parts_.day, count > 2);
                    // A single "e" drops one leading zero from the era year text, so "05" becomes
                    // "5".
                    if (count == 1 && !year.empty() && year[0] == u'0') year.erase(0, 1);
                    out_ += year;
                    i += count;
                    break;
                }
                case u'M':
                    if (count <= 2) {
                        // "m" writes the month with no padding and "mm" pads it to two digits:
                        // March gives "3" or "03".
                        AppendNumber(out_, parts_.month, static_cast<unsigned>(count));
                    } else {
                        AppendMonthName(count == 3 ? settings_.ShortMonthNames
                                                   : settings_.LongMonthNames);
                    }
                    i += count;
                    break;
                case u'D':
                    if (count <= 2) {
                        AppendNumber(out_, parts_.day, static_cast<unsigned>(count));
                    } else if (count == 3) {
                        AppendDayName(settings_.ShortDayNames);
                    } else if (count == 4) {
                        AppendDayName(settings_.LongDayNames);
                    } else if (count == 5) {
                        Write(settings_.ShortDateFormat, level + 1);
                    } else {
                        Write(settings_.LongDateFormat, level + 1);
                    }
                    i += count;
                    break;
                case u'H': {
                    // The 12-hour clock is used when a marker was already written at this level or
                    // when one comes before the next hour token.
                    const bool twelveHour = markerMet || MarkerAhead(format, i + count);
                    unsigned hour = parts_.hour;
                    if (twelveHour) {
                        // Hour 0 is written as 12 and 13 through 23 as 1 through 11, while 12
                        // stays 12.
                        if (hour == 0) {
                            hour = 12;
                        } else if (hour > 12) {
                            hour -= 12;
                        }
                    }
                    AppendNumber(out_, hour, count >= 2 ? 2 : 1);
                    i += count;
                    break;
                }
                case u'N':
                    AppendNumber(out_, parts_.minute, count >= 2 ? 2 : 1);
                    i += count;
                    break;
                case u'S':
                    AppendNumber(out_, parts_.second, count >= 2 ? 2 : 1);
                    i += count;
                    break;
                case u'Z':
                    // With "zzz", 45 milliseconds become "045"; "z" pads to at least one digit and
                    // "zz" to two.
                    AppendNumber(out_, parts_.millisecond,
                                 count >= 3 ? 3 : static_cast<unsigned>(count));
                    i += count;
                    break;
                case u'T':
                    Write(count == 1 ? settings_.ShortTimeFormat : settings_.LongTimeFormat,
                          level + 1);
                    i += count;
                    break;
                case u'C':
                    Write(settings_.ShortDateFormat, level + 1);
                    // The time is added only when hour, minute or second is non-zero, so
                    // milliseconds alone do not bring it out.
                    if (parts_.hour != 0 || parts_.minute != 0 || parts_.second != 0) {
                        out_.push_back(u' ');
                        Write(settings_.LongTimeFormat, level + 1);
                    }
                    i += count;
                    break;
                case u'A':
                    i += WriteATokens(format, i, markerMet);
                    break;
                case u'/':
                    // A separator of zero writes nothing at all.
                    if (settings_.DateSeparator != u'\0') out_.push_back(settings_.DateSeparator);
                    ++i;
                    break;
                case u':':
                    if (settings_.TimeSeparator != u'\0') out_.push_back(settings_.TimeSeparator);
                    ++i;
                    break;
                case u'\'':
                case u'"': {
                    // A quote with no closing partner copies the rest of the picture.
                    const std::size_t close = format.find(starter, i + 1);
                    const std::size_t end = close == std::u16string_view::npos ? format.size() : close;
                    out_.append(format.substr(i + 1, end - (i + 1)));
                    i = close == std::u16string_view::npos ? format.size() : close + 1;
                    break;
                }
                default:
                    out_.push_back(starter);
                    ++i;
                    break;
            }
        }
    }

private:
    // The tokens that begin with "a"; returns how many characters of the picture they use.
    std::size_t WriteATokens(std::u16string_view format, std::size_t i, bool& markerMet) {
        const bool afternoon = parts_.hour >= 12;
        // "AM/PM" is tested before "AMPM", and "AAAA" before "AAA", so the longest matching token
        // is the one chosen.
        if (ContinuesWith(format, i, u"AM/PM")) {
            // The marker keeps the picture's own case: at 15:00, "am/pm" writes the "pm" that
            // stands at offset 3.
            out_.append(format.substr(afternoon ? i + 3 : i, 2));
            markerMet = true;
            return 5;
        }
        if (ContinuesWith(format, i, u"A/P")) {
            // "a/p" writes either the character at offset 0 or the one at offset 2.
            out_.push_back(format[afternoon ? i + 2 : i]);
            markerMet = true;
            return 3;
        }
        if (ContinuesWith(format, i, u"AMPM")) {
            out_ += afternoon ? settings_.TimePMString : settings_.TimeAMString;
            markerMet = true;
            return 4;
        }
        if (ContinuesWith(format, i, u"AAAA")) {
            AppendDayName(settings_.LongDayNames);
            return 4;
        }
        if (ContinuesWith(format, i, u"AAA")) {
            AppendDayName(settings_.ShortDayNames);
            return 3;
        }
        // An "a" that starts no token is copied, and only that one character is used.
        out_.push_back(format[i]);
        return 1;
    }

    // Whether the hour just read is on the 12-hour clock because a designator follows it:
    // the first "a" outside quotes before the next hour token decides.
    static bool MarkerAhead(std::u16string_view format, std::size_t pos) {
        char16_t quote = u'\0';
        for (; pos < format.size(); ++pos) {
            const char16_t c = format[pos];
            // The search stops at the next hour letter, so a marker after it belongs to that hour
            // instead.
            if (c == u'h' || c == u'H') return false;
            if (quote != u'\0') {
                if (c == quote) quote = u'\0';
            } else if (c == u'\'' || c == u'"') {
                quote = c;
            } else if (c == u'a' || c == u'A') {
                return ContinuesWith(format, pos, u"AM/PM") || ContinuesWith(format, pos, u"A/P") ||
                       ContinuesWith(format, pos, u"AMPM");
            }
        }
        return false;
    }

    void AppendMonthName(const std::array<std::u16string, 12>& names) {
        // Month 0 comes only from a value before 0001-01-01, which has no name.
        if (parts_.month >= 1 && parts_.month <= 12) out_ += names[parts_.month - 1];
    }

    void AppendDayName(const std::array<std::u16string, 7>& names) {
        // Day names are looked up only for weekday numbers 1 to 7; any other number writes
        // nothing.
        const int weekday = WeekdayNumber(value_);
        if (weekday >= 1 && weekday <= 7) out_ += names[static_cast<std::size_t>(weekday - 1)];
    }

    TDateTime value_;
    // This is a reference to the caller's settings, so the writer must not outlive them;
    // DateToText keeps its writer only for the length of the call.
    const TFormatSettings& settings_;
    DateTimeParts parts_;
    std::u16string out_;
};

}  // namespace

std::u16string DateToText(std::u16string_view format, TDateTime value,
                          const TFormatSettings& settings) {
    DateWriter writer(value, settings);
    writer.Write(format, 1);
    return writer.Take();
}

}  // namespace kalvon
