// The list file's decoding and splitting: bytes in, entries out, under the character set
// of a locale the first byte picks. Checked on every input:
// - the lines are the decoded text cut at its line ends (CR, LF, CR LF) and ended by the
//   first NUL, with nothing lost or added between them;
// - text with a UTF-8 mark is either rejected whole or encodes back to its bytes, and
//   UTF-16 text encodes back to its bytes (less a final odd byte);
// - each line of a list without a mark encodes back to the bytes of its line, as the file
//   calls must receive them, in every character set of the locales below; so two lines of
//   other bytes never name one file.
#include <array>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/utf.h"
#include "files/file_list.h"
#include "fuzz_support.h"
#include "platform/posix/name_bytes.h"

using namespace kalvon;
using namespace kalvon::fuzzing;

namespace {

// The bytes the file calls are given for a name: encoded in the locale's character set,
// which decoded the list; a name that cannot be encoded gives no bytes at all.
std::string EncodeName(std::u16string_view name) {
    std::string bytes;
    if (!platform::EncodeNameBytes(name, platform::LocaleCharset(), bytes)) return "<not encodable>";
    return bytes;
}

// The locales whose character set decodes a list without a mark, with that set: among them
// every set whose own decoding is not one-to-one (two forms of one character, ASCII
// look-alikes, marks joined in one order, a letter held back for a mark). scripts/setup.sh
// makes them; a missing one would quietly be the C locale, so it fails the run instead.
struct LocaleChoice {
    const char* locale;
    const char* charset;
};
constexpr std::array<LocaleChoice, 12> Locales{{
    {"C.UTF-8", "UTF-8"},
    {"C", "ANSI_X3.4-1968"},
    {"de_DE.ISO-8859-1", "ISO-8859-1"},
    {"zh_CN.GB18030", "GB18030"},
    {"en_US.UTF-8", "UTF-8"},
    {"zh_TW.BIG5", "BIG5"},
    {"zh_HK.BIG5-HKSCS", "BIG5-HKSCS"},
    {"zh_TW.EUC-TW", "EUC-TW"},
    {"hy_AM.ARMSCII-8", "ARMSCII-8"},
    {"yi_US.CP1255", "CP1255"},
    {"vi_VN.CP1258", "CP1258"},
    {"vi_VN.TCVN", "TCVN5712-1"},
}};

bool IsLineEnd(char16_t c) { return c == u'\r' || c == u'\n'; }

// Walks the text along the lines: each must stand at the cursor, followed by one line end.
void CheckLines(std::u16string_view text, const std::vector<std::u16string>& lines) {
    text = text.substr(0, text.find(u'\0'));
    std::size_t pos = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::u16string& line = lines[i];
        for (const char16_t c : line) Check(!IsLineEnd(c) && c != u'\0', "a line holds no line end and no NUL");
        Check(text.substr(pos, line.size()) == line, "each line is the text at the cursor");
        pos += line.size();
        if (pos == text.size()) {
            Check(i + 1 == lines.size() && !line.empty(), "only a non-empty last line ends without a line end");
            return;
        }
        Check(IsLineEnd(text[pos]), "a line ends at a line end");
        if (text[pos] == u'\r' && pos + 1 < text.size() && text[pos + 1] == u'\n') ++pos;
        ++pos;
    }
    Check(pos == text.size(), "no text is left after the last line");
}

std::string EncodeUtf16(std::u16string_view text, bool bigEndian) {
    std::string bytes;
    for (const char16_t c : text) {
        const char high = static_cast<char>(c >> 8);
        const char low = static_cast<char>(c & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

void CheckEncodings(std::string_view bytes, std::u16string_view text) {
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        const std::string_view rest = bytes.substr(3);
        std::u16string strict;
        if (TryDecodeUtf8Strictly(rest, strict)) {
            Check(text == strict, "well-formed UTF-8 is decoded whole");
            Check(Utf16ToUtf8(text) == rest, "well-formed UTF-8 encodes back to its bytes");
        } else {
            Check(text.empty(), "one invalid sequence empties the whole text");
        }
        return;
    }
    for (const bool bigEndian : {false, true}) {
        if (bytes.starts_with(bigEndian ? "\xFE\xFF" : "\xFF\xFE")) {
            const std::string_view rest = bytes.substr(2, (bytes.size() - 2) / 2 * 2);
            Check(EncodeUtf16(text, bigEndian) == rest, "UTF-16 encodes back to its bytes");
            return;
        }
    }
    // The character sets used here keep CR, LF and NUL as single bytes, so the raw lines
    // split where the decoded ones do.
    std::string_view raw = bytes.substr(0, bytes.find('\0'));
    std::vector<std::string_view> rawLines;
    while (!raw.empty()) {
        const std::size_t end = raw.find_first_of("\r\n");
        rawLines.push_back(raw.substr(0, end));
        if (end == std::string_view::npos) break;
        const bool crlf = raw[end] == '\r' && end + 1 < raw.size() && raw[end + 1] == '\n';
        raw.remove_prefix(end + (crlf ? 2 : 1));
    }
    const std::vector<std::u16string> lines = SplitListLines(text);
    Check(lines.size() == rawLines.size(), "a list without a mark has a line per raw line");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Check(EncodeName(lines[i]) == rawLines[i], "a name encodes back to the bytes of its line");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // DecodeAnsi reads the character set from the environment's locale.
    const LocaleChoice& choice = Locales[data[0] % Locales.size()];
    ::setenv("LC_ALL", choice.locale, 1);
    Check(platform::LocaleCharset() == choice.charset, "the locale is installed (scripts/setup.sh makes it)");
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::u16string text = DecodeListText(bytes);
    const std::vector<std::u16string> lines = SplitListLines(text);
    CheckLines(text, lines);
    Check(TakeListLines(std::u16string(text)) == lines, "taking the text gives the same lines");
    CheckEncodings(bytes, text);
    return 0;
}
