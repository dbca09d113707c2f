#include "platform/utf.h"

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

}  // namespace
}  // namespace kalvon
