#pragma once

// Helpers of the window tests: a temporary folder of real files with set dates, the locale
// formats pinned for a test, a recorder standing in for the view's services, and a window
// started on a list file.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/utf.h"
#include "dates/datetime.h"
#include "dates/format_settings.h"
#include "dates/random_generator.h"
#include "files/command_line.h"
#include "platform/file_system.h"
#include "platform/file_time.h"
#include "support/locale_formats_guard.h"
#include "support/temp_folder.h"
#include "window/setdate.h"

namespace kalvon::testing {

// Dates as "2021-04-10 09:15:20" for the test's scope, whatever the machine's locale.
class ScopedIsoFormats {
public:
    ScopedIsoFormats() {
        LocaleFormats = TFormatSettings{};
        LocaleFormats.DateSeparator = u'-';
        LocaleFormats.ShortDateFormat = u"yyyy/mm/dd";
        LocaleFormats.LongTimeFormat = u"h:mm:ss AMPM";  // FormCreate overrides it
    }

private:
    LocaleFormatsGuard guard_;  // restores the record when the test ends
};

inline TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    TDateTime value = 0;
    EXPECT_TRUE(TryMakeDateTime({static_cast<std::uint16_t>(y), static_cast<std::uint16_t>(mo),
                                 static_cast<std::uint16_t>(d), static_cast<std::uint16_t>(h),
                                 static_cast<std::uint16_t>(mi), static_cast<std::uint16_t>(s), 0},
                                value));
    return value;
}

// A file's last-write time set and read as a local date through the system seam, by the
// same offset rule in both directions.
inline void SetLastWriteDate(const std::u16string& name, TDateTime local) {
    platform::FileSystem& files = platform::SystemFileSystem();
    platform::FileTime localTime = 0;
    platform::FileTime utc = 0;
    ASSERT_TRUE(files.CalendarToFileTime(DateToSystemTime(local), localTime));
    ASSERT_TRUE(files.LocalToFileTime(localTime, utc));
    platform::FileHandle handle = platform::NoFileHandle;
    ASSERT_TRUE(files.Open(name, platform::OpenMode::WriteShared, handle));
    EXPECT_TRUE(files.SetTimes(handle, nullptr, nullptr, &utc));
    files.Close(handle);
}

inline TDateTime LastWriteDate(const std::u16string& name) {
    platform::FileSystem& files = platform::SystemFileSystem();
    platform::FileHandle handle = platform::NoFileHandle;
    platform::FileTime utc = 0;
    platform::FileTime local = 0;
    SystemTime calendar;
    TDateTime value = 0;
    EXPECT_TRUE(files.Open(name, platform::OpenMode::ReadShared, handle));
    EXPECT_TRUE(files.GetTimes(handle, nullptr, nullptr, &utc));
    files.Close(handle);
    EXPECT_TRUE(files.FileTimeToLocal(utc, local));
    EXPECT_TRUE(files.FileTimeToCalendar(local, calendar));
    EXPECT_TRUE(SystemTimeToDate(calendar, value));
    return value;
}

struct ShownMessage {
    std::u16string text;
    MessageStyle style;
    std::u16string caption;  // the application title when it was shown
};

// The view's services, recorded.
class FakeServices : public WindowServices {
public:
    void ShowMessageBox(const std::u16string& text, MessageStyle style) override {
        messages.push_back({text, style, title});
    }
    void SetTitle(const std::u16string& newTitle) override { title = newTitle; }
    WindowSize BuiltSize() const override { return builtSize; }
    WindowSize DesktopSize() const override { return desktopSize; }
    void SetWindowSize(WindowSize minimum, WindowSize size) override {
        appliedMinimum = minimum;
        appliedSize = size;
    }
    void SetFocus(Control& control) override { focusMoves.push_back(control.Name()); }
    void Beep() override { ++beeps; }
    void Terminate() override { ++terminations; }
    std::optional<std::u16string> ChooseBaseFile() override {
        ++fileDialogs;
        return chosenFile;
    }

    std::vector<std::u16string> Texts() const {
        std::vector<std::u16string> texts;
        for (const ShownMessage& m : messages) texts.push_back(m.text);
        return texts;
    }

    std::u16string title{ApplicationTitle};
    WindowSize builtSize{1040, 520};
    WindowSize desktopSize{1920, 1080};
    std::optional<WindowSize> appliedMinimum;
    std::optional<WindowSize> appliedSize;
    std::vector<ShownMessage> messages;
    std::vector<std::u16string> focusMoves;
    int beeps = 0;
    int terminations = 0;
    std::optional<std::u16string> chosenFile;  // the file dialog's answer; none: cancelled
    int fileDialogs = 0;
};

// A file of the fixture: its name in the folder and its last-write date.
struct DatedFile {
    std::u16string name;
    TDateTime date;
};

// A window started on a list file in a temporary folder that is the current directory, so
// the rows show the bare names. The list holds full paths, as a file manager writes them.
class StartedWindow {
public:
    // `listLines` are the list's lines: names in the folder (made full), or "" for an empty line.
    StartedWindow(const std::vector<DatedFile>& files, const std::vector<std::u16string>& listLines,
                  std::optional<std::u16string> initialName = std::nullopt)
        : cwd_(folder.Path()) {
        for (const DatedFile& file : files) {
            folder.Write(file.name, "content");
            SetLastWriteDate(folder.Name(file.name), file.date);
        }
        std::string list;
        for (const std::u16string& line : listLines) {
            list += line.empty() ? std::string() : Utf16ToUtf8(folder.Name(line));
            list += "\r\n";
        }
        // UTF-8 with its mark, so names read the same on every system.
        listFile = folder.Write(u"list.txt", "\xEF\xBB\xBF" + list);
        CommandLine commandLine{folder.Name(u"kalvon-program"), {listFile}};
        if (initialName) commandLine.arguments.push_back(folder.Name(*initialName));
        form = std::make_unique<TForm1>(std::move(commandLine), services);
    }

    // FormCreate and FormShow, then a fixed random state.
    void Start() {
        ASSERT_TRUE(form->FormCreate());
        form->FormShow();
        SetRandomState(20210410);
    }

    std::vector<std::u16string> Captions() const {
        std::vector<std::u16string> captions;
        for (std::size_t i = 0; i < form->PreviewListView.RowCount(); ++i) {
            captions.push_back(form->PreviewListView.Row(i).caption);
        }
        return captions;
    }
    std::vector<std::u16string> NewTexts() const {
        std::vector<std::u16string> texts;
        for (std::size_t i = 0; i < form->PreviewListView.RowCount(); ++i) {
            texts.push_back(form->PreviewListView.NewDateText(i));
        }
        return texts;
    }
    std::vector<std::u16string> OldTexts() const {
        std::vector<std::u16string> texts;
        for (std::size_t i = 0; i < form->PreviewListView.RowCount(); ++i) {
            texts.push_back(form->PreviewListView.OldDateText(i));
        }
        return texts;
    }
    // The six start fields' texts, Years first.
    std::vector<std::u16string> StartTexts() const {
        return {form->YearsStartSpinEdit.Text(),  form->MonthsStartSpinEdit.Text(),
                form->DaysStartSpinEdit.Text(),   form->HoursStartSpinEdit.Text(),
                form->MinutesStartSpinEdit.Text(), form->SecondsStartSpinEdit.Text()};
    }

    TempFolder folder;
    ScopedIsoFormats formats;
    FakeServices services;
    std::u16string listFile;
    std::unique_ptr<TForm1> form;

private:
    ScopedCurrentDirectory cwd_;
};

// A file's last-write time exactly as the file system holds it, through the system seam
// (the standard library's clock loses the fraction of a second on some systems).
inline platform::ExactTime Exact(const std::u16string& name) {
    platform::FileSystem& files = platform::SystemFileSystem();
    platform::FileHandle handle = platform::NoFileHandle;
    platform::ExactTime time;
    EXPECT_TRUE(files.Open(name, platform::OpenMode::ReadShared, handle));
    EXPECT_TRUE(files.GetExactTimes(handle, nullptr, nullptr, &time));
    files.Close(handle);
    return time;
}

inline std::vector<std::u16string> Names(std::initializer_list<const char*> names) {
    std::vector<std::u16string> result;
    for (const char* name : names) result.push_back(U16(name));
    return result;
}

}  // namespace kalvon::testing
