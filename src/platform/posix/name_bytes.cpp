#include "platform/posix/name_bytes.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/utf.h"

namespace kalvon::platform {
namespace {

enum class CharsetKind { Utf8, Latin1, Ascii, Other };

CharsetKind KindOf(std::string_view charset) {
    if (charset == "UTF-8") return CharsetKind::Utf8;
    if (charset == "ISO-8859-1") return CharsetKind::Latin1;
    if (charset == "ANSI_X3.4-1968" || charset.empty()) return CharsetKind::Ascii;
    return CharsetKind::Other;
}

// An iconv descriptor for one conversion, closed on every path.
class Converter {
public:
    Converter(const std::string& to, const std::string& from)
        : cd_(::iconv_open(to.c_str(), from.c_str())) {}
    ~Converter() {
        if (ok()) ::iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

void AppendUtf16Le(std::u16string& out, const char* from, const char* to) {
    for (const char* p = from; p + 1 < to; p += 2) {
        out += static_cast<char16_t>(static_cast<unsigned char>(p[0]) |
                                     (static_cast<unsigned char>(p[1]) << 8));
    }
}

std::u16string DecodeWithIconv(std::string_view bytes, iconv_t cd) {
    std::u16string out;
    out.reserve(bytes.size());
    std::string buffer(4096, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* outPtr = buffer.data();
        std::size_t outLeft = buffer.size();
        const std::size_t rc = ::iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        const int error = errno;
        AppendUtf16Le(out, buffer.data(), outPtr);
        if (rc == static_cast<std::size_t>(-1) && error != E2BIG) {
            // A byte without a mapping, or a sequence cut off at the end: escape that one
            // byte and go on with the next, from the initial shift state.
            out += ByteEscape(static_cast<unsigned char>(*in));
            ++in;
            --inLeft;
            ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return out;
}

// Runs of characters through iconv, escapes as their bytes; false at a character the set
// cannot encode or a lone surrogate that is no escape.
bool EncodeWithIconv(std::u16string_view name, iconv_t cd, std::string& out) {
    // The low half of a surrogate pair can lie in the escapes' range; after a high half it
    // is part of a character, not a byte.
    const auto isEscapeAt = [name](std::size_t k) {
        return IsByteEscape(name[k]) && !(k > 0 && name[k - 1] >= 0xD800 && name[k - 1] <= 0xDBFF);
    };
    std::size_t i = 0;
    std::string buffer(4096, '\0');
    while (i < name.size()) {
        if (isEscapeAt(i)) {
            out += static_cast<char>(name[i] - 0xDC00);
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < name.size() && !isEscapeAt(end)) ++end;
        std::string run;
        run.reserve((end - i) * 2);
        for (std::size_t k = i; k < end; ++k) {
            run += static_cast<char>(name[k] & 0xFF);
            run += static_cast<char>(name[k] >> 8);
        }
        char* in = run.data();
        std::size_t inLeft = run.size();
        while (inLeft > 0) {
            char* outPtr = buffer.data();
            std::size_t outLeft = buffer.size();
            const std::size_t rc = ::iconv(cd, &in, &inLeft, &outPtr, &outLeft);
            const int error = errno;
            out.append(buffer.data(), static_cast<std::size_t>(outPtr - buffer.data()));
            if (rc == static_cast<std::size_t>(-1) && error != E2BIG) return false;
        }
        // Back to the initial shift state before the next escape or the end.
        char* outPtr = buffer.data();
        std::size_t outLeft = buffer.size();
        if (::iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return false;
        out.append(buffer.data(), static_cast<std::size_t>(outPtr - buffer.data()));
        i = end;
    }
    return true;
}

}  // namespace

std::u16string DecodeNameBytes(std::string_view bytes, std::string_view charset) {
    switch (KindOf(charset)) {
        case CharsetKind::Utf8:
            return DecodeUtf8Escaped(bytes);
        case CharsetKind::Latin1: {
            std::u16string out(bytes.size(), u'\0');
            for (std::size_t i = 0; i < bytes.size(); ++i) out[i] = static_cast<unsigned char>(bytes[i]);
            return out;
        }
        case CharsetKind::Ascii: {
            std::u16string out(bytes.size(), u'\0');
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                const auto b = static_cast<unsigned char>(bytes[i]);
                out[i] = b < 0x80 ? char16_t{b} : ByteEscape(b);
            }
            return out;
        }
        case CharsetKind::Other:
            break;
    }
    const Converter converter("UTF-16LE", std::string(charset));
    // A set iconv does not know: read as UTF-8, and encode the same way below.
    if (!converter.ok()) return DecodeUtf8Escaped(bytes);
    return DecodeWithIconv(bytes, converter.get());
}

bool EncodeNameBytes(std::u16string_view name, std::string_view charset, std::string& bytes) {
    switch (KindOf(charset)) {
        case CharsetKind::Utf8:
            return EncodeUtf8Escaped(name, bytes);
        case CharsetKind::Latin1:
            // Every byte decodes here, so no escape can stand for one.
            if (std::any_of(name.begin(), name.end(), [](char16_t c) { return c > 0xFF; })) return false;
            bytes.assign(name.begin(), name.end());
            return true;
        case CharsetKind::Ascii:
            if (std::any_of(name.begin(), name.end(),
                            [](char16_t c) { return c >= 0x80 && !IsByteEscape(c); })) {
                return false;
            }
            bytes.resize(name.size());
            for (std::size_t i = 0; i < name.size(); ++i) {
                bytes[i] = static_cast<char>(name[i] < 0x80 ? name[i] : name[i] - 0xDC00);
            }
            return true;
        case CharsetKind::Other:
            break;
    }
    const Converter converter(std::string(charset), "UTF-16LE");
    if (!converter.ok()) return EncodeUtf8Escaped(name, bytes);
    std::string out;
    if (!EncodeWithIconv(name, converter.get(), out)) return false;
    // Only bytes that read back as this very name are its bytes; a set whose mappings do
    // not go both ways, or escapes that would join into a character, refuse the name.
    if (DecodeNameBytes(out, charset) != name) return false;
    bytes = std::move(out);
    return true;
}

std::string LocaleCharset() {
    locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) {
        locale = ::newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
    }
    std::string charset;
    if (locale != static_cast<locale_t>(nullptr)) {
        charset = ::nl_langinfo_l(CODESET, locale);
        ::freelocale(locale);
    }
    if (charset.empty()) charset = "ANSI_X3.4-1968";
    return charset;
}

std::u16string DecodeSystemName(std::string_view bytes) {
    return DecodeNameBytes(bytes, LocaleCharset());
}

}  // namespace kalvon::platform
