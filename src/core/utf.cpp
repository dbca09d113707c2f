#include "core/utf.h"

#include <algorithm>
#include <cstdint>

namespace kalvon {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

void AppendUtf8CodePoint(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void AppendUtf16CodePoint(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

void AppendUtf8(std::string& out, std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        // Runs of ASCII, nearly all of a date text and of most names, go unit for byte.
        std::size_t end = i;
        while (end < text.size() && text[end] < 0x80) ++end;
        if (end > i) {
            out.append(end - i, '\0');
            char* to = out.data() + out.size() - (end - i);
            for (std::size_t k = i; k < end; ++k) *to++ = static_cast<char>(text[k]);
            i = end;
            continue;
        }
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        AppendUtf8CodePoint(out, c);
        ++i;
    }
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendUtf8(out, text);
    return out;
}

std::size_t DecodeUtf8Sequence(std::string_view bytes, char32_t& c) {
    const auto b0 = static_cast<std::uint8_t>(bytes[0]);
    if (b0 < 0x80) {
        c = b0;
        return 1;
    }
    std::size_t extra = 0;
    char32_t min = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        extra = 1, c = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, c = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        extra = 3, c = b0 & 0x07, min = 0x10000;
    } else {
        return 0;  // a continuation byte, C0, C1 or F5..FF
    }
    if (extra >= bytes.size()) return 0;  // cut off at the end
    for (std::size_t j = 1; j <= extra; ++j) {
        const auto b = static_cast<std::uint8_t>(bytes[j]);
        if ((b & 0xC0) != 0x80) return 0;
        c = (c << 6) | (b & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return extra + 1;
}

namespace {

// How far a lenient decoder skips past a malformed sequence: the lead byte and the
// continuation bytes its pattern announces, up to the first that is missing.
std::size_t MalformedLength(std::string_view bytes) {
    const auto b0 = static_cast<std::uint8_t>(bytes[0]);
    std::size_t extra = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
    }
    std::size_t length = 1;
    while (length <= extra && length < bytes.size() &&
           (static_cast<std::uint8_t>(bytes[length]) & 0xC0) == 0x80) {
        ++length;
    }
    return length;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t c = 0;
        const std::string_view rest = text.substr(i);
        if (const std::size_t length = DecodeUtf8Sequence(rest, c); length != 0) {
            AppendUtf16CodePoint(out, c);
            i += length;
            continue;
        }
        // Malformed or overlong: one replacement for the lead byte, then resync.
        out += static_cast<char16_t>(kReplacement);
        i += MalformedLength(rest);
    }
    return out;
}

bool TryDecodeUtf8Strictly(std::string_view bytes, std::u16string& text) {
    std::u16string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8Sequence(bytes.substr(i), c);
        if (length == 0) return false;
        AppendUtf16CodePoint(out, c);
        i += length;
    }
    text = std::move(out);
    return true;
}

std::u16string DecodeUtf8Escaped(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        // Runs of ASCII, nearly all of most lists, go byte for unit.
        if (static_cast<std::uint8_t>(bytes[i]) < 0x80) {
            out += static_cast<char16_t>(bytes[i]);
            ++i;
            continue;
        }
        char32_t c = 0;
        const std::size_t length = DecodeUtf8Sequence(bytes.substr(i), c);
        if (length == 0) {
            // One byte at a time: the next one may start a sequence of its own.
            out += ByteEscape(static_cast<unsigned char>(bytes[i]));
            ++i;
            continue;
        }
        AppendUtf16CodePoint(out, c);
        i += length;
    }
    return out;
}

bool EncodeUtf8Escaped(std::u16string_view text, std::string& bytes) {
    // A name in ASCII, the usual case, goes unit for byte into the caller's buffer.
    if (std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; })) {
        bytes.assign(text.begin(), text.end());
        return true;
    }
    std::string out;
    out.reserve(text.size());
    bool escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                   text[i + 1] <= 0xDFFF) {
            AppendUtf8CodePoint(out, 0x10000 + ((char32_t{c} - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (IsByteEscape(c)) {
            out += static_cast<char>(c - 0xDC00);
            escaped = true;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            return false;
        } else {
            AppendUtf8CodePoint(out, c);
        }
    }
    // Escaped bytes that together form a character would name the file of that character,
    // which is another text: only bytes that decode back to these very escapes are this name.
    if (escaped && DecodeUtf8Escaped(out) != text) return false;
    bytes = std::move(out);
    return true;
}

}  // namespace kalvon
