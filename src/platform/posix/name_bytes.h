#pragma once

#include <string>
#include <string_view>

#include "platform/call_result.h"

namespace kalvon::platform {

// File names on POSIX are bytes, in whatever character set the locale has. These turn them
// into the program's UTF-16 texts and back without loss: bytes are a character only where
// that character, encoded alone in `charset`, gives exactly these bytes; every other byte
// becomes the lone surrogate U+DC00 + byte (U+DC80..U+DCFF; in a set iconv converts, also a
// byte below 0x80 that is no character there), and encoding with the same character set
// turns it into that byte again. So decode then encode is the identity for every byte
// string in every set, and two names never decode to one text.
std::u16string DecodeNameBytes(std::string_view bytes, std::string_view charset);

// False, with `bytes` untouched, when no bytes in `charset` decode to `name`: a character the
// set cannot encode, a lone surrogate that is no byte escape, or escapes that would decode as
// a character. A name is never encoded with a stand-in character.
bool EncodeNameBytes(std::u16string_view name, std::string_view charset, std::string& bytes);

// Whether names in `charset` are converted by iconv, with converters this layer keeps for
// every caller: only one thread at a time may then encode or decode names.
bool CharsetNeedsIconv(std::string_view charset);

// The character set of the environment's locale (LC_ALL, LC_CTYPE, LANG), as nl_langinfo
// names it, read without touching the process's own locale; read again only when those
// variables (or LOCPATH) change.
std::string LocaleCharset();

// A name or argument from the system, decoded in the locale's character set.
std::u16string DecodeSystemName(std::string_view bytes);

// A name that the locale's character set cannot encode; only this layer produces it.
inline constexpr ErrorCode ErrorNameNotEncodable = 0x20000101;

// The bytes of a name for the system, in the character set that decoded the list and argv;
// ErrorNameNotEncodable when there are none.
inline CallResult EncodeName(std::u16string_view name, std::string_view charset, std::string& bytes) {
    if (!EncodeNameBytes(name, charset, bytes)) return CallResult::Failure(ErrorNameNotEncodable);
    return CallResult::Success();
}

}  // namespace kalvon::platform
