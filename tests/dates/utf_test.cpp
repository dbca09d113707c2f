#include "core/utf.h"

#include <string>

#include <gtest/gtest.h>

namespace kalvon {
namespace {

struct Utf16Case {
    std::u16string utf16;
    std::string utf8;
};

TEST(Utf16ToUtf8, EncodesEveryLengthAndReplacesUnpairedSurrogates) {
    const Utf16Case cases[] = {
        {u"plain ascii", "plain ascii"},
        {u"\u00e9t\u00e9", "\xc3\xa9t\xc3\xa9"},               // two-byte
        {u"\u20ac 5", "\xe2\x82\xac 5"},                       // three-byte
        {u"a\U0001F600b", "a\xf0\x9f\x98\x80" "b"},            // a surrogate pair, four bytes
        {std::u16string(u"x\xD800y"), "x\xef\xbf\xbdy"},       // lone high surrogate
        {std::u16string(u"\xDC00"), "\xef\xbf\xbd"},           // lone low surrogate
        {std::u16string(u"\xD83D"), "\xef\xbf\xbd"},           // high surrogate at the end
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8);
        std::string appended = "prefix:";
        AppendUtf8(appended, c.utf16);
        EXPECT_EQ(appended, "prefix:" + c.utf8);
    }
}

TEST(Utf8ToUtf16, DecodesValidTextAndReplacesWhatIsMalformed) {
    const Utf16Case cases[] = {
        {u"\u00e9t\u00e9 \u20ac\U0001F600", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac\xf0\x9f\x98\x80"},
        {u"a\uFFFDb", "a\xff" "b"},              // a byte no sequence starts with
        {u"\uFFFD", "\xc0\xaf"},                 // overlong "/"
        {u"\uFFFD", "\xed\xa0\x80"},             // an encoded surrogate
        {u"\uFFFDz", "\xe2\x82z"},               // a sequence cut short
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
}

// Names are bytes: decoding keeps every byte, well-formed or not, and encoding gives back
// exactly the bytes that were decoded.
TEST(Utf8Escaped, DecodesWithoutLossAndEncodesTheSameBytesAgain) {
    const Utf16Case cases[] = {
        {u"caf\u00e9.txt", "caf\xc3\xa9.txt"},
        {u"caf\xdce9.txt", "caf\xe9.txt"},                      // Latin-1 bytes in UTF-8
        {u"caf\uFFFD.txt", "caf\xef\xbf\xbd.txt"},                // U+FFFD is a character
        {u"\xdcc0\xdcaf", "\xc0\xaf"},                          // overlong "/"
        {u"\xdced\xdca0\xdc80", "\xed\xa0\x80"},                // an encoded surrogate
        {u"\xdce2\xdc82z", "\xe2\x82z"},                        // a sequence cut short
        {u"\xdcf4\xdc90\xdc80\xdc80", "\xf4\x90\x80\x80"},      // beyond U+10FFFF
        {u"a\U0001F600\xdcff", "a\xf0\x9f\x98\x80\xff"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeUtf8Escaped(c.utf8), c.utf16) << c.utf8;
        std::string bytes;
        ASSERT_TRUE(EncodeUtf8Escaped(c.utf16, bytes)) << c.utf8;
        EXPECT_EQ(bytes, c.utf8);
    }
    // Every single byte and every pair of bytes comes back as it was.
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const std::string in{static_cast<char>(a), static_cast<char>(b)};
            std::string out;
            ASSERT_TRUE(EncodeUtf8Escaped(DecodeUtf8Escaped(in), out)) << a << ' ' << b;
            ASSERT_EQ(out, in);
        }
    }
}

// A text that no bytes decode to names no file: encoding refuses it rather than naming
// another file.
TEST(Utf8Escaped, RefusesTextsThatNoBytesDecodeTo) {
    const std::u16string refused[] = {
        std::u16string(u"a\xD800"),         // a lone high surrogate
        std::u16string(u"\xDC41"),          // an escape of a byte that always decodes
        std::u16string(u"\xDCC3\xDCA9"),    // escapes that decode as U+00E9
    };
    for (const auto& text : refused) {
        std::string bytes = "untouched";
        EXPECT_FALSE(EncodeUtf8Escaped(text, bytes));
        EXPECT_EQ(bytes, "untouched");
    }
}

}  // namespace
}  // namespace kalvon
