/*
 * Checks what FormCreate and FormShow do when the window opens. FormCreate sets the title, the
 * time format and the window size, and refuses to go on without an existing list file. FormShow
 * reads the list, adds one preview row per readable file, reports and drops the others, and
 * selects the row the second argument names. It then loads that row's old date into the start
 * fields. When no file can be added or the list cannot be read, it ends the program through
 * FakeServices. FormDestroy empties the file list.
 */
#include "window/setdate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/utf.h"
#include "dates/format_settings.h"
#include "dates/random_generator.h"
#include "files/command_line.h"
#include "window_test_support.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace kalvon {
namespace {

using testing::At;
using testing::FakeServices;
using testing::Names;
using testing::ScopedIsoFormats;
using testing::StartedWindow;
using testing::TempFolder;

// FormCreate

TEST(FormCreate, TitlesTheApplicationWithX64OnlyInTheX64WindowsBuild) {
    ScopedIsoFormats formats;
    FakeServices services;
    TForm1 form(CommandLine{}, services);
    form.FormCreate();
#if defined(_WIN64)
    // The x64 suffix is added only to the 64-bit Windows build.
    const std::u16string expected = u"Kalvon Viduv 1.1.4 x64";
#else
    const std::u16string expected = u"Kalvon Viduv 1.1.4";
#endif
    EXPECT_EQ(services.title, expected);
    EXPECT_EQ(form.Caption(), expected);
    // The message of the missing argument already carries the title.
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0].caption, expected);
}

// FormCreate sets the shared LocaleFormats long time to hh:mm:ss, and every date text in the
// window is made with it.
TEST(FormCreate, MakesEveryDateTextWithTheLongTimeOfTheWindow) {
    ScopedIsoFormats formats;
    FakeServices services;
    TForm1 form(CommandLine{}, services);
    form.FormCreate();
    EXPECT_EQ(LocaleFormats.LongTimeFormat, u"hh:mm:ss");
}

// The size the window was built at, the desktop size, and the size FormCreate should give the
// window.
struct SizeCase {
    WindowSize built;
    WindowSize desktop;
    WindowSize expected;
};

class FormCreateSize : public ::testing::TestWithParam<SizeCase> {};

// Width is 70% and height 60% of the desktop, each raised to the built size when smaller; the
// built size also becomes the minimum.
TEST_P(FormCreateSize, TakesSeventyBySixtyPercentOfTheDesktopButNeverLessThanBuilt) {
    ScopedIsoFormats formats;
    FakeServices services;
    services.builtSize = GetParam().built;
    services.desktopSize = GetParam().desktop;
    TForm1 form(CommandLine{}, services);
    form.FormCreate();
    EXPECT_EQ(form.MinimumSize(), GetParam().built);
    EXPECT_EQ(form.Size(), GetParam().expected);
    EXPECT_EQ(services.appliedMinimum, GetParam().built);
    EXPECT_EQ(services.appliedSize, GetParam().expected);
}

// 3840×0.7=2688 and 1080×0.6=648. 1366×0.7=956.2 gives 956 and 768×0.6=460.8 gives 461, so both
// round to the nearest. 1280×0.7=896 and 800×0.6=480 are below 1040×520, so the built size stays.
INSTANTIATE_TEST_SUITE_P(
    Window, FormCreateSize,
    ::testing::Values(SizeCase{{1040, 520}, {3840, 1080}, {2688, 648}},  // two monitors
                      SizeCase{{800, 400}, {1366, 768}, {956, 461}},     // 956.2 and 460.8
                      SizeCase{{1040, 520}, {1280, 800}, {1040, 520}}));

// Cases are no argument, an argument naming no file, and an argument naming a folder; the folder
// is reported as not found, just like the missing file.
TEST(FormCreate, WithoutAnExistingListFileShowsWhyAndDoesNotGoOn) {
    ScopedIsoFormats formats;
    TempFolder folder;
    const std::u16string missing = folder.Name(u"missing list.txt");
    struct Case {
        CommandLine commandLine;
        std::u16string message;
    };
    const Case cases[] = {
        {CommandLine{u"kalvon", {}}, std::u16string(ListFileNotSpecifiedMessage)},
        {CommandLine{u"kalvon", {missing}}, ListFileNotFoundMessage(missing)},
        {CommandLine{u"kalvon", {folder.Name(u"")}}, ListFileNotFoundMessage(folder.Name(u""))},
    };
    // Each case gets fresh services and a fresh form, so the message count belongs to that case
    // alone.
    for (const Case& c : cases) {
        FakeServices services;
        TForm1 form(c.commandLine, services);
        EXPECT_FALSE(form.FormCreate());
        EXPECT_TRUE(form.Terminating());
        ASSERT_EQ(services.messages.size(), 1u);
        EXPECT_EQ(services.messages[0].text, c.message);
        EXPECT_EQ(services.messages[0].style, MessageStyle::Ok);
    }
}

// FormShow

const std::vector<testing::DatedFile> ThreeFiles = {
    {u"a.txt", At(2021, 1, 15, 8, 30, 0)},
    {u"b.txt", At(2021, 4, 10, 9, 15, 20)},
    {u"c.txt", At(2019, 12, 31, 23, 59, 59)},
};

// Rows follow the list order, and both date columns start at each file's old date.
TEST(FormShow, AddsARowPerFileWithItsOldDateInBothColumnsAndLoadsTheFirst) {
    StartedWindow w(ThreeFiles, Names({"a.txt", "b.txt", "c.txt"}));
    // The state is set to a known value only so the test can see that FormShow reseeds the
    // generator.
    SetRandomState(0xC0FFEE);
    ASSERT_TRUE(w.form->FormCreate());
    w.form->FormShow();

    EXPECT_TRUE(w.services.messages.empty());
    EXPECT_EQ(w.form->FileList(), Names({"a.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(w.Captions(), Names({"a.txt", "b.txt", "c.txt"}));
    const std::vector<std::u16string> dates =
        Names({"2021-01-15 08:30:00", "2021-04-10 09:15:20", "2019-12-31 23:59:59"});
    EXPECT_EQ(w.OldTexts(), dates);
    EXPECT_EQ(w.NewTexts(), dates);
    EXPECT_EQ(w.form->PreviewListView.OldDateValue(1), ThreeFiles[1].date);
    EXPECT_EQ(w.form->PreviewListView.NewDateValue(1), ThreeFiles[1].date);
    // Update depth back at 0 means every begin-update during loading was matched by an end-update.
    EXPECT_EQ(w.form->PreviewListView.UpdateDepth(), 0);

    EXPECT_EQ(w.form->PreviewListView.ItemIndex(), 0);
    EXPECT_EQ(w.StartTexts(), Names({"2021", "1", "15", "8", "30", "0"}));
    // Focus goes to the list exactly once, recorded as a single focus move.
    EXPECT_EQ(w.form->ActiveControl(), &w.form->PreviewListView);
    EXPECT_EQ(w.services.focusMoves, Names({"PreviewListView"}));
    EXPECT_NE(RandomState(), 0xC0FFEEu) << "the generator is seeded from the clock";
    EXPECT_FALSE(w.form->Terminating());
}

// A missing name, an empty line and a folder are each reported in list order, each text starting
// with "Error opening <name>" and two carriage returns. The file list and the rows keep only the
// readable entries, in the same order.
TEST(FormShow, ReportsAndDropsEveryEntryItCannotReadKeepingEntriesAndRowsInStep) {
    StartedWindow w(ThreeFiles, Names({"missing.txt", "a.txt", "", "sub", "c.txt"}));
    testing::fs::create_directory(w.folder.Path() / "sub");
    w.Start();

    EXPECT_EQ(w.form->FileList(), Names({"a.txt", "c.txt"}));
    EXPECT_EQ(w.Captions(), Names({"a.txt", "c.txt"}));
    ASSERT_EQ(w.services.messages.size(), 3u);
    const std::vector<std::u16string> reported = Names({"missing.txt", "", "sub"});
    for (std::size_t i = 0; i < reported.size(); ++i) {
        const std::u16string prefix = u"Error opening " + reported[i] + u"\r\r";
        EXPECT_EQ(w.services.messages[i].text.substr(0, prefix.size()), prefix)
            << Utf16ToUtf8(w.services.messages[i].text);
        EXPECT_EQ(w.services.messages[i].style, MessageStyle::Ok);
    }
    EXPECT_EQ(w.form->PreviewListView.ItemIndex(), 0);
    EXPECT_EQ(w.StartTexts(), Names({"2021", "1", "15", "8", "30", "0"}));
}

// The second argument is matched against the listed names, so c.txt selects row 2 and fills the
// start fields with its date.
TEST(FormShow, TheSecondArgumentSelectsItsRowAndLoadsItsOldDate) {
    StartedWindow w(ThreeFiles, Names({"a.txt", "b.txt", "c.txt"}), u"c.txt");
    w.Start();
    EXPECT_EQ(w.form->InitialIndex(), 2u);
    EXPECT_EQ(w.form->PreviewListView.ItemIndex(), 2);
    EXPECT_EQ(w.StartTexts(), Names({"2019", "12", "31", "23", "59", "59"}));
}

// Unreadable entries ("missing.txt" names no file, "sub" is a folder) are dropped; the
// selection stays on the file the second argument names.
struct DroppedCase {
    // Name of the generated test case.
    const char* name;
    // Lines of the list file.
    std::vector<std::u16string> lines;
    // The file the second argument names.
    std::u16string named;
    // Row captions expected after dropping.
    std::vector<std::u16string> rows;
    // Index of the row expected to be selected, also expected from InitialIndex.
    int selected;
    // Start field texts expected after loading the selected row's date.
    std::vector<std::u16string> startTexts;
};

class FormShowDropped : public ::testing::TestWithParam<DroppedCase> {};

// The selection is the number of kept rows before the named line, capped at the last row. In the
// third case, only a.txt survives before missing.txt, giving 1 (b.txt). In the fourth case, two
// rows survive before it, but the list has only rows 0 and 1, so 1 is chosen.
TEST_P(FormShowDropped, SelectsTheNamedFilesRowOrTheRowThatTookItsPlace) {
    const DroppedCase& c = GetParam();
    StartedWindow w(ThreeFiles, c.lines, c.named);
    // The folder makes "sub" exist but be unreadable as a file, so it is dropped rather than
    // treated as missing.
    testing::fs::create_directory(w.folder.Path() / "sub");
    w.Start();

    EXPECT_EQ(w.Captions(), c.rows);
    EXPECT_EQ(w.form->PreviewListView.ItemIndex(), c.selected);
    EXPECT_EQ(w.form->InitialIndex(), static_cast<std::size_t>(c.selected));
    EXPECT_EQ(w.StartTexts(), c.startTexts);
}

INSTANTIATE_TEST_SUITE_P(
    Window, FormShowDropped,
    ::testing::Values(
        DroppedCase{"TwoDropsBeforeTheNamedFile", Names({"missing.txt", "sub", "a.txt", "b.txt", "c.txt"}), u"b.txt",
                    Names({"a.txt", "b.txt", "c.txt"}), 1, Names({"2021", "4", "10", "9", "15", "20"})},
        DroppedCase{"DropsBeforeTheLastFile", Names({"missing.txt", "sub", "a.txt", "c.txt"}), u"c.txt",
                    Names({"a.txt", "c.txt"}), 1, Names({"2019", "12", "31", "23", "59", "59"})},
        DroppedCase{"TheNamedFileItselfDropped", Names({"a.txt", "sub", "missing.txt", "b.txt", "c.txt"}),
                    u"missing.txt", Names({"a.txt", "b.txt", "c.txt"}), 1,
                    Names({"2021", "4", "10", "9", "15", "20"})},
        DroppedCase{"TheNamedFileAndAllAfterItDropped", Names({"a.txt", "b.txt", "missing.txt", "sub"}),
                    u"missing.txt", Names({"a.txt", "b.txt"}), 1, Names({"2021", "4", "10", "9", "15", "20"})}),
    [](const ::testing::TestParamInfo<DroppedCase>& info) { return std::string(info.param.name); });

// The old date column shows 1975 unchanged, but the Years start field clamps to its lowest value,
// 1980, while the other fields keep the file's date.
TEST(FormShow, AnOldDateBefore1980ShowsTheLowestYearTheFieldTakes) {
    StartedWindow w({{u"old.txt", At(1975, 6, 15, 12, 0, 0)}}, Names({"old.txt"}));
    w.Start();
    EXPECT_EQ(w.form->PreviewListView.OldDateText(0), u"1975-06-15 12:00:00");
    EXPECT_EQ(w.StartTexts(), Names({"1980", "6", "15", "12", "0", "0"}));
}

// Covers two cases: two unreadable entries (two reports and then the final box), and an empty list
// (only the final box). Both end the program once with no rows and no selection.
TEST(FormShow, WithNoReadableFileSaysNoFileCouldBeAddedAndEnds) {
    struct Case {
        std::vector<std::u16string> lines;
        std::size_t reports;
    };
    for (const Case& c : {Case{Names({"missing.txt", "sub"}), 2}, Case{{}, 0}}) {
        StartedWindow w({}, c.lines);
        testing::fs::create_directory(w.folder.Path() / "sub");
        w.Start();
        ASSERT_EQ(w.services.messages.size(), c.reports + 1);
        EXPECT_EQ(w.services.messages.back().text, u"No file could be added. Exiting.");
        EXPECT_EQ(w.services.messages.back().style, MessageStyle::Ok);
        EXPECT_EQ(w.services.terminations, 1);
        EXPECT_TRUE(w.form->Terminating());
        EXPECT_EQ(w.form->PreviewListView.RowCount(), 0u);
        EXPECT_EQ(w.form->PreviewListView.ItemIndex(), ListView::NoItem);
        EXPECT_EQ(w.form->PreviewListView.UpdateDepth(), 0);
    }
}

// The list passes FormCreate's existence check but fails when FormShow reads it, giving one Ok box
// that quotes the path and ending the program with an empty file list.
TEST(FormShow, AListFileThatCannotBeReadShowsItsErrorAndEnds) {
    StartedWindow w(ThreeFiles, Names({"a.txt"}));
    ASSERT_TRUE(w.form->FormCreate());
#ifdef _WIN32
    // Held open for writing by another program, which the list's share mode refuses.
    const std::wstring wide(w.listFile.begin(), w.listFile.end());
    // A share mode of 0 keeps the file locked for writing, so the program's read cannot share it.
    const HANDLE writer = ::CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    w.form->FormShow();
    ::CloseHandle(writer);
#else
    // Replaced by a folder between the check and the reading.
    testing::fs::remove(testing::fs::path(w.listFile));
    // On POSIX a folder at the list's path still exists but cannot be read as a file.
    testing::fs::create_directory(testing::fs::path(w.listFile));
    w.form->FormShow();
#endif
    ASSERT_EQ(w.services.messages.size(), 1u);
    const std::u16string prefix = u"Cannot open file \"" + w.listFile + u"\". ";
    EXPECT_EQ(w.services.messages[0].text.substr(0, prefix.size()), prefix)
        << Utf16ToUtf8(w.services.messages[0].text);
    EXPECT_EQ(w.services.messages[0].style, MessageStyle::Ok);
    EXPECT_EQ(w.services.terminations, 1);
    EXPECT_TRUE(w.form->FileList().empty());
    EXPECT_EQ(w.form->PreviewListView.RowCount(), 0u);
}

// FormDestroy clears the file list that FormShow filled.
TEST(FormDestroy, FreesTheFileList) {
    StartedWindow w(ThreeFiles, Names({"a.txt", "b.txt"}));
    w.Start();
    ASSERT_EQ(w.form->FileList().size(), 2u);
    w.form->FormDestroy();
    EXPECT_TRUE(w.form->FileList().empty());
}

}  // namespace
}  // namespace kalvon
