#include "session/json_text.h"

#include <gtest/gtest.h>

#include <string>

namespace kalvon {
namespace {

TEST(JsonString, EscapesWhatJsonRequiresAndKeepsEveryName) {
    struct Case {
        std::u16string text;
        std::string json;
    };
    const Case cases[] = {
        {u"plain.txt", R"("plain.txt")"},
        {u"say \"hi\"\\x", R"("say \"hi\"\\x")"},
        {u"tab\there\x01", R"("tab\u0009here\u0001")"},
        {u"\u00e9t\u00e9 \u65e5\u672c", "\"\xc3\xa9t\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac\""},
        {u"\U0001F600", "\"\xf0\x9f\x98\x80\""},                // a surrogate pair is one character
        {std::u16string(u"a") + char16_t(0xD800) + u"b", R"("a\ud800b")"},  // unpaired stays exact
        {std::u16string(1, char16_t(0xDC00)), R"("\udc00")"},
        // A name byte that did not decode: the escape a reader turns back into the byte.
        {u"caf\xDCE9.txt", R"("caf\udce9.txt")"},
    };
    for (const Case& c : cases) EXPECT_EQ(JsonString(c.text), c.json);
}

}  // namespace
}  // namespace kalvon
