#include "cli/iso_date.h"

#include "dates/datetime.h"

namespace kalvon::cli {

std::string IsoDateTime(TDateTime value, char separator) {
    const DateTimeParts p = SplitDateTime(value);
    std::string text;
    text.reserve(19);
    // At least `width` digits with leading zeros, as %0*u writes them.
    const auto digits = [&](unsigned number, std::size_t width) {
        char reversed[8];
        std::size_t n = 0;
        do {
            reversed[n++] = static_cast<char>('0' + number % 10);
            number /= 10;
        } while (number != 0);
        text.append(width > n ? width - n : 0, '0');
        while (n > 0) text += reversed[--n];
    };
    digits(p.year, 4);
    text += '-';
    digits(p.month, 2);
    text += '-';
    digits(p.day, 2);
    text += separator;
    digits(p.hour, 2);
    text += ':';
    digits(p.minute, 2);
    text += ':';
    digits(p.second, 2);
    return text;
}

}  // namespace kalvon::cli
