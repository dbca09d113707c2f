// Prints the date each named file was taken, one line per file:
//   taken-date-probe FILE...          taken-date-probe --list LISTFILE
// "NAME<TAB>2021-03-04 05:06:07.123 +02:00<TAB>EXIF DateTimeOriginal<TAB>JPEG", or
// "NAME<TAB>-" for no date. A way to try the media readers on one's own files, and the
// reader's side of bench/taken_dates.sh (the list holds UTF-8 names, one per line).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/utf.h"
#include "files/taken_date_file.h"
#include "platform/file_system.h"
#include "platform/process.h"

namespace {

std::string Line(const std::u16string& name, const std::optional<kalvon::media::TakenDate>& date) {
    std::string line = kalvon::Utf16ToUtf8(name);
    if (!date) return line + "\t-\n";
    char text[64];
    std::snprintf(text, sizeof text, "\t%04u-%02u-%02u %02u:%02u:%02u", date->year, date->month, date->day,
                  date->hour, date->minute, date->second);
    line += text;
    if (date->nanoseconds) {
        std::snprintf(text, sizeof text, ".%03u", *date->nanoseconds / 1000000u);
        line += text;
    }
    if (date->utcOffsetMinutes) {
        const int m = *date->utcOffsetMinutes;
        std::snprintf(text, sizeof text, " %c%02d:%02d", m < 0 ? '-' : '+', std::abs(m) / 60, std::abs(m) % 60);
        line += text;
    }
    return line + "\t" + std::string(kalvon::media::SourceName(date->source)) + "\t" +
           std::string(kalvon::media::FormatName(date->format)) + "\n";
}

}  // namespace

int main() {
    const kalvon::platform::SystemCommandLine command = kalvon::platform::ReadSystemCommandLine();
    std::vector<std::u16string> names(command.arguments.begin() + (command.arguments.empty() ? 0 : 1),
                                      command.arguments.end());
    if (names.size() == 2 && names[0] == u"--list") {
        std::string list;
        if (!kalvon::platform::ReadWholeFile(names[1], list)) {
            std::fprintf(stderr, "cannot read the list\n");
            return 2;
        }
        names.clear();
        for (std::size_t at = 0; at < list.size();) {
            std::size_t end = list.find('\n', at);
            if (end == std::string::npos) end = list.size();
            if (end > at) names.push_back(kalvon::Utf8ToUtf16(std::string_view(list).substr(at, end - at)));
            at = end + 1;
        }
    }
    if (names.empty()) {
        std::fprintf(stderr, "usage: taken-date-probe FILE... | --list LISTFILE\n");
        return 2;
    }
    const kalvon::TakenDateFiles reader;
    std::string out;
    for (const std::u16string& name : names) {
        out += Line(name, reader.ReadTakenDate(name).date);
        if (out.size() > 60000) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
