#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "files/user_messages.h"

namespace kalvon::cli {

// Writes text to a stream in UTF-8.
void WriteText(std::ostream& stream, std::u16string_view text);

// A report as its line on standard error shows it: its line breaks (the two carriage
// returns between a file's name and the system's text) become ": ".
std::u16string MessageLine(std::u16string_view text);

// The window's message boxes as lines on standard error. A report's line breaks (the two
// carriage returns between a file's name and the system's text) are shown as ": ".
class StreamMessages final : public UserMessages {
public:
    explicit StreamMessages(std::ostream& err) : err_(err) {}

    void ShowMessageBox(const std::u16string& text, MessageStyle style) override;

    std::size_t Count() const { return count_; }
    // The last message as its line shows it, without the line end.
    const std::u16string& LastLine() const { return last_; }

private:
    std::ostream& err_;
    std::size_t count_ = 0;
    std::u16string last_;
};

}  // namespace kalvon::cli
