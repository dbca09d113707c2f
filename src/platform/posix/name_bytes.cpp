#include "platform/posix/name_bytes.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/utf.h"

namespace kalvon::platform {
namespace {

enum class CharsetKind { Utf8, Latin1, Ascii, Other };

CharsetKind KindOf(std::string_view charset) {
    if (charset == "UTF-8") return CharsetKind::Utf8;
    if (charset == "ISO-8859-1") return CharsetKind::Latin1;
    if (charset == "ANSI_X3.4-1968" || charset.empty()) return CharsetKind::Ascii;
    return CharsetKind::Other;
}

// An iconv descriptor for one direction, closed with it.
class Converter {
public:
    Converter(const char* to, const std::string& from) : cd_(::iconv_open(to, from.c_str())) {}
    Converter(const std::string& to, const char* from) : cd_(::iconv_open(to.c_str(), from)) {}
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

// The longest run of bytes tried as one character: a four-byte form, or a letter with the
// points a composing set joins to it.
constexpr std::size_t MaxPieceBytes = 8;

// A name in a set iconv converts, taken one character at a time, each on its own from the
// initial state and flushed: bytes are a character only where that character, encoded on
// its own, gives exactly these bytes again. Every other byte becomes its escape. So encoding
// a decoded name character by character gives back its bytes, whatever the set does (two
// forms of one character, a mapping that goes one way only, points put in another order,
// a character held back until the next one).
class PieceCodec {
public:
    explicit PieceCodec(const std::string& charset)
        : decoder_("UTF-32LE", charset), encoder_(charset, "UTF-32LE") {}

    bool ok() const { return decoder_.ok() && encoder_.ok(); }

    std::u16string Decode(std::string_view bytes) {
        std::u16string out;
        out.reserve(bytes.size());
        std::size_t i = 0;
        while (i < bytes.size()) {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            const Piece piece = PieceAt(bytes.substr(i));
            if (piece.length == 0) {
                out += ByteEscape(byte);
                ++i;
            } else {
                AppendUtf16CodePoint(out, piece.c);
                i += piece.length;
            }
        }
        return out;
    }

    // Character by character as the decoding checks them; escapes as their bytes. False at
    // a character the set cannot encode or a surrogate that is no escape.
    bool Encode(std::u16string_view name, std::string& out) {
        for (std::size_t i = 0; i < name.size(); ++i) {
            const char16_t unit = name[i];
            char32_t c = unit;
            if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < name.size() && name[i + 1] >= 0xDC00 &&
                name[i + 1] <= 0xDFFF) {
                c = 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{name[i + 1]} - 0xDC00);
                ++i;
            } else if (unit >= 0xDC00 && unit <= 0xDCFF) {
                // Any byte can be an escape here, even one below 0x80 in a set that lacks it;
                // the caller's check that the bytes decode back refuses those that are not.
                out += static_cast<char>(unit - 0xDC00);
                continue;
            } else if (unit >= 0xD800 && unit <= 0xDFFF) {
                return false;
            }
            const std::string* bytes = EncodeAlone(c);
            if (bytes == nullptr) return false;
            out += *bytes;
        }
        return true;
    }

private:
    struct Piece {
        std::size_t length = 0;  // 0: no character starts here
        char32_t c = 0;
    };

    enum class Outcome { Complete, Incomplete, Invalid };

    // `bytes` decoded alone from the initial state; `emitted` counts what came out before
    // the flush, which later bytes can no longer change.
    Outcome DecodeAlone(std::string_view bytes, std::array<char32_t, 16>& out, std::size_t& count,
                        std::size_t& emitted) {
        const iconv_t cd = decoder_.get();
        ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char buffer[sizeof(char32_t) * 16];
        char* in = const_cast<char*>(bytes.data());
        std::size_t inLeft = bytes.size();
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        Outcome outcome = Outcome::Complete;
        if (::iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
            outcome = errno == EINVAL ? Outcome::Incomplete : Outcome::Invalid;
        }
        emitted = static_cast<std::size_t>(outPtr - buffer) / 4;
        if (outcome == Outcome::Complete &&
            ::iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
            outcome = Outcome::Invalid;
        }
        count = static_cast<std::size_t>(outPtr - buffer) / 4;
        for (std::size_t k = 0; k < count; ++k) {
            const auto* p = reinterpret_cast<const unsigned char*>(buffer + 4 * k);
            out[k] = char32_t{p[0]} | (char32_t{p[1]} << 8) | (char32_t{p[2]} << 16) | (char32_t{p[3]} << 24);
        }
        return outcome;
    }

    // The longest run of bytes at the front, up to the first one after which the set has
    // given out a character, that decodes alone to one character encoding alone to it.
    Piece ScanPiece(std::string_view bytes) {
        Piece best;
        std::array<char32_t, 16> out{};
        const std::size_t longest = std::min(bytes.size(), MaxPieceBytes);
        for (std::size_t length = 1; length <= longest; ++length) {
            std::size_t count = 0;
            std::size_t emitted = 0;
            const Outcome outcome = DecodeAlone(bytes.substr(0, length), out, count, emitted);
            if (outcome == Outcome::Invalid) break;
            if (outcome == Outcome::Complete && count == 1 && IsCharacter(out[0])) {
                const std::string* again = EncodeAlone(out[0]);
                if (again != nullptr && *again == bytes.substr(0, length)) best = {length, out[0]};
            }
            if (emitted > 0) break;
        }
        return best;
    }

    // A byte that the set turns into a character at once settles its piece by itself, so the
    // answer for it is kept; the usual ASCII byte then costs no conversion.
    Piece PieceAt(std::string_view bytes) {
        const auto byte = static_cast<unsigned char>(bytes[0]);
        SingleByte& known = singleBytes_[byte];
        if (known.state == SingleByte::Unknown) {
            std::array<char32_t, 16> out{};
            std::size_t count = 0;
            std::size_t emitted = 0;
            const Outcome outcome = DecodeAlone(bytes.substr(0, 1), out, count, emitted);
            if (outcome == Outcome::Invalid || emitted > 0) {
                known.state = SingleByte::Settled;
                known.piece = ScanPiece(bytes.substr(0, 1));
            } else {
                known.state = SingleByte::NeedsScan;
            }
        }
        if (known.state == SingleByte::Settled) return known.piece;
        return ScanPiece(bytes);
    }

    static bool IsCharacter(char32_t c) { return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF); }

    // The bytes of one character encoded from the initial state and flushed; null when the
    // set has none. Kept for the code points met, so a name's next encoding costs no
    // conversion for them.
    const std::string* EncodeAlone(char32_t c) {
        if (const auto found = encoded_.find(c); found != encoded_.end()) {
            return found->second ? &*found->second : nullptr;
        }
        const iconv_t cd = encoder_.get();
        ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
        unsigned char in[4] = {static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 8),
                               static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 24)};
        char buffer[64];
        char* inPtr = reinterpret_cast<char*>(in);
        std::size_t inLeft = sizeof in;
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        std::optional<std::string> bytes;
        if (::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) &&
            ::iconv(cd, nullptr, nullptr, &outPtr, &outLeft) != static_cast<std::size_t>(-1)) {
            bytes.emplace(buffer, static_cast<std::size_t>(outPtr - buffer));
        }
        // Names use few distinct characters; the bound keeps a long run's memory small.
        if (encoded_.size() >= 4096) encoded_.clear();
        const auto& kept = encoded_.emplace(c, std::move(bytes)).first->second;
        return kept ? &*kept : nullptr;
    }

    struct SingleByte {
        enum State : std::uint8_t { Unknown, Settled, NeedsScan } state = Unknown;
        Piece piece;
    };

    Converter decoder_;
    Converter encoder_;
    std::array<SingleByte, 256> singleBytes_{};
    std::map<char32_t, std::optional<std::string>> encoded_;
};

// One codec per set and thread: iconv descriptors carry state and may not be shared, and
// opening one loads the set's tables.
PieceCodec* CodecFor(std::string_view charset) {
    thread_local std::map<std::string, std::unique_ptr<PieceCodec>, std::less<>> codecs;
    if (const auto found = codecs.find(charset); found != codecs.end()) return found->second.get();
    auto codec = std::make_unique<PieceCodec>(std::string(charset));
    PieceCodec* result = codec->ok() ? codec.get() : nullptr;
    codecs.emplace(std::string(charset), result != nullptr ? std::move(codec) : nullptr);
    return result;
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
    // A set iconv does not know: read as UTF-8, and encode the same way below.
    PieceCodec* codec = CodecFor(charset);
    if (codec == nullptr) return DecodeUtf8Escaped(bytes);
    return codec->Decode(bytes);
}

bool CharsetNeedsIconv(std::string_view charset) { return KindOf(charset) == CharsetKind::Other; }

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
    PieceCodec* codec = CodecFor(charset);
    if (codec == nullptr) return EncodeUtf8Escaped(name, bytes);
    std::string out;
    if (!codec->Encode(name, out)) return false;
    // Only bytes that read back as this very name are its bytes: escapes that would join
    // into a character, or characters the set reads back otherwise (points in another
    // order, a form it does not decode to), would name another file.
    if (codec->Decode(out) != name) return false;
    bytes = std::move(out);
    return true;
}

namespace {

// What newlocale reads for LC_CTYPE: the variables that name the locale and where its
// files are. The same values name the same set.
std::string CtypeEnvironment() {
    std::string key;
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG", "LOCPATH"}) {
        const char* value = std::getenv(variable);
        key += value != nullptr ? '=' : '-';
        if (value != nullptr) key += value;
        key += '\0';
    }
    return key;
}

std::string ReadLocaleCharset() {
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

}  // namespace

std::string LocaleCharset() {
    // newlocale opens and maps the locale's files at every call; a run names one locale, so
    // the set is read again only when the environment names another.
    static std::mutex mutex;
    static std::string environment;
    static std::string charset;
    std::string now = CtypeEnvironment();
    const std::lock_guard<std::mutex> lock(mutex);
    if (charset.empty() || now != environment) {
        charset = ReadLocaleCharset();
        environment = std::move(now);
    }
    return charset;
}

std::u16string DecodeSystemName(std::string_view bytes) {
    return DecodeNameBytes(bytes, LocaleCharset());
}

}  // namespace kalvon::platform
