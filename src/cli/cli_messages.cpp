/*
 * Turns a report into one line on standard error: MessageLine folds each run of carriage returns
 * into ": ", and StreamMessages writes that line in UTF-8, keeps it as the last line and counts
 * it.
 */
#include "cli/cli_messages.h"

#include "core/utf.h"

namespace kalvon::cli {

void WriteText(std::ostream& stream, std::u16string_view text) {
    std::string bytes;
    AppendUtf8(bytes, text);
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::u16string MessageLine(std::u16string_view text) {
    std::u16string line;
    line.reserve(text.size() + 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r') {
            line += text[i];
            continue;
        }
        // A whole run of carriage returns gives a single separator, so "a\r\rb" becomes "a: b".
        line += u": ";
        while (i + 1 < text.size() && text[i + 1] == u'\r') ++i;
    }
    return line;
}

void StreamMessages::ShowMessageBox(const std::u16string& text, MessageStyle) {
    std::u16string line = MessageLine(text);
    last_ = line;
    line += u'\n';
    WriteText(err_, line);
    ++count_;
}

}  // namespace kalvon::cli
