/*
 * Builds the text of the list file. On POSIX it writes each name's bytes followed by '\n'. On
 * Windows it writes a byte-order mark, then each UTF-16 unit low byte first, with CR LF after each
 * name.
 */
#include "open/list_text.h"

namespace kalvon::open {

std::string PosixListText(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += name;
        text += '\n';
    }
    return text;
}

std::string WindowsListText(const std::vector<std::u16string>& names) {
    // FF FE is the UTF-16 little-endian byte-order mark.
    std::string text = "\xFF\xFE";
    const auto append = [&text](char16_t unit) {
        // Low byte first, so U+00E9 is written as E9 00.
        text += static_cast<char>(unit & 0xFF);
        text += static_cast<char>(unit >> 8);
    };
    for (const std::u16string& name : names) {
        for (const char16_t unit : name) append(unit);
        append(u'\r');
        append(u'\n');
    }
    return text;
}

std::optional<platform::NativeName> NameThatBreaksALine(const std::vector<platform::NativeName>& names) {
    for (const platform::NativeName& name : names) {
        for (const auto unit : name) {
            if (unit == '\r' || unit == '\n') return name;
        }
    }
    return std::nullopt;
}

}  // namespace kalvon::open
