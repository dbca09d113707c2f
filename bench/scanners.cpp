// Times the date scanners on long runs of one character, the inputs on which a scanner
// that re-measures what it has already passed becomes quadratic:
//   scanners [N]   (default 80000)
// prints, per input, its length and the best of five runs in milliseconds. Doubling N
// should double the times.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "dates/date_text.h"
#include "dates/datetime.h"
#include "dates/format_settings.h"

using namespace kalvon;

namespace {

double BestMilliseconds(const std::function<void()>& job) {
    double best = 1e300;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        job();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

TFormatSettings UnitedStates() {
    TFormatSettings s;
    s.ShortDateFormat = u"M/d/yyyy";
    s.TimeAMString = u"AM";
    s.TimePMString = u"PM";
    s.LongTimeFormat = u"hh:mm:ss";
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t n = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 80000;
    const TFormatSettings settings = UnitedStates();
    TDateTime value = 0;
    TryMakeDateTime({2016, 12, 4, 9, 5, 3, 0}, value);
    std::size_t sink = 0;

    const auto format = [&](const char* what, char16_t c) {
        const std::u16string picture(n, c);
        const double ms = BestMilliseconds([&] { sink += DateToText(picture, value, settings).size(); });
        std::printf("DateToText, format of %zu \"%s\": %.2f ms\n", n, what, ms);
    };
    format("/", u'/');
    format(":", u':');
    format("a", u'a');
    format("x", u'x');

    const auto read = [&](const char* what, const std::u16string& text) {
        TDateTime result = 0;
        const double ms = BestMilliseconds([&] { sink += TryTextToDate(text, result, settings, 2016, {}); });
        std::printf("TryTextToDate, %s (%zu characters): %.2f ms\n", what, text.size(), ms);
    };
    read("blanks before the time", u"12/4/2016 x" + std::u16string(n / 2, u' ') + u"09:05:03");
    read("words before the time", u"12/4/2016" + [&] {
        std::u16string words;
        while (words.size() < n / 2) words += u" x";
        return words;
    }() + u" 09:05:03");
    return sink == 0 ? 1 : 0;
}
