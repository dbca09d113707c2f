/*
 * Tests the path helpers under two rule sets, WindowsPathRules and PosixPathRules: DrivePart,
 * MakeRelativeName, WithLongPathPrefix and SameFileName. Each test passes literal names and
 * compares the result with an expected string or bool, so no files are created. The parameterized
 * suites share one TEST_P body per function and rule set, and each INSTANTIATE call adds a named
 * group of cases to that body. Windows cases treat the backslash as separator and compare names
 * without regard to case. POSIX cases keep case and treat backslash and colon as plain characters.
 */
#include "files/path_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "core/utf.h"

namespace kalvon {
namespace {

// The drive part expected for a name under Windows rules; an empty string means the name has none.
struct DriveCase {
    const char16_t* name;
    const char16_t* drive;
};

class DrivePartTest : public ::testing::TestWithParam<DriveCase> {};

// Only Windows rules are swept here; POSIX rules get their own test below.
TEST_P(DrivePartTest, UnderWindowsRules) {
    EXPECT_EQ(DrivePart(GetParam().name, WindowsPathRules), GetParam().drive);
}

// The shapes recognized are a letter and colon (even with no root after it, as in "c:f.txt"), a
// server and share after two backslashes, the long-path prefix together with its drive, and
// "\\?\UNC", which stops before the server; names that start with one backslash or none have no
// drive part.
INSTANTIATE_TEST_SUITE_P(
    Names, DrivePartTest,
    ::testing::Values(DriveCase{u"C:\\dir\\f.txt", u"C:"}, DriveCase{u"c:f.txt", u"c:"},
                      DriveCase{u"\\\\server\\share\\dir\\f.txt", u"\\\\server\\share"},
                      DriveCase{u"\\\\?\\C:\\dir\\f.txt", u"\\\\?\\C:"},
                      DriveCase{u"\\\\?\\UNC\\server\\share\\f.txt", u"\\\\?\\UNC"},
                      // Without a fourth backslash: all of it less a final backslash.
                      DriveCase{u"\\\\server\\share", u"\\\\server\\share"},
                      DriveCase{u"\\\\server\\", u"\\\\server"},
                      DriveCase{u"\\dir\\f.txt", u""}, DriveCase{u"f.txt", u""},
                      DriveCase{u"", u""}));

// Names that would carry a drive letter or a server and share under Windows rules give an empty
// drive here.
TEST(DrivePart, IsAlwaysEmptyUnderPosixRules) {
    EXPECT_EQ(DrivePart(u"C:/dir/f.txt", PosixPathRules), u"");
    EXPECT_EQ(DrivePart(u"//server/share/f", PosixPathRules), u"");
}

// The expected result is the name relative to base, or the name unchanged where no relative form
// would name the same file; every base ends in a separator.
struct RelativeCase {
    const char16_t* base;
    const char16_t* name;
    const char16_t* result;
};

class WindowsRelativeNameTest : public ::testing::TestWithParam<RelativeCase> {};

TEST_P(WindowsRelativeNameTest, MakesTheNameRelativeWherePossible) {
    EXPECT_EQ(MakeRelativeName(GetParam().base, GetParam().name, WindowsPathRules),
              GetParam().result);
}

// With base C:\work\, names inside it lose the base even when written as c:\WORK, and keep their
// own case after it ("Sub\b.txt"); other names on drive C climb with "..". Names on another drive,
// on a share, behind the long-path prefix, already relative, or rooted without a drive come back
// as given.
INSTANTIATE_TEST_SUITE_P(
    CurrentDirectoryWork, WindowsRelativeNameTest,
    ::testing::Values(
        RelativeCase{u"C:\\work\\", u"C:\\work\\a.txt", u"a.txt"},
        RelativeCase{u"C:\\work\\", u"c:\\WORK\\Sub\\b.txt", u"Sub\\b.txt"},
        RelativeCase{u"C:\\work\\", u"C:\\other\\c.txt", u"..\\other\\c.txt"},
        RelativeCase{u"C:\\work\\", u"C:\\d.txt", u"..\\d.txt"},
        RelativeCase{u"C:\\work\\", u"D:\\x\\e.txt", u"D:\\x\\e.txt"},
        RelativeCase{u"C:\\work\\", u"\\\\server\\share\\f.txt", u"\\\\server\\share\\f.txt"},
        RelativeCase{u"C:\\work\\", u"\\\\?\\C:\\work\\g.txt", u"\\\\?\\C:\\work\\g.txt"},
        RelativeCase{u"C:\\work\\", u"h.txt", u"h.txt"},
        RelativeCase{u"C:\\work\\", u"\\work\\i.txt", u"\\work\\i.txt"}));

INSTANTIATE_TEST_SUITE_P(
    OtherDirectories, WindowsRelativeNameTest,
    ::testing::Values(
        RelativeCase{u"C:\\", u"C:\\a\\f.txt", u"a\\f.txt"},
        RelativeCase{u"C:\\a\\b\\c\\", u"C:\\a\\x\\y\\F.TXT", u"..\\..\\x\\y\\F.TXT"},
        // Directory names compare whole, not as prefixes.
        RelativeCase{u"C:\\work\\", u"C:\\workshop\\f.txt", u"..\\workshop\\f.txt"},
        RelativeCase{u"\\\\Server\\Share\\docs\\", u"\\\\server\\share\\docs\\f.txt", u"f.txt"},
        RelativeCase{u"\\\\server\\share\\docs\\", u"\\\\server\\other\\f.txt",
                     u"\\\\server\\other\\f.txt"},
        // A drive without a root counts from that drive's own current directory; stepping
        // up from the base would name another file, so it stays.
        RelativeCase{u"C:\\work\\", u"C:f.txt", u"C:f.txt"}));

class PosixRelativeNameTest : public ::testing::TestWithParam<RelativeCase> {};

TEST_P(PosixRelativeNameTest, MakesTheNameRelativeWherePossible) {
    EXPECT_EQ(MakeRelativeName(GetParam().base, GetParam().name, PosixPathRules), GetParam().result);
}

// The same cases under POSIX rules, where "/" is the only separator and the only root.
INSTANTIATE_TEST_SUITE_P(
    CurrentDirectoryWork, PosixRelativeNameTest,
    ::testing::Values(RelativeCase{u"/work/", u"/work/a.txt", u"a.txt"},
                      RelativeCase{u"/work/", u"/work/Sub/b.txt", u"Sub/b.txt"},
                      // Case counts: /WORK is another directory.
                      RelativeCase{u"/work/", u"/WORK/b.txt", u"../WORK/b.txt"},
                      RelativeCase{u"/work/", u"/other/c.txt", u"../other/c.txt"},
                      RelativeCase{u"/work/", u"/d.txt", u"../d.txt"},
                      RelativeCase{u"/", u"/a/f.txt", u"a/f.txt"},
                      RelativeCase{u"/work/", u"h.txt", u"h.txt"},
                      RelativeCase{u"/work/", u"sub/h.txt", u"sub/h.txt"},
                      // Backslashes and colons are plain characters here.
                      RelativeCase{u"/work/", u"/work/a\\b:c.txt", u"a\\b:c.txt"}));

// "C:\" plus 257 letters makes exactly 260 units and is left alone; one unit more gets "\\?\" in
// front under Windows rules and nothing under POSIX rules.
TEST(WithLongPathPrefix, AddsThePrefixOnlyAbove260Units) {
    const std::u16string exact = u"C:\\" + std::u16string(257, u'a');
    ASSERT_EQ(exact.size(), 260u);
    EXPECT_EQ(WithLongPathPrefix(exact, WindowsPathRules), exact);
    const std::u16string longer = exact + u"b";
    EXPECT_EQ(WithLongPathPrefix(longer, WindowsPathRules), u"\\\\?\\" + longer);
    EXPECT_EQ(WithLongPathPrefix(longer, PosixPathRules), longer);
}

// The two leading backslashes are replaced by "\\?\UNC\": 2 + 13 ("server\share\") + 285 letters =
// 300 units, well over the limit.
TEST(WithLongPathPrefix, NetworkNamesGetTheUncPrefix) {
    const std::u16string tail = u"server\\share\\" + std::u16string(300 - 15, u'n');
    const std::u16string network = u"\\\\" + tail;
    ASSERT_EQ(network.size(), 300u);
    EXPECT_EQ(WithLongPathPrefix(network, WindowsPathRules), u"\\\\?\\UNC\\" + tail);
}

// A name holding "\\?\" is left as is whether the prefix starts it or sits further in.
TEST(WithLongPathPrefix, LeavesNamesThatHoldThePrefixAnywhere) {
    const std::u16string prefixed = u"\\\\?\\C:\\" + std::u16string(300, u'a');
    EXPECT_EQ(WithLongPathPrefix(prefixed, WindowsPathRules), prefixed);
    const std::u16string inside = u"x\\\\?\\" + std::u16string(300, u'a');
    EXPECT_EQ(WithLongPathPrefix(inside, WindowsPathRules), inside);
}

// Under Windows rules case is ignored beyond ASCII as well (U+00C4 against U+00E4), while a name
// one letter longer differs; under POSIX rules a change of case alone makes another name.
TEST(SameFileName, IgnoresCaseOnlyUnderWindowsRules) {
    EXPECT_TRUE(SameFileName(u"C:\\Work", u"c:\\wORK", WindowsPathRules));
    EXPECT_TRUE(SameFileName(u"\u00C4RGER", u"\u00E4rger", WindowsPathRules));
    EXPECT_FALSE(SameFileName(u"C:\\Work", u"C:\\Works", WindowsPathRules));
    EXPECT_FALSE(SameFileName(u"/Work", u"/work", PosixPathRules));
}

}  // namespace
}  // namespace kalvon
