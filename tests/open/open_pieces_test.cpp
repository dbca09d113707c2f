// The pure pieces of kalvon-open: what its arguments mean, and both forms of the list.
#include <gtest/gtest.h>

#include "open/list_text.h"
#include "open/open_options.h"

namespace kalvon::open {
namespace {

// Copies each character as one unit of NativeName, so ASCII literals build names whatever that
// unit type is.
platform::NativeName N(const char* ascii) {
    const std::string text(ascii);
    return platform::NativeName(text.begin(), text.end());
}

TEST(OpenOptionsTest, ArgumentsTable) {
    struct Case {
        std::vector<const char*> arguments;
        OpenAction action;
        std::vector<const char*> files;
    };
    // Each row gives the arguments, the action they lead to and the files collected. "--" alone is
    // still Usage because it names no file. Parsing stops at a help option, so files before it are
    // kept and files after it are not. An unknown option gives Usage but keeps the files before
    // it.
    const std::vector<Case> cases = {
        {{"a", "b"}, OpenAction::Open, {"a", "b"}},
        {{}, OpenAction::Usage, {}},
        {{"--"}, OpenAction::Usage, {}},
        {{"--help", "a"}, OpenAction::Help, {}},
        {{"a", "-h"}, OpenAction::Help, {"a"}},
        {{"--version"}, OpenAction::Version, {}},
        // After "--" every argument is a file; a lone "-" is always one.
        {{"--", "--help", "-x", "--"}, OpenAction::Open, {"--help", "-x", "--"}},
        {{"-", "a"}, OpenAction::Open, {"-", "a"}},
        {{"a", "-x"}, OpenAction::Usage, {"a"}},
    };
    for (const Case& c : cases) {
        std::vector<platform::NativeName> arguments;
        for (const char* a : c.arguments) arguments.push_back(N(a));
        std::vector<platform::NativeName> files;
        for (const char* f : c.files) files.push_back(N(f));
        const OpenOptions options = ParseOpenArguments(arguments);
        // The arguments are printed with each failure so the rows can be told apart.
        EXPECT_EQ(options.action, c.action) << ::testing::PrintToString(c.arguments);
        EXPECT_EQ(options.files, files) << ::testing::PrintToString(c.arguments);
    }
}

TEST(OpenOptionsTest, UnknownOptionIsNamed) {
    // The problem names the option as it was given. With no arguments the action is Usage, yet the
    // problem text stays empty.
    EXPECT_EQ(ParseOpenArguments({N("--fast")}).problem, u"unknown option --fast");
    EXPECT_EQ(ParseOpenArguments({}).problem, u"");
}

TEST(ListTextTest, PosixListIsTheBytesWithALineFeedAfterEach) {
    // The 0xE9 byte is not UTF-8 and must pass through unchanged. Every name, the last included,
    // is followed by a line feed, so an empty list gives empty text.
    EXPECT_EQ(PosixListText({"/a b", "/caf\xE9", "/c"}), "/a b\n/caf\xE9\n/c\n");
    EXPECT_EQ(PosixListText({}), "");
}

TEST(ListTextTest, WindowsListIsUtf16LittleEndianWithItsMarkAndCrLf) {
    // The length 24 is given explicitly because the expected bytes contain NUL bytes, which would
    // otherwise end the literal early.
    const std::string expected("\xFF\xFE" "C\0:\0\\\0\xE9\0\x3D\xD8\x00\xDE\r\0\n\0" "d\0\r\0\n\0", 24);
    EXPECT_EQ(WindowsListText({u"C:\\\u00e9\U0001F600", u"d"}), expected);
}

TEST(ListTextTest, NamesWithALineBreakAreFound) {
    EXPECT_EQ(NameThatBreaksALine({N("a"), N("b")}), std::nullopt);
    // When two names break a line, the first is returned; a carriage return alone also counts as a
    // break.
    EXPECT_EQ(NameThatBreaksALine({N("a"), N("b\nc"), N("d\re")}), N("b\nc"));
    EXPECT_EQ(NameThatBreaksALine({N("d\re")}), N("d\re"));
}

}  // namespace
}  // namespace kalvon::open
