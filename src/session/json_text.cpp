#include "session/json_text.h"

#include "core/utf.h"

namespace kalvon {
namespace {

constexpr char Hex[] = "0123456789abcdef";

void AppendEscape(std::string& out, char32_t unit) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += Hex[(unit >> shift) & 0xF];
}

}  // namespace

void AppendJsonString(std::string& out, std::u16string_view text) {
    out += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // A high surrogate followed by a low one is a single code point: D83D DE00 gives
            // 0x1F600.
            AppendUtf8CodePoint(out, 0x10000 + ((char32_t{c} - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00));
            ++i;
        } else if (c == u'"' || c == u'\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || (c >= 0xD800 && c <= 0xDFFF)) {
            AppendEscape(out, c);
        } else {
            AppendUtf8CodePoint(out, c);
        }
    }
    out += '"';
}

void AppendJsonString(std::string& out, std::string_view utf8) {
    out += '"';
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            AppendEscape(out, byte);
        } else {
            out += c;
        }
    }
    out += '"';
}

std::string JsonString(std::u16string_view text) {
    std::string out;
    AppendJsonString(out, text);
    return out;
}

}  // namespace kalvon
