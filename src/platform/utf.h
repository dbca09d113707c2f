#pragma once

#include <string>
#include <string_view>

namespace kalvon {

// Texts are UTF-16 inside the program; these convert at the edges (standard output, POSIX
// file names). An unpaired surrogate becomes U+FFFD in UTF-8, and invalid UTF-8 bytes
// become U+FFFD in UTF-16, so neither direction can fail.
std::string Utf16ToUtf8(std::u16string_view text);
// The same, appended to `out`; runs of ASCII are copied unit for byte.
void AppendUtf8(std::string& out, std::u16string_view text);
// One code point (at most U+10FFFF) in UTF-8.
void AppendUtf8CodePoint(std::string& out, char32_t c);
std::u16string Utf8ToUtf16(std::string_view text);

// Names as bytes (POSIX file names, argv): UTF-8 decoded without loss. Every byte that is not
// part of a well-formed sequence becomes the lone surrogate U+DC00 + byte (U+DC80..U+DCFF),
// the escape Python's os.fsdecode uses, so EncodeUtf8Escaped gives back the exact bytes.
std::u16string DecodeUtf8Escaped(std::string_view bytes);
// The reverse: false, with `bytes` untouched, for a text that no bytes decode to (a lone
// surrogate outside the escapes, or escapes that would decode as a character).
bool EncodeUtf8Escaped(std::u16string_view text, std::string& bytes);

// The escape of an undecodable byte, and back.
inline bool IsByteEscape(char16_t c) { return c >= 0xDC80 && c <= 0xDCFF; }
inline char16_t ByteEscape(unsigned char byte) { return static_cast<char16_t>(0xDC00 + byte); }

// For literals and tests: ASCII and UTF-8 text written in source as plain strings.
inline std::u16string U16(std::string_view utf8) { return Utf8ToUtf16(utf8); }

}  // namespace kalvon
