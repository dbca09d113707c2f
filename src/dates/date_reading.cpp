#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "dates/date_text.h"
#include "dates/errors.h"
#include "platform/case_folding.h"
#include "platform/clock.h"

namespace kalvon {

EraTable LocaleEras;

namespace {

enum class DateOrder { MonthDayYear, DayMonthYear, YearMonthDay };

constexpr bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// One pass over a date text. Every step that fails leaves the position where its blank
// skipping brought it, as the reading rules expect.
class TextScanner {
public:
    TextScanner(std::u16string_view text, std::size_t pos) : text_(text), pos_(pos) {}

    std::size_t Pos() const { return pos_; }
    bool AtEnd() const { return pos_ >= text_.size(); }

    void SkipBlanks() {
        while (pos_ < text_.size() && text_[pos_] == u' ') ++pos_;
    }

    void ToNumber() {
        while (pos_ < text_.size() && !IsDigit(text_[pos_])) ++pos_;
    }

    // Digits are read while the value so far is below 1000, so a number has at most four
    // significant digits; `digits` counts every digit read, leading zeros included.
    bool Number(unsigned& value, std::size_t& digits) {
        SkipBlanks();
        const std::size_t start = pos_;
        unsigned n = 0;
        while (pos_ < text_.size() && IsDigit(text_[pos_]) && n < 1000) {
            n = n * 10 + static_cast<unsigned>(text_[pos_] - u'0');
            ++pos_;
        }
        if (pos_ == start) return false;
        value = n;
        digits = pos_ - start;
        return true;
    }

    bool Number(unsigned& value) {
        std::size_t digits = 0;
        return Number(value, digits);
    }

    bool Char(char16_t c) {
        SkipBlanks();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    bool Designator(std::u16string_view designator) {
        SkipBlanks();
        if (designator.empty()) return false;
        const std::u16string_view piece = text_.substr(pos_, designator.size());
        if (!platform::SameTextIgnoringCase(piece, designator)) return false;
        pos_ += piece.size();
        return true;
    }

    // Whether the text continues here with `designator`; an empty one always does.
    bool ContinuesWith(std::u16string_view designator) const {
        if (designator.empty()) return true;
        return platform::SameTextIgnoringCase(text_.substr(pos_, designator.size()), designator);
    }

    void PastWord() {
        while (pos_ < text_.size() && text_[pos_] != u' ') ++pos_;
    }

private:
    std::u16string_view text_;
    std::size_t pos_;
};

DateOrder DateOrderOf(std::u16string_view shortDateFormat) {
    for (const char16_t c : shortDateFormat) {
        switch (c) {
            case u'D': case u'd': return DateOrder::DayMonthYear;
            case u'E': case u'e':
            case u'Y': case u'y': return DateOrder::YearMonthDay;
            case u'M': case u'm': return DateOrder::MonthDayYear;
            default: break;
        }
    }
    return DateOrder::MonthDayYear;
}

std::u16string_view Trim(std::u16string_view text) {
    while (!text.empty() && text.front() <= u' ') text.remove_prefix(1);
    while (!text.empty() && text.back() <= u' ') text.remove_suffix(1);
    return text;
}

// The era whose name holds `name` (the text may give a shortened name); 0 when none does.
int EraOffsetNamed(const EraTable& eras, std::u16string_view name) {
    if (name.empty()) return 0;
    for (const Era& era : eras.eras) {
        if (era.name.find(name) != std::u16string::npos) return era.yearOffset;
    }
    return 0;
}

int EraToGregorianYear(int year, int offset, bool korean, int currentYear) {
    if (korean) {
        const int span = std::abs(offset);
        if (year < 100) year += (span + currentYear) / 100 * 100;
        return year - span;
    }
    return year + offset - 1;
}

bool StartsWithDesignator(const TextScanner& scan, const TFormatSettings& settings) {
    return scan.ContinuesWith(settings.TimeAMString) || scan.ContinuesWith(settings.TimePMString);
}

bool ScanDate(std::u16string_view text, TextScanner& scan, const TFormatSettings& settings,
              int currentYear, const EraTable& eras, TDateTime& date) {
    const std::u16string_view format = settings.ShortDateFormat;
    const DateOrder order = DateOrderOf(format);

    int eraOffset = 0;
    if (!format.empty() && format.front() == u'g') {
        scan.ToNumber();
        eraOffset = EraOffsetNamed(eras, Trim(text.substr(0, scan.Pos())));
    } else if (format.find(u'e') != std::u16string_view::npos && !eras.eras.empty()) {
        eraOffset = eras.eras.front().yearOffset;
    }

    unsigned n1 = 0, n2 = 0, n3 = 0;
    std::size_t digits1 = 0, digits3 = 0;
    if (!scan.Number(n1, digits1) || !scan.Char(settings.DateSeparator) || !scan.Number(n2)) {
        return false;
    }
    int year = 0, month = 0, day = 0;
    if (scan.Char(settings.DateSeparator)) {
        if (!scan.Number(n3, digits3)) return false;
        std::size_t yearDigits = digits3;
        switch (order) {
            case DateOrder::MonthDayYear: year = n3; month = n1; day = n2; break;
            case DateOrder::DayMonthYear: year = n3; month = n2; day = n1; break;
            case DateOrder::YearMonthDay: year = n1; month = n2; day = n3; yearDigits = digits1; break;
        }
        if (eraOffset != 0) {
            year = EraToGregorianYear(year, eraOffset, eras.koreanYears, currentYear);
        } else if (yearDigits <= 2) {
            // Two-digit years fall in the hundred years around the current one.
            const int window = settings.TwoDigitYearCenturyWindow;
            const int base = currentYear - window;
            year += base / 100 * 100;
            if (window > 0 && year < base) year += 100;
        }
    } else {
        year = currentYear;
        if (order == DateOrder::DayMonthYear) {
            day = static_cast<int>(n1);
            month = static_cast<int>(n2);
        } else {
            month = static_cast<int>(n1);
            day = static_cast<int>(n2);
        }
    }
    scan.Char(settings.DateSeparator);
    scan.SkipBlanks();

    if (format.find(u"ddd") != std::u16string_view::npos) {
        // A day name in the short date: pass it, up to the time.
        const std::u16string_view time = settings.ShortTimeFormat;
        if (!time.empty() && IsDigit(time.front())) {
            scan.ToNumber();
        } else {
            do {
                scan.PastWord();
                scan.SkipBlanks();
            } while (!scan.AtEnd() && !StartsWithDesignator(scan, settings));
        }
    }

    if (year < 0 || year > 0xFFFF || month > 0xFFFF || day > 0xFFFF) return false;
    return TryMakeDate(static_cast<std::uint16_t>(year), static_cast<std::uint16_t>(month),
                       static_cast<std::uint16_t>(day), date);
}

// -1 when no designator stands here, else the base hour it gives.
int ScanDesignator(TextScanner& scan, const TFormatSettings& settings) {
    if (scan.Designator(settings.TimeAMString) || scan.Designator(u"AM")) return 0;
    if (scan.Designator(settings.TimePMString) || scan.Designator(u"PM")) return 12;
    return -1;
}

bool ScanTime(TextScanner& scan, const TFormatSettings& settings, TDateTime& time) {
    int baseHour = ScanDesignator(scan, settings);
    if (baseHour >= 0) scan.SkipBlanks();
    unsigned hour = 0, minute = 0, second = 0, millisecond = 0;
    if (!scan.Number(hour)) return false;
    if (scan.Char(settings.TimeSeparator)) {
        if (!scan.Number(minute)) return false;
        if (scan.Char(settings.TimeSeparator)) {
            if (!scan.Number(second)) return false;
            if (scan.Char(settings.DecimalSeparator) && !scan.Number(millisecond)) return false;
        }
    }
    if (baseHour < 0) baseHour = ScanDesignator(scan, settings);
    if (baseHour >= 0) {
        if (hour == 0 || hour > 12) return false;
        if (hour == 12) hour = 0;
        hour += static_cast<unsigned>(baseHour);
    }
    scan.SkipBlanks();
    // Every number read is below 10000, so each fits the 16-bit components.
    return TryMakeTime(static_cast<std::uint16_t>(hour), static_cast<std::uint16_t>(minute),
                       static_cast<std::uint16_t>(second),
                       static_cast<std::uint16_t>(millisecond), time);
}

// Where the time after a date begins: at the first word between the date and the next
// number that starts with a designator, else at that number.
std::size_t TimeStart(std::u16string_view text, std::size_t dateEnd, std::size_t numberPos,
                      const TFormatSettings& settings) {
    std::size_t word = dateEnd;
    for (;;) {
        TextScanner probe(text, word);
        if (ScanDesignator(probe, settings) >= 0) return word < numberPos ? word : numberPos;
        // The probe skipped the blanks in front of the word; every word that starts inside
        // them is probed at the same place, so the search goes on after it. Digits are no
        // blanks, so `numberPos` cannot lie among them.
        probe = TextScanner(text, word);
        probe.SkipBlanks();
        const std::size_t blank = text.find(u' ', probe.Pos());
        if (blank == std::u16string_view::npos || blank >= numberPos) return numberPos;
        word = blank + 1;
    }
}

}  // namespace

bool TryTextToDate(std::u16string_view text, TDateTime& result, const TFormatSettings& settings,
                   int currentYear, const EraTable& eras) {
    TextScanner scan(text, 0);
    scan.ToNumber();
    TDateTime date = 0;
    TDateTime time = 0;
    if (ScanDate(text, scan, settings, currentYear, eras, date)) {
        TextScanner number(text, scan.Pos());
        number.ToNumber();
        // A number that is the last character of the text is not taken for a time.
        if (number.Pos() + 1 < text.size()) {
            TextScanner timeScan(text, TimeStart(text, scan.Pos(), number.Pos(), settings));
            if (!ScanTime(timeScan, settings, time)) return false;
        }
    } else {
        date = 0;
        TextScanner timeScan(text, 0);
        if (!ScanTime(timeScan, settings, time) || !timeScan.AtEnd()) return false;
    }
    result = date >= 0 ? date + time : date - time;
    return true;
}

bool TryTextToDate(std::u16string_view text, TDateTime& result, const TFormatSettings& settings) {
    return TryTextToDate(text, result, settings, platform::ReadLocalClock().wYear, LocaleEras);
}

TDateTime TextToDate(std::u16string_view text, const TFormatSettings& settings) {
    TDateTime result = 0;
    if (!TryTextToDate(text, result, settings)) {
        std::u16string message = u"''";
        message.append(text);
        message += u"'' is not a valid date and time";
        throw EConvertError(std::move(message));
    }
    return result;
}

}  // namespace kalvon
