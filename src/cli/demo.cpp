// A small look at the calendar core until the command-line front end exists: today, and a
// few steps of the calendar arithmetic the schedule is made of.
#include <cstdio>

#include "dates/datetime.h"
#include "dates/errors.h"

namespace {

void Print(const char* label, kalvon::TDateTime value) {
    const kalvon::DateTimeParts p = kalvon::SplitDateTime(value);
    std::printf("%-28s %04u-%02u-%02u %02u:%02u:%02u.%03u  (%.9f)\n", label, p.year, p.month, p.day,
                p.hour, p.minute, p.second, p.millisecond, value);
}

}  // namespace

int main() {
    using namespace kalvon;
    const TDateTime now = CurrentDateTime();
    Print("now", now);
    Print("today at midnight", ReplaceTimeOfDay(now, 0, 0, 0, 0));
    const TDateTime jan31 = MakeDate(2004, 1, 31) + MakeTime(14, 30, 0, 0);
    Print("2004-01-31 14:30", jan31);
    Print("  + 1 month (clamped)", AddMonths(jan31, 1));
    Print("  + 2 months", AddMonths(jan31, 2));
    Print("  + 36 hours", AddHours(jan31, 36));
    try {
        ReplaceDay(MakeDate(2016, 4, 10), 31);
    } catch (const Exception& e) {
        std::printf("%-28s %s\n", "April 10 -> day 31", e.what());
    }
    return 0;
}
