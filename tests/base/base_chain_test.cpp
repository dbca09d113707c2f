/*
 * Tests BaseChain parsing and the text it gives back. Each accepted case checks the sources in
 * order and that the chain ends with the last write time. Each refused case checks the exact
 * reason the parse reports.
 */
#include "base/base_chain.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace kalvon::base {
namespace {

// Keeps only the low byte of each UTF-16 unit; it is used just to print a case in a failure
// message.
std::string Shown(std::u16string_view text) { return std::string(text.begin(), text.end()); }

// The source names in chain order, so whole chains compare in one check.
std::vector<std::u16string> Names(const BaseChain& chain) {
    std::vector<std::u16string> names;
    for (const BaseSource& source : chain.Sources()) names.emplace_back(source.Name());
    return names;
}

TEST(BaseChain, DefaultsToTheLastWriteTimeAlone) {
    const BaseChain chain;
    EXPECT_TRUE(chain.IsWriteOnly());
    EXPECT_EQ(chain.Text(), u"write");
}

TEST(BaseChain, ReadsSourcesInOrderAndAlwaysEndsWithTheLastWriteTime) {
    struct Case {
        std::u16string_view text;
        std::vector<std::u16string> names;
        std::u16string_view back;
    };
    // An explicit trailing write is folded into the implied one and dropped from the text. A
    // leading write is kept, and another write is still appended.
    const Case cases[] = {
        {u"write", {u"write"}, u"write"},
        {u"taken", {u"taken", u"write"}, u"taken"},
        {u"taken,name", {u"taken", u"name", u"write"}, u"taken,name"},
        {u"creation, access", {u"creation", u"access", u"write"}, u"creation,access"},
        {u"name=%Y%m%d_%H%M%S,write", {u"name", u"write"}, u"name=%Y%m%d_%H%M%S"},
        {u"write,taken", {u"write", u"taken", u"write"}, u"write,taken"},
    };
    for (const Case& c : cases) {
        std::u16string error;
        const auto chain = BaseChain::Parse(c.text, error);
        ASSERT_TRUE(chain) << Shown(c.text) << ": " << Shown(error);
        EXPECT_EQ(Names(*chain), c.names) << Shown(c.text);
        EXPECT_EQ(chain->Text(), c.back) << Shown(c.text);
    }
}

// Everything after file= is the reference name, commas included. The chain is therefore taken,
// file and the appended write: three sources.
TEST(BaseChain, AReferenceFileTakesTheRestOfTheTextCommasToo) {
    std::u16string error;
    const auto chain = BaseChain::Parse(u"taken,file=/photos/a, b.jpg", error);
    ASSERT_TRUE(chain) << Shown(error);
    ASSERT_EQ(chain->Sources().size(), 3u);
    EXPECT_EQ(chain->Sources()[1].kind, BaseKind::File);
    EXPECT_EQ(chain->Sources()[1].file, u"/photos/a, b.jpg");
    EXPECT_EQ(chain->Text(), u"taken,file=/photos/a, b.jpg");
}

TEST(BaseChain, KeepsTheUsersNamePicture) {
    std::u16string error;
    const auto chain = BaseChain::Parse(u"name=%Y-%m-%d*%H.%M", error);
    ASSERT_TRUE(chain) << Shown(error);
    const BaseSource& name = chain->Sources().front();
    ASSERT_TRUE(name.pattern);
    // The star spans " y " between the date and the time; the seconds, absent from the picture,
    // read as 0.
    EXPECT_EQ(name.pattern->Find(u"x 2020-01-02 y 03.04.png"), (NameDate{2020, 1, 2, 3, 4, 0}));
    // The plain source reads the built-in pictures.
    ASSERT_TRUE(BaseChain::Parse(u"name", error));
    // A plain name source carries no pattern of its own.
    EXPECT_FALSE(BaseChain::Parse(u"name", error)->Sources().front().pattern);
}

TEST(BaseChain, RefusesWhatNamesNoSourceWithTheReason) {
    struct Case {
        std::u16string_view text;
        std::u16string_view error;
    };
    // A trailing comma leaves an empty source. A file source needs a non-empty reference, and a
    // picture without all of %Y, %m and %d is refused.
    const Case cases[] = {
        {u"", u"an empty source"},
        {u"taken,", u"an empty source"},
        {u"modified", u"unknown source 'modified' (write, creation, access, taken, name, name=PATTERN, file=REF)"},
        {u"file", u"file needs a reference file: file=REF"},
        {u"file=", u"file needs a reference file: file=REF"},
        {u"taken=1", u"'taken' takes no value"},
        {u"name=%H%M", u"name=%H%M: the picture needs %Y, %m and %d"},
    };
    for (const Case& c : cases) {
        std::u16string error;
        // Each refused text must both fail and leave exactly the expected reason in error.
        EXPECT_FALSE(BaseChain::Parse(c.text, error)) << Shown(c.text);
        EXPECT_EQ(error, c.error) << Shown(c.text);
    }
}

}  // namespace
}  // namespace kalvon::base
