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

// The one UTF-8 decoder: the length of the well-formed sequence at the front of `bytes` (no
// overlong form, no encoded surrogate, nothing beyond U+10FFFF) with its code point in `c`;
// 0 when the front is not one. `bytes` must not be empty.
std::size_t DecodeUtf8Sequence(std::string_view bytes, char32_t& c);
// One code point (at most U+10FFFF) in UTF-16.
void AppendUtf16CodePoint(std::u16string& out, char32_t c);
// Decodes text that must be well-formed UTF-8 throughout: false, with `text` untouched, at
// the first byte that is not.
bool TryDecodeUtf8Strictly(std::string_view bytes, std::u16string& text);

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
