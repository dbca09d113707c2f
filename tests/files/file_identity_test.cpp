// The seam's part for undo: which file a handle holds, names in their exact form, and
// names that are no file never opened for writing.

#include "platform/call_result.h"
#include "platform/exact_name.h"
#include "platform/file_system.h"
#include "platform/file_time.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "files_test_support.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace kalvon {
namespace {

using platform::CallResult;
using platform::FileHandle;
using platform::FileIdentity;
using platform::OpenMode;
using testing::TempFolder;
namespace fs = testing::fs;

// The identity and times of `name` through a handle of `mode`.
struct Look {
    FileIdentity identity;
    platform::ExactTime lastAccess;
    platform::ExactTime lastWrite;
};

Look LookAt(const std::u16string& name, OpenMode mode = OpenMode::WriteShared) {
    platform::FileSystem& files = platform::SystemFileSystem();
    FileHandle handle = platform::NoFileHandle;
    Look look;
    EXPECT_TRUE(files.Open(name, mode, handle)) << Utf16ToUtf8(name);
    EXPECT_TRUE(files.GetIdentityAndTimes(handle, look.identity, nullptr, &look.lastAccess, &look.lastWrite));
    platform::ExactTime access;
    platform::ExactTime write;
    EXPECT_TRUE(files.GetExactTimes(handle, nullptr, &access, &write));
    EXPECT_EQ(access, look.lastAccess);
    EXPECT_EQ(write, look.lastWrite);
    files.Close(handle);
    return look;
}

TEST(FileIdentity, TellsFilesApartAndKnowsOneFileByEveryName) {
    TempFolder folder;
    const std::u16string a = folder.Write(u"a.txt", "a");
    const std::u16string b = folder.Write(u"b.txt", "b");
    testing::SetExactTimesByName(a, {{testing::UnixTicks(1600000000), 0}, {testing::UnixTicks(1500000000), 0}});
    const Look lookA = LookAt(a);
    EXPECT_NE(lookA.identity, LookAt(b).identity);
    EXPECT_EQ(lookA.lastWrite.ticks, testing::UnixTicks(1500000000));
    EXPECT_EQ(LookAt(a, OpenMode::ReadShared).identity, lookA.identity);
    // A hard link is the same file; a file written anew in a's place is another.
    fs::create_hard_link(testing::ToPath(a), folder.Path() / "hard.txt");
    EXPECT_EQ(LookAt(folder.Name(u"hard.txt")).identity, lookA.identity);
#ifndef _WIN32
    fs::create_symlink(testing::ToPath(b), folder.Path() / "link.txt");
    EXPECT_EQ(LookAt(folder.Name(u"link.txt")).identity, LookAt(b).identity);
#endif
    fs::remove(testing::ToPath(a));
    fs::rename(testing::ToPath(b), testing::ToPath(a));
    EXPECT_NE(LookAt(a).identity, lookA.identity);
}

// A device is never opened for writing; reading its time by a handle is harmless.
TEST(NotAFile, ADeviceIsRefusedForWritingAndOpensForReading) {
    platform::FileSystem& files = platform::SystemFileSystem();
#ifdef _WIN32
    // (Other devices act on being opened: a serial port, a tape.)
    const std::u16string devices[] = {u"NUL", u"\\\\.\\NUL"};
#else
    const std::u16string devices[] = {u"/dev/null", u"/dev/zero"};
#endif
    for (const std::u16string& device : devices) {
        for (const OpenMode mode : {OpenMode::WriteShared, OpenMode::WriteExclusive}) {
            FileHandle handle = platform::NoFileHandle;
            const CallResult r = files.Open(device, mode, handle);
            EXPECT_FALSE(r) << Utf16ToUtf8(device);
            EXPECT_EQ(r.error, platform::ErrorNotAFile) << Utf16ToUtf8(device);
            if (r) files.Close(handle);
        }
    }
    EXPECT_EQ(platform::ErrorMessage(platform::ErrorNotAFile), u"It is a pipe, socket or device, not a file");
    FileHandle handle = platform::NoFileHandle;
    ASSERT_TRUE(files.Open(devices[0], OpenMode::ReadShared, handle));
    files.Close(handle);
}

#ifdef _WIN32
TEST(ExactName, IsTheFullNameItself) {
    TempFolder folder;
    const std::u16string name = folder.Write(u"caf\u00E9 \xD83D\xDE00.txt", "x");
    const testing::ScopedCurrentDirectory inFolder(folder.Path());
    std::u16string exact;
    ASSERT_TRUE(platform::SystemFileSystem().ExactFullName(u"caf\u00E9 \xD83D\xDE00.txt", exact));
    EXPECT_EQ(exact, name);
    EXPECT_EQ(platform::ExactNameText(exact), name);
    FileHandle handle = platform::NoFileHandle;
    ASSERT_TRUE(platform::SystemFileSystem().OpenExact(exact, OpenMode::WriteShared, handle));
    platform::SystemFileSystem().Close(handle);
}
#else
// The exact form is the name's bytes, whatever the locale: é made under Latin-1 is the
// byte E9 (\xDCE9), and opens that file under UTF-8 too, not the one named C3 A9.
TEST(ExactName, IsTheNamesBytesInEveryLocale) {
    TempFolder folder;
    for (const char* bytes : {"caf\xe9", "caf\xc3\xa9"}) std::ofstream(folder.Path() / bytes) << bytes;
    const testing::ScopedCurrentDirectory inFolder(folder.Path());
    platform::FileSystem& files = platform::SystemFileSystem();
    std::u16string exact;
    {
        const testing::ScopedLocaleEnvironment latin1("de_DE.ISO-8859-1");
        const platform::LocalOffsetPass pass(files);
        ASSERT_TRUE(files.ExactFullName(u"caf\u00E9", exact));
        EXPECT_EQ(files.NameText(exact), folder.Text() + u"/caf\u00E9");
        EXPECT_EQ(platform::ExactNameText(exact), folder.Text() + u"/caf\u00E9");
        std::u16string again;
        ASSERT_TRUE(platform::ExactNameOf(folder.Text() + u"/caf\u00E9", again));
        EXPECT_EQ(again, exact);
    }
    EXPECT_EQ(exact, folder.Text() + u"/caf\xDCE9");
    const testing::ScopedLocaleEnvironment utf8("C.UTF-8");
    EXPECT_EQ(platform::ExactNameText(exact), exact);  // shown with the byte's escape
    FileHandle handle = platform::NoFileHandle;
    ASSERT_TRUE(files.OpenExact(exact, OpenMode::WriteShared, handle));
    FileIdentity opened;
    EXPECT_TRUE(files.GetIdentityAndTimes(handle, opened, nullptr, nullptr, nullptr));
    files.Close(handle);
    // Under UTF-8 the list's "café" is C3 A9, and the escape \xDCE9 the byte E9.
    EXPECT_EQ(opened, LookAt(folder.Text() + u"/caf\xDCE9").identity);
    EXPECT_NE(opened, LookAt(folder.Name(u"caf\u00E9")).identity);
    // Names the system would cut at a NUL, and texts that are no bytes, open nothing.
    for (const std::u16string& bad : {folder.Text() + u"/caf\xDCE9" + std::u16string(1, u'\0') + u"x",
                                      folder.Text() + u"/\xD800"}) {
        EXPECT_FALSE(files.OpenExact(bad, OpenMode::WriteShared, handle));
    }
}

// A pass takes the current directory once: relative names of one pass are made absolute
// against it without a getcwd per name.
TEST(ExactName, ARelativeNameIsMadeAbsoluteAgainstTheCurrentDirectory) {
    TempFolder folder;
    const testing::ScopedCurrentDirectory inFolder(folder.Path());
    platform::FileSystem& files = platform::SystemFileSystem();
    std::u16string exact;
    ASSERT_TRUE(files.ExactFullName(u"sub/a.txt", exact));
    EXPECT_EQ(exact, folder.Text() + u"/sub/a.txt");
    ASSERT_TRUE(files.ExactFullName(u"/abs/b.txt", exact));
    EXPECT_EQ(exact, u"/abs/b.txt");
    const platform::LocalOffsetPass pass(files);
    ASSERT_TRUE(files.ExactFullName(u"c.txt", exact));
    EXPECT_EQ(exact, folder.Text() + u"/c.txt");
}
#endif

}  // namespace
}  // namespace kalvon
