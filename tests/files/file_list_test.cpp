/*
 * Tests the path from a list file's bytes to the entries the program works on. DecodeListText
 * picks UTF-8 or UTF-16 (either byte order) by the byte-order mark, and otherwise the ANSI code
 * page or the locale's character set. SplitListLines then cuts that text at line ends and stops at
 * the first zero. NormaliseFileList drops directory names and the program's own name, makes the
 * rest relative to the current directory, and returns the index of argument 2 among what is left.
 * LoadFileList chains these after reading argument 1's file, and ReadListFile's refusals and the
 * trimmed system error texts are checked too.
 */
#include "files/file_list.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include "files/system_error.h"
#include "files_test_support.h"
#ifndef _WIN32
#include "platform/posix/name_bytes.h"
#endif

namespace kalvon {
namespace {

using testing::TempFolder;
using Lines = std::vector<std::u16string>;

// Names in several scripts, one outside the Basic Multilingual Plane.
const std::u16string Latin = u"C:\\Daten\\\u00C4rger \u00E9t\u00E9.txt";
const std::u16string Cyrillic = u"C:\\\u0414\u0430\u043D\u043D\u044B\u0435\\\u0444\u0430\u0439\u043B.txt";
const std::u16string Cjk = u"C:\\\u6587\u4EF6\\\u540D\u524D.txt";
const std::u16string Astral = u"C:\\emoji\\\U0001F600.txt";

// Each UTF-16 unit becomes two bytes, the high one first when bigEndian: u'a' (0x0061) gives "a\0"
// little-endian and "\0a" big-endian. No mark is added, so callers prepend it, and a surrogate
// pair is written as its two units.
std::string Utf16Bytes(std::u16string_view text, bool bigEndian) {
    std::string bytes;
    for (char16_t c : text) {
        const char high = static_cast<char>(c >> 8);
        const char low = static_cast<char>(c & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// The end is appended after every line, the last included, so the text ends in a line end as a
// saved list does.
std::u16string Joined(const Lines& lines, std::u16string_view end) {
    std::u16string text;
    for (const std::u16string& line : lines) text += line + std::u16string(end);
    return text;
}

TEST(DecodeListText, Utf8WithMarkGivesTheNamesExactly) {
    const Lines names{Latin, Cyrillic, Cjk, Astral};
    // EF BB BF is the UTF-8 mark; the Astral name checks that a character outside the BMP comes
    // back as its surrogate pair.
    const std::string bytes = "\xEF\xBB\xBF" + Utf16ToUtf8(Joined(names, u"\r\n"));
    EXPECT_EQ(SplitListLines(DecodeListText(bytes)), names);
}

TEST(DecodeListText, Utf16WithEitherMarkGivesTheNamesExactly) {
    const Lines names{Latin, Cyrillic, Cjk, Astral};
    const std::u16string text = Joined(names, u"\r\n");
    // FF FE marks little-endian and FE FF big-endian; both must give the same lines.
    EXPECT_EQ(SplitListLines(DecodeListText("\xFF\xFE" + Utf16Bytes(text, false))), names);
    EXPECT_EQ(SplitListLines(DecodeListText("\xFE\xFF" + Utf16Bytes(text, true))), names);
}

TEST(DecodeListText, Utf16DropsAFinalOddByte) {
    // The seven bytes are the mark, "a\0", "b\0" and a lone 'c'. The lone byte cannot form a unit
    // and is dropped, leaving "ab".
    EXPECT_EQ(DecodeListText(std::string("\xFF\xFE" "a\0b\0c", 7)), u"ab");
}

TEST(DecodeListText, Utf16WithoutMarkIsReadAsAnsiAndEndsAtItsFirstZeroByte) {
    // With no mark the bytes are read as single-byte text, so the zero after 'a' ends the list and
    // only the line "a" remains.
    const std::string bytes = Utf16Bytes(u"ab.txt\r\ncd.txt\r\n", false);
    EXPECT_EQ(SplitListLines(DecodeListText(bytes)), Lines{u"a"});
}

TEST(DecodeListText, OneInvalidUtf8SequenceEmptiesTheWholeText) {
    // The \xC3 in the second line has no continuation byte, and the whole text is emptied, not
    // only that line.
    const std::string bytes = "\xEF\xBB\xBF" "C:\\a.txt\r\nC:\\b\xC3.txt\r\nC:\\c.txt\r\n";
    EXPECT_EQ(DecodeListText(bytes), u"");
    EXPECT_TRUE(SplitListLines(DecodeListText(bytes)).empty());
}

class StrictUtf8Test : public ::testing::TestWithParam<const char*> {};

TEST_P(StrictUtf8Test, RefusesTheSequenceAndLeavesTheOutputAlone) {
    std::u16string text = u"untouched";
    // The sequence sits between ASCII text, so it is met in the middle of the input, and the
    // output must keep its earlier value when decoding fails.
    EXPECT_FALSE(TryDecodeUtf8Strictly(std::string("ok ") + GetParam() + " ok", text));
    EXPECT_EQ(text, u"untouched");
}

// The cases cover lone continuations, overlong forms, encoded surrogates, values above U+10FFFF,
// lead bytes F5 to FF, and a sequence cut by the next character.
INSTANTIATE_TEST_SUITE_P(Invalid, StrictUtf8Test,
                         ::testing::Values("\x80",               // lone continuation byte
                                           "\xC0\x80",           // overlong NUL
                                           "\xC1\xBF",           // overlong ASCII
                                           "\xE0\x80\xAF",       // overlong three-byte form
                                           "\xED\xA0\x80",       // encoded surrogate
                                           "\xF4\x90\x80\x80",   // beyond U+10FFFF
                                           "\xF5\x80\x80\x80",   // lead byte never used
                                           "\xE2\x82",           // cut short before a blank
                                           "\xFF"));

TEST(StrictUtf8, AcceptsEveryLengthOfSequenceAndACutAtTheEndIsInvalid) {
    std::u16string text;
    // One-, two-, three- and four-byte sequences in turn; the four-byte one becomes the surrogate
    // pair of U+1F600.
    ASSERT_TRUE(TryDecodeUtf8Strictly("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", text));
    EXPECT_EQ(text, u"a\u00E9\u20AC\U0001F600");
    // The final four-byte sequence lacks its last byte when the input ends.
    EXPECT_FALSE(TryDecodeUtf8Strictly("abc\xF0\x9F\x98", text));
}

#ifdef _WIN32
TEST(DecodeListText, WithoutMarkUsesTheAnsiCodePage) {
    // GetACP gives the system's ANSI code page; the expected texts hold only for Windows-1252.
    if (::GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is " << ::GetACP() << ", not 1252";
    // UTF-8 bytes read as Windows-1252, as a list saved without its mark is.
    EXPECT_EQ(DecodeListText("caf\xC3\xA9.txt"), u"caf\u00C3\u00A9.txt");
    // In 1252 the byte 0x80 is the euro sign, and the unassigned 0x81 comes back as U+0081.
    EXPECT_EQ(DecodeListText("\x80\x81"), u"\u20AC\u0081");
}
#else
using testing::ScopedLocaleEnvironment;

TEST(DecodeListText, WithoutMarkUsesTheLocaleCharacterSetAndKeepsEveryByte) {
    {
        // Each block sets its own locale for its scope, so the same bytes are decoded under three
        // character sets.
        ScopedLocaleEnvironment utf8("C.UTF-8");
        EXPECT_EQ(DecodeListText("/data/caf\xC3\xA9.txt"), u"/data/caf\u00E9.txt");
        // A byte that does not decode is kept as its escape, U+DC00 + byte.
        EXPECT_EQ(DecodeListText("a\xFF" "b"), u"a\xDCFF" u"b");
    }
    {
        // ASCII has no mapping for bytes above 127: each is kept as its escape.
        ScopedLocaleEnvironment ascii("C");
        // C3 and A9 each become U+DC00 plus the byte: U+DCC3 and U+DCA9.
        EXPECT_EQ(DecodeListText("/data/caf\xC3\xA9.txt"), u"/data/caf\xDCC3\xDCA9.txt");
    }
    {
        ScopedLocaleEnvironment latin1("de_DE.ISO-8859-1");
        // The expected text depends on this locale being installed, so a missing locale stops the
        // test rather than failing it on other grounds.
        ASSERT_EQ(platform::LocaleCharset(), "ISO-8859-1") << "scripts/setup.sh generates de_DE.ISO-8859-1";
        // Latin-1 maps every byte to one character, so C3 A9 reads as two characters instead of
        // one.
        EXPECT_EQ(DecodeListText("/data/caf\xC3\xA9.txt"), u"/data/caf\u00C3\u00A9.txt");
    }
}
#endif

struct SplitCase {
    std::u16string text;
    Lines lines;
};

class SplitListLinesTest : public ::testing::TestWithParam<SplitCase> {};

// TakeListLines takes the text by value, and both ways of splitting must give the same lines.
TEST_P(SplitListLinesTest, SplitsAtEveryLineEnd) {
    EXPECT_EQ(SplitListLines(GetParam().text), GetParam().lines);
    // Taking the text (which a one-line list keeps as its line) gives the same lines.
    EXPECT_EQ(TakeListLines(std::u16string(GetParam().text)), GetParam().lines);
}

// A CR directly before an LF is one line end, but LF then CR is two. A final line end adds no
// empty line, and a zero unit ends the list, even within a line, so "b\0c.txt" leaves "b".
INSTANTIATE_TEST_SUITE_P(
    LineEnds, SplitListLinesTest,
    ::testing::Values(
        SplitCase{u"a.txt\r\nb.txt\r\n", {u"a.txt", u"b.txt"}},
        SplitCase{u"a.txt\nb.txt\n", {u"a.txt", u"b.txt"}},
        SplitCase{u"a.txt\rb.txt\r", {u"a.txt", u"b.txt"}},
        SplitCase{u"a.txt\r\nb.txt", {u"a.txt", u"b.txt"}},
        // LF CR is two line ends with an empty line between them.
        SplitCase{u"a.txt\n\rb.txt", {u"a.txt", u"", u"b.txt"}},
        SplitCase{u"a.txt\r\n\r\nb.txt\r\n", {u"a.txt", u"", u"b.txt"}},
        SplitCase{u"\r\na.txt", {u"", u"a.txt"}},
        SplitCase{u"", {}},
        SplitCase{u"\n", {u""}},
        SplitCase{u"\r\n", {u""}},
        SplitCase{u"\n\n", {u"", u""}},
        SplitCase{u"a.txt", {u"a.txt"}},
        SplitCase{u"a.txt\r", {u"a.txt"}},
        SplitCase{u"a.txt\r\n", {u"a.txt"}},
        SplitCase{u"a.txt\n\r", {u"a.txt", u""}},
        SplitCase{std::u16string(u"a.txt\0\r\nb", 9), {u"a.txt"}},
        SplitCase{std::u16string(u"\0a.txt", 6), {}},
        // Lines are not trimmed.
        SplitCase{u" a.txt \t\r\n", {u" a.txt \t"}},
        SplitCase{std::u16string(u"a.txt\r\nb\0c.txt\r\nd.txt", 20), {u"a.txt", u"b"}}));

TEST(DecodeListText, AZeroByteOrCharacterEndsTheList) {
    // The 23 bytes hold three lines; the zero byte after 'b' drops the rest of that line and the
    // line after it.
    const std::string ansi("a.txt\r\nb\0c.txt\r\nd.txt\r\n", 23);
    EXPECT_EQ(SplitListLines(DecodeListText(ansi)), (Lines{u"a.txt", u"b"}));
    // The 15 units are "a.txt\r\n", a zero and "b.txt\r\n"; in UTF-16 a zero unit ends the list
    // just as a zero byte does without a mark.
    const std::u16string wide(u"a.txt\r\n\0b.txt\r\n", 15);
    EXPECT_EQ(SplitListLines(DecodeListText("\xFF\xFE" + Utf16Bytes(wide, false))), Lines{u"a.txt"});
}

class NormaliseWindowsTest : public ::testing::Test {
protected:
    // The program is C:\Tools\Kalvon.exe, the current directory C:\work, and argument 1 is the
    // list; the return value is the initial index.
    std::size_t Normalise(Lines& entries, std::vector<std::u16string> arguments) {
        const CommandLine line{u"C:\\Tools\\Kalvon.exe", std::move(arguments)};
        return NormaliseFileList(entries, line, u"C:\\work", WindowsPathRules);
    }
};

TEST_F(NormaliseWindowsTest, DropsDirectoryNamesAndTheProgramAndMakesTheRestRelative) {
    Lines entries{u"C:\\dir\\",          u"C:\\work\\a.txt", u"c:\\tools\\KALVON.EXE",
                  u"C:\\dir\\sub\\",     u"C:\\dir",         u"",
                  u"D:\\x\\e.txt",       u"C:\\Tools\\Kalvon.exe.bak"};
    // No argument 2 is given, so the index is 0.
    EXPECT_EQ(Normalise(entries, {u"list.txt"}), 0u);
    // Names ending in a separator are dropped, and the program is dropped despite its other case.
    // C:\dir has no trailing separator, so it stays as ..\dir. D:\x\e.txt stays absolute on its
    // other drive, and Kalvon.exe.bak is kept because it is not the program.
    EXPECT_EQ(entries, (Lines{u"a.txt", u"..\\dir", u"", u"D:\\x\\e.txt", u"..\\Tools\\Kalvon.exe.bak"}));
}

TEST_F(NormaliseWindowsTest, InitialIndexIsTheLastExactMatchCountedAfterTheDrops) {
    Lines plain{u"C:\\a.txt", u"C:\\b.txt", u"C:\\c.txt", u"C:\\d.txt", u"C:\\b.txt"};
    // C:\b.txt appears at 1 and 4, and the last match, 4, is returned.
    EXPECT_EQ(Normalise(plain, {u"list.txt", u"C:\\b.txt"}), 4u);

    Lines withDrops{u"C:\\x\\", u"C:\\b.txt", u"C:\\y\\", u"C:\\c.txt", u"C:\\b.txt", u"C:\\z\\"};
    // After the three directory names are dropped the list is b, c, b, so the last b is at 2, not
    // at its original 5.
    EXPECT_EQ(Normalise(withDrops, {u"list.txt", u"C:\\b.txt"}), 2u);
    EXPECT_EQ(withDrops, (Lines{u"..\\b.txt", u"..\\c.txt", u"..\\b.txt"}));
}

TEST_F(NormaliseWindowsTest, InitialIndexStaysZeroWithoutAnExactMatch) {
    Lines entries{u"C:\\a.txt", u"C:\\B.txt"};
    // C:\B.txt differs only in case from argument 2 and does not match, since the match is exact.
    EXPECT_EQ(Normalise(entries, {u"list.txt", u"C:\\b.txt"}), 0u);
    Lines oneArgument{u"C:\\a.txt", u""};
    EXPECT_EQ(Normalise(oneArgument, {u"list.txt"}), 0u);
}

TEST_F(NormaliseWindowsTest, LongNamesGetThePrefixAndStayAbsolute) {
    const std::u16string exact = u"C:\\work\\" + std::u16string(252, u'e');
    const std::u16string longer = exact + u"x";
    const std::u16string network = u"\\\\server\\share\\" + std::u16string(285, u'n');
    ASSERT_EQ(exact.size(), 260u);
    ASSERT_EQ(network.size(), 300u);
    Lines entries{exact, longer, network};
    // Argument 2 matches a long name only when it carries the prefix itself.
    EXPECT_EQ(Normalise(entries, {u"list.txt", longer}), 0u);
    EXPECT_EQ(entries, (Lines{std::u16string(252, u'e'), u"\\\\?\\" + longer,
                              u"\\\\?\\UNC\\server\\share\\" + std::u16string(285, u'n')}));
    Lines again{exact, longer};
    // With the prefix, argument 2 equals the second entry, so the index is 1.
    EXPECT_EQ(Normalise(again, {u"list.txt", u"\\\\?\\" + longer}), 1u);
}

TEST(NormalisePosix, ComparesExactlyAndUsesSlashes) {
    const CommandLine line{u"/opt/kalvon/kalvon", {u"list.txt", u"/work/b.txt"}};
    Lines entries{u"/opt/kalvon/kalvon", u"/OPT/kalvon/kalvon", u"/work/dir/", u"/work/B.txt",
                  u"/work/b.txt", u"/srv/c.txt"};
    EXPECT_EQ(NormaliseFileList(entries, line, u"/work", PosixPathRules), 2u);
    EXPECT_EQ(entries, (Lines{u"../OPT/kalvon/kalvon", u"B.txt", u"b.txt", u"../srv/c.txt"}));
}

// Without a readable current directory nothing can be made relative to it: every name
// stays as the list gave it, under either system's rules.
TEST(NormaliseFileList, WithoutACurrentDirectoryKeepsEveryName) {
    Lines posix{u"/home/u/a.txt", u"b.txt", u"/home/u/dir/"};
    // With an empty current directory the directory name is still dropped, and b.txt matches
    // argument 2 at index 1.
    EXPECT_EQ(NormaliseFileList(posix, CommandLine{u"/opt/kalvon", {u"list.txt", u"b.txt"}}, u"",
                                PosixPathRules),
              1u);
    EXPECT_EQ(posix, (Lines{u"/home/u/a.txt", u"b.txt"}));
    Lines windows{u"\\dir\\a.txt", u"C:\\b.txt"};
    // Here the rooted \dir\a.txt and the drive name both stay untouched.
    NormaliseFileList(windows, CommandLine{u"C:\\kalvon.exe", {u"list.txt"}}, u"", WindowsPathRules);
    EXPECT_EQ(windows, (Lines{u"\\dir\\a.txt", u"C:\\b.txt"}));
}

TEST(LoadFileList, ReadsTheListFileOfArgumentOneAndNormalisesIt) {
    TempFolder folder;
    const PathRules& rules = NativePathRules();
    const std::u16string sep(1, rules.separator);
    const std::u16string base = folder.Text();
    const std::u16string list = folder.Write(
        u"list.txt", "\xEF\xBB\xBF" + Utf16ToUtf8(base + sep + u"a.txt\r\n" + base + sep + u"sub" + sep +
                                                  u"\r\n" + base + sep + u"sub" + sep + u"b.txt\r\n"));
    // Argument 1 is the list file, and argument 2 names the last line, which sits at index 1 once
    // sub's directory line is dropped.
    const CommandLine line{u"kalvon", {list, base + sep + u"sub" + sep + u"b.txt"}};
    const LoadedFileList loaded = LoadFileList(line, base, rules);
    EXPECT_EQ(loaded.entries, (Lines{u"a.txt", u"sub" + sep + u"b.txt"}));
    // The entries a.txt and sub/b.txt are relative to base, since base is the current directory
    // passed in.
    EXPECT_EQ(loaded.initialIndex, 1u);
}

TEST(LoadFileList, AnEmptyListGivesNoEntries) {
    TempFolder folder;
    const std::u16string list = folder.Write(u"list.txt", "");
    // An empty list file raises no error and gives no entries.
    EXPECT_TRUE(LoadFileList(CommandLine{u"kalvon", {list}}, folder.Text(), NativePathRules()).entries.empty());
}

#ifdef _WIN32
TEST(LoadFileList, AListHeldOpenForWritingRaisesAnErrorNamingItsFullPath) {
    TempFolder folder;
    const std::u16string list = folder.Write(u"list.txt", "a.txt\r\n");
    // Each char16_t unit is copied to a wchar_t unit, which on Windows is UTF-16 too.
    const std::wstring wide(list.begin(), list.end());
    // Sharing only writing, not reading, makes the list's own open fail with a sharing violation.
    const HANDLE writer = ::CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    try {
        LoadFileList(CommandLine{u"kalvon", {list}}, folder.Text(), NativePathRules());
        ADD_FAILURE() << "no error raised";
    } catch (const EListFileError& e) {
        EXPECT_EQ(e.Message(), u"Cannot open file \"" + list + u"\". " +
                                   SystemErrorText(ERROR_SHARING_VIOLATION));
        // This keeps the message comparison from passing on an empty system text.
        EXPECT_FALSE(SystemErrorText(ERROR_SHARING_VIOLATION).empty());
    }
    ::CloseHandle(writer);
}

TEST(ReadListFile, ADeviceIsRefusedWithoutReadingIt) {
    try {
        ReadListFile(u"NUL");
        ADD_FAILURE() << "no error raised";
    } catch (const EListFileError& e) {
        const std::u16string reason = u"\". It is a pipe, socket or device, not a file";
        // The size is checked first so that the subtraction below cannot wrap and substr cannot
        // throw.
        ASSERT_GE(e.Message().size(), reason.size());
        EXPECT_EQ(e.Message().substr(e.Message().size() - reason.size()), reason);
    }
}
#else
TEST(LoadFileList, AListThatCannotBeReadRaisesAnErrorNamingItsFullPath) {
    TempFolder folder;
    testing::fs::create_directory(folder.Path() / "list.d");
    const testing::fs::path previous = testing::fs::current_path();
    // The list is named relatively, so the message shows the full name made against this folder;
    // the old directory is restored afterwards.
    testing::fs::current_path(folder.Path());
    try {
        LoadFileList(CommandLine{u"kalvon", {u"list.d"}}, folder.Text(), NativePathRules());
        ADD_FAILURE() << "no error raised";
    } catch (const EListFileError& e) {
        EXPECT_EQ(e.Message(), u"Cannot open file \"" + folder.Text() + u"/list.d\". Is a directory");
    }
    testing::fs::current_path(previous);
}

// The message a list file raises, or an empty text when it was read.
std::u16string ListFileError(std::u16string_view name) {
    // Any EListFileError is turned into its message, and a read that succeeds gives an empty text.
    try {
        ReadListFile(name);
    } catch (const EListFileError& e) {
        return e.Message();
    }
    return {};
}

TEST(ReadListFile, APipeSocketOrDeviceIsRefusedWithoutWaitingForData) {
    TempFolder folder;
    // A FIFO nobody writes to would block the reading for ever; /dev/zero would never end.
    const std::u16string fifo = folder.Name(u"list.fifo");
    // The FIFO is left without a writer, so a plain read of it would wait.
    ASSERT_EQ(::mkfifo(Utf16ToUtf8(fifo).c_str(), 0600), 0);
    const std::u16string socketName = folder.Name(u"list.sock");
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listening, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = Utf16ToUtf8(socketName);
    // sun_path has a fixed size; the path must fit with room for the terminating zero, which the
    // zeroed address supplies.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // Listening makes the name a live socket file for ReadListFile to meet.
    ASSERT_EQ(::listen(listening, 1), 0);

    // Each of the three must be refused by its kind before any data is read.
    for (const std::u16string& name : {fifo, socketName, std::u16string(u"/dev/zero")}) {
        EXPECT_EQ(ListFileError(name),
                  u"Cannot open file \"" + name + u"\". It is a pipe, socket or device, not a file")
            << Utf16ToUtf8(name);
    }
    ::close(listening);
}

TEST(ReadListFile, AFileLargerThanTheLimitIsRefusedBeforeReadingWithItsSize) {
    TempFolder folder;
    const std::u16string big = folder.Write(u"big.txt", "a.txt\n");
    // Sparse: it has the size without the disk space, and is never read.
    testing::fs::resize_file(testing::ToPath(big), MaxListFileSize + 1);
    EXPECT_EQ(ListFileError(big), u"Cannot open file \"" + big +
                                      u"\". The file has 268435457 bytes, more than the "
                                      u"268435456 bytes (256 MiB) a list file may have");
}
#endif

TEST(SystemErrorText, DropsTrailingBlanksControlsAndFullStops) {
    // Trailing blanks, control characters and full stops are removed repeatedly, so "Stop. . \t.."
    // becomes "Stop". Inner full stops stay, and a text of nothing else becomes empty.
    EXPECT_EQ(TrimSystemText(u"The system cannot find the file specified.\r\n"),
              u"The system cannot find the file specified");
    EXPECT_EQ(TrimSystemText(u"Stop. . \t.."), u"Stop");
    EXPECT_EQ(TrimSystemText(u"No. 5 of 6"), u"No. 5 of 6");
    EXPECT_EQ(TrimSystemText(u" .\r\n"), u"");
#ifdef _WIN32
    // Windows and Wine word it differently.
    const std::u16string text = SystemErrorText(ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(text == u"The system cannot find the file specified" || text == u"File not found")
        << Utf16ToUtf8(text);
#else
    // ENOENT's text is the C library's, and it carries no final full stop to trim.
    EXPECT_EQ(SystemErrorText(ENOENT), u"No such file or directory");
#endif
}

}  // namespace
}  // namespace kalvon
