/*
 * Tests split a Windows-style command line into arguments, read the running program's own command
 * line, and check that the first argument names an existing list file before the program goes on.
 * Splitting is driven by a table of lines covering quotes, backslashes, control characters, and a
 * NUL. CommandLine's ParamStr is checked at index zero and past the argument count.
 * CheckCommandLine runs in a fixture that pairs a temporary folder with a recorder of shown
 * messages. That lets each case assert both the boolean result and the exact text and style of any
 * message.
 */
#include "files/command_line.h"

#include <gtest/gtest.h>

#include "files_test_support.h"
#include "platform/file_system.h"

namespace kalvon {
namespace {

using testing::RecordingMessages;
using testing::TempFolder;

// A line to split and the arguments expected from it; the first token is the program name and
// never appears among the arguments.
struct SplitCase {
    const char16_t* line;
    std::vector<std::u16string> arguments;
};

class SplitWindowsCommandLineTest : public ::testing::TestWithParam<SplitCase> {};

// The same expectation is run once for each SplitCase in the table below.
TEST_P(SplitWindowsCommandLineTest, GivesTheArgumentsAfterTheProgramName) {
    EXPECT_EQ(SplitWindowsCommandLine(GetParam().line), GetParam().arguments);
}

// Quotes switch quoting on and off without ending the token, so a"b c"d gives the single argument
// ab cd. In """a b", the first pair of quotes closes at once and the third opens a b, giving a b.
INSTANTIATE_TEST_SUITE_P(
    Lines, SplitWindowsCommandLineTest,
    ::testing::Values(
        SplitCase{u"kalvon.exe", {}},
        SplitCase{u"kalvon.exe C:\\lists\\sel.txt", {u"C:\\lists\\sel.txt"}},
        SplitCase{u"\"C:\\Program Files\\kalvon.exe\" \"C:\\My Lists\\sel.txt\" f.txt",
                  {u"C:\\My Lists\\sel.txt", u"f.txt"}},
        // An empty quoted argument never counts, wherever it stands.
        SplitCase{u"kalvon.exe \"\"", {}},
        SplitCase{u"kalvon.exe \"\" \"\"\"\" list.txt", {u"list.txt"}},
        SplitCase{u"kalvon.exe \"\"\"a b\"", {u"a b"}},
        // Backslashes are plain characters, even before a quote.
        SplitCase{u"kalvon.exe \"C:\\dir\\\" next", {u"C:\\dir\\", u"next"}},
        SplitCase{u"kalvon.exe C:\\dir\\\"x y\"", {u"C:\\dir\\x y"}},
        SplitCase{u"kalvon.exe a\"b c\"d", {u"ab cd"}},
        SplitCase{u"kalvon.exe \"open to the end", {u"open to the end"}},
        SplitCase{u"kalvon.exe \" \" x", {u" ", u"x"}},
        // Any code 1..32 separates; inside quotes it belongs to the argument.
        SplitCase{u"  kalvon.exe\ta\x01" u"b\r\n", {u"a", u"b"}},
        SplitCase{u"kalvon.exe \"a\tb\"", {u"a\tb"}},
        // A lone quote at the end is an empty argument, which ends the count.
        SplitCase{u"kalvon.exe a \"", {u"a"}},
        SplitCase{u"kalvon.exe   ", {}}));

// The explicit length of 16 keeps the embedded NUL and the text after it in the string, so the
// test shows that the splitter itself stops there; a constructor from a plain literal would stop
// at the NUL first.
TEST(SplitWindowsCommandLine, StopsAtANul) {
    const std::u16string line(u"kalvon.exe a\0b c", 16);
    EXPECT_EQ(SplitWindowsCommandLine(line), std::vector<std::u16string>{u"a"});
}

// Index 0 gives the program path, 1 through ParamCount give the arguments, and any larger index
// gives an empty string rather than failing.
TEST(CommandLine, ParamStrGivesTheProgramPathAndEmptyPastTheCount) {
    const CommandLine line{u"C:\\tools\\kalvon.exe", {u"list.txt", u"f.txt"}};
    EXPECT_EQ(line.ParamCount(), 2u);
    EXPECT_EQ(line.ParamStr(0), u"C:\\tools\\kalvon.exe");
    EXPECT_EQ(line.ParamStr(1), u"list.txt");
    EXPECT_EQ(line.ParamStr(2), u"f.txt");
    EXPECT_EQ(line.ParamStr(3), u"");
}

// Runs against the real process, so only what always holds is checked: the path exists on disk,
// contains the test binary's name, and no argument is empty.
TEST(CommandLine, ReadCommandLineNamesTheRunningProgram) {
    const CommandLine line = ReadCommandLine();
    EXPECT_TRUE(platform::FileIsPresent(line.programPath)) << Utf16ToUtf8(line.programPath);
    EXPECT_NE(line.programPath.find(u"files_tests"), std::u16string::npos);
    for (const std::u16string& argument : line.arguments) EXPECT_FALSE(argument.empty());
}

class CheckCommandLineTest : public ::testing::Test {
protected:
    // Wraps the given arguments in a CommandLine with a fixed program name and records any message
    // in the fixture's recorder.
    bool Check(std::vector<std::u16string> arguments) {
        return CheckCommandLine(CommandLine{u"kalvon", std::move(arguments)}, messages);
    }
    TempFolder folder;
    RecordingMessages messages;
};

// The real splitter drops the empty quoted argument, so the check sees no arguments at all and
// fails with exactly one OK-style message.
TEST_F(CheckCommandLineTest, WithoutArgumentsShowsTheFirstMessage) {
    EXPECT_FALSE(CheckCommandLine(CommandLine{u"kalvon", SplitWindowsCommandLine(u"kalvon.exe \"\"")},
                                  messages));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              u"List file not specified. Make sure you have specified %UL in the Parameters: field "
              u"of Kalvon in the Button Bar or the Start Menu. Exiting.");
    EXPECT_EQ(messages.shown[0].style, MessageStyle::Ok);
}

// Only the first argument is checked: a second argument that names nothing neither fails the check
// nor shows a message.
TEST_F(CheckCommandLineTest, GoesOnWithAnExistingListFileAndIgnoresArgumentTwo) {
    const std::u16string list = folder.Write(u"list.txt", "a.txt\r\n");
    EXPECT_TRUE(Check({list, u"no such file"}));
    EXPECT_TRUE(messages.shown.empty());
}

// A missing path and an existing directory both fail with the same message, which quotes the
// argument exactly as it was passed.
TEST_F(CheckCommandLineTest, MissingFileOrDirectoryShowsTheSecondMessageWithTheArgumentAsGiven) {
    const std::u16string missing = folder.Name(u"My Lists/none.txt");
    const std::u16string directory = folder.Text();
    for (const std::u16string& argument : {missing, directory}) {
        // Cleared for each argument, so the count of one applies to that argument alone.
        messages.shown.clear();
        EXPECT_FALSE(Check({argument}));
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text,
                  u"List file \"" + argument +
                      u"\" not found. Make sure you have specified %UL in the Parameters: field "
                      u"of Kalvon in the Button Bar or the Start Menu. Exiting.");
        EXPECT_EQ(messages.shown[0].style, MessageStyle::Ok);
    }
}

// A link to a file passes like the file itself, while a link to a directory and a link to a
// missing target both fail. If the first link cannot be made, the test is skipped; the later links
// are then expected to succeed.
TEST_F(CheckCommandLineTest, FollowsLinksToFilesButNotToDirectories) {
    const std::u16string list = folder.Write(u"list.txt", "a.txt\n");
    std::error_code error;
    testing::fs::create_symlink(testing::ToPath(list), folder.Path() / "to-file", error);
    if (error) GTEST_SKIP() << "symbolic links cannot be made here: " << error.message();
    testing::fs::create_directory_symlink(folder.Path(), folder.Path() / "to-dir", error);
    ASSERT_FALSE(error) << error.message();
    testing::fs::create_symlink(folder.Path() / "gone.txt", folder.Path() / "dangling", error);
    ASSERT_FALSE(error) << error.message();

    EXPECT_TRUE(Check({folder.Name(u"to-file")}));
    EXPECT_FALSE(Check({folder.Name(u"to-dir")}));
    EXPECT_FALSE(Check({folder.Name(u"dangling")}));
    // The two failing links show one message each; the passing link shows none.
    EXPECT_EQ(messages.shown.size(), 2u);
}

}  // namespace
}  // namespace kalvon
