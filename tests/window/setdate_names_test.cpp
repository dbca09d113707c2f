// The window works on names as bytes: the list's lines, the second argument and the rows
// it moves all keep the bytes that name each file, whatever the locale cannot decode.
#ifndef _WIN32

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/posix/name_bytes.h"
#include "window/qt/dialog_keys.h"
#include "window/setdate.h"
#include "support/scoped_environment.h"
#include "window_test_support.h"

namespace kalvon {
namespace {

constexpr std::int64_t OldSeconds = 1000000000;  // 2001-09-09 01:46:40 UTC

// A list line and the second argument that both hold a Latin-1 byte must reach that exact file,
// not its UTF-8 twin, even after the row is moved and Start runs.
TEST(WindowNames, TheSelectedMovedAndStartedRowsReachTheFilesTheirBytesName) {
    const testing::ScopedLocaleEnvironment locale("C.UTF-8");
    testing::TempFolder folder;
    const std::string dir = folder.Path().native();
    // Creates the file with the given bytes as its name and sets both its access and modification
    // times to OldSeconds, so any later write is visible.
    const auto add = [&](const std::string& name, const std::string& content) {
        const std::string path = dir + "/" + name;
        std::ofstream(testing::fs::path(path), std::ios::binary) << content;
        const timespec times[2] = {{OldSeconds, 0}, {OldSeconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    };
    // Reads the whole-second modification time straight from the file system, bypassing the
    // program's own name handling.
    const auto mtime = [&](const std::string& name) {
        struct stat st{};
        EXPECT_EQ(::stat((dir + "/" + name).c_str(), &st), 0);
        return static_cast<std::int64_t>(st.st_mtim.tv_sec);
    };
    add("b.txt", "b");
    // Two names that differ only in how the accented letter is encoded; only the Latin-1 one is
    // listed.
    add("caf\xe9.txt", "Latin-1 bytes");
    add("caf\xc3\xa9.txt", "UTF-8 bytes");
    // The list names b.txt first and the Latin-1 file second, giving each one its full path.
    add("list.txt", dir + "/b.txt\n" + dir + "/caf\xe9.txt\n");
    const testing::ScopedCurrentDirectory cwd(folder.Path());
    testing::ScopedIsoFormats formats;
    testing::FakeServices services;
    // Arguments arrive as argv bytes.
    CommandLine commandLine{platform::DecodeSystemName(dir + "/kalvon-program"),
                            {platform::DecodeSystemName(dir + "/list.txt"),
                             platform::DecodeSystemName(dir + "/caf\xe9.txt")}};
    TForm1 form(std::move(commandLine), services);
    ASSERT_TRUE(form.FormCreate());
    form.FormShow();
    ASSERT_TRUE(services.messages.empty());

    // The second argument names the Latin-1 file, so its row, index 1, is selected at startup.
    EXPECT_EQ(form.PreviewListView.ItemIndex(), 1);
    DialogKeys(form).KeyDown(keys::Up, ssCtrl);
    // Ctrl+Up moves the selected row to the top, and the byte the locale cannot decode is held as
    // the code unit U+DCE9, so it can be turned back into the same byte.
    ASSERT_EQ(form.FileList(), (std::vector<std::u16string>{u"caf\xDCE9.txt", u"b.txt"}));
    form.YearsCheckBox.SetChecked(true);
    form.YearsStartSpinEdit.SetValue(2005);
    form.StartButton.Click();

    EXPECT_TRUE(services.messages.empty());
    // Both listed files were written, while the unlisted UTF-8 twin keeps OldSeconds.
    EXPECT_NE(mtime("caf\xe9.txt"), OldSeconds);
    EXPECT_NE(mtime("b.txt"), OldSeconds);
    EXPECT_EQ(mtime("caf\xc3\xa9.txt"), OldSeconds);
    // The moved row, now first, shows the year 2005 that Start wrote as its refreshed old date.
    EXPECT_EQ(form.PreviewListView.OldDateText(0).substr(0, 4), u"2005");
}

}  // namespace
}  // namespace kalvon

#endif
