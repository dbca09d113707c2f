// The Win32 window, built for real and driven by the messages a user's actions produce:
// clicks, typed characters, keys and accelerators, posted to the control that has the focus
// and run through the window's own message handling. Message boxes and beeps are recorded.

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/utf.h"
#include "dates/format_settings.h"
#include "files/command_line.h"
#include "media/media_test_support.h"
#include "platform/native_name.h"
#include "support/local_zone.h"
#include "support/program_runner.h"
#include "support/state_folder_env.h"
#include "session/session_texts.h"
#include "window/setdate.h"
#include "window/win32/main_window.h"

namespace kalvon::win32 {
namespace {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed with all it holds.
class TempFolder {
public:
    // Each fixture gets its own folder: the process id keeps test processes that run at the same
    // time apart, and the shared atomic counter keeps folders of one process apart. The counter
    // rises with every construction, including folders that a test makes for itself.
    TempFolder() {
        static std::atomic<unsigned> counter{0};
        path_ = fs::temp_directory_path() /
                ("kalvon-win32-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(counter++));
        // This overload of create_directories throws on failure, so a fixture whose folder cannot
        // be made fails in construction, before SetUp writes anything.
        fs::create_directories(path_);
    }
    ~TempFolder() {
        // The error_code overload keeps the destructor from throwing. A folder that cannot be
        // removed, for example because a handle is still open in it, is simply left behind.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // Copying is deleted because two owners of one path would both remove the same folder.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Joins a relative name onto the folder and returns the result as UTF-16. An empty name gives
    // the folder's own path with a separator appended, which is how the state folder is handed
    // over in the last test.
    std::u16string Name(std::u16string_view relative) const {
        return (path_ / fs::path(std::u16string(relative))).u16string();
    }

private:
    fs::path path_;
};

// Views UTF-16 text as the wchar_t string the Win32 calls take; this holds on Windows, where
// wchar_t is 16 bits. The pointer is valid only while the argument lives, so every caller uses it
// inside a single call.
const wchar_t* W(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

// A UTC instant as file times count it, from its calendar fields. The files' dates are
// written out in UTC for Europe/Berlin, where the tests run: in April two hours east, so
// 09:15 on the window's clock is 07:15 UTC.
ULONGLONG UtcTicks(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
    // SYSTEMTIME fields in order: year, month, day of week (0 here; SystemTimeToFileTime ignores
    // it), day, hour, minute, second and milliseconds.
    const SYSTEMTIME calendar{year, month, 0, day, hour, minute, second, 0};
    FILETIME time{};
    // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in functions
    // that return void.
    EXPECT_TRUE(::SystemTimeToFileTime(&calendar, &time));
    // Joins the two halves into one count of 100-nanosecond ticks, so that times compare and add
    // as plain integers.
    return (ULONGLONG{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

// A file's last-write time exactly as the file system holds it.
ULONGLONG WriteTicks(const std::u16string& name) {
    // Attribute-read access is enough for GetFileTime. The share flags let the file open even
    // while another handle to it is open.
    HANDLE file = ::CreateFileW(W(name), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    FILETIME utc{};
    // Only the last-write slot is requested; the creation and access slots stay nullptr.
    EXPECT_TRUE(::GetFileTime(file, nullptr, nullptr, &utc));
    ::CloseHandle(file);
    return (ULONGLONG{utc.dwHighDateTime} << 32) | utc.dwLowDateTime;
}

void SetWriteTicks(const std::u16string& name, ULONGLONG ticks) {
    // FILETIME holds the low half first: the cast keeps the low 32 bits, and the shift supplies
    // the high ones.
    const FILETIME utc{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    HANDLE file = ::CreateFileW(W(name), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    // This helper returns void, so ASSERT may end it early; SetFileTime is then skipped for the
    // invalid handle.
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // nullptr for the creation and access times leaves them as they are, so only the write time
    // changes.
    EXPECT_TRUE(::SetFileTime(file, nullptr, nullptr, &utc));
    ::CloseHandle(file);
}

// Formats a calendar time in the same pattern the list's date cells use. For example, 10 April
// 2021 at 9:15:21 gives "2021-04-10 09:15:21", 19 characters, well within the 32-character buffer.
std::string Stamp(const SYSTEMTIME& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour,
                  t.wMinute, t.wSecond);
    return text;
}

std::u16string WindowText(HWND hwnd) {
    // The buffer is zero-filled, so a failed GetWindowTextW yields an empty string. Texts longer
    // than 511 characters come back cut short.
    wchar_t text[512] = {};
    ::GetWindowTextW(hwnd, text, static_cast<int>(std::size(text)));
    return {text, text + std::wcslen(text)};
}

// One message box as the hook received it, kept so tests can check its text, caption and style.
struct ShownBox {
    std::u16string text;
    std::u16string caption;
    MessageStyle style;
};

// The five listed files: dated on days that do not follow each other, so a schedule over
// the days shows in every row.
constexpr WORD FileDays[] = {10, 20, 5, 28, 3};

// Each test gets a fresh folder holding five dated files and a list file naming them. It drives a
// real MainWindow whose message boxes and beeps go into boxes_ and beeps_.
class Win32WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::ExpectBerlinZone();
        // LocaleFormats is global state shared with the window. It is saved here and restored in
        // TearDown, so the forced date pattern never leaks into other tests.
        savedFormats_ = LocaleFormats;
        // Dates as "2021-04-10 09:15:21" whatever the machine's locale.
        LocaleFormats = TFormatSettings{};
        LocaleFormats.DateSeparator = u'-';
        LocaleFormats.ShortDateFormat = u"yyyy/mm/dd";
        // Collects the list file's contents, one line per report file in row order.
        std::string list;
        for (int i = 0; i < 5; ++i) {
            const std::u16string name = folder_.Name(U16("report-" + std::to_string(i + 1) + ".txt"));
            // The temporary stream closes at the end of this statement. Its last write therefore
            // happens before SetWriteTicks, and so it cannot overwrite the time set next.
            std::ofstream(fs::path(name)) << "content " << i;
            // For i = 0 this is 10 April at 07:15:21 UTC, shown as 09:15:21 in Berlin. The seconds
            // 21 to 25 tell the five rows apart even when their days come to match.
            SetWriteTicks(name, UtcTicks(2021, 4, FileDays[i], 7, 15, static_cast<WORD>(21 + i)));
            files_.push_back(name);
            // Names go into the list as UTF-8, each followed by CRLF.
            list += Utf16ToUtf8(name) + "\r\n";
        }
        listFile_ = folder_.Name(u"list.txt");
        // Binary mode keeps the CRLF line ends exactly as written. The list starts with the UTF-8
        // byte order mark.
        std::ofstream(fs::path(listFile_), std::ios::binary) << "\xEF\xBB\xBF" << list;
    }

    void TearDown() override {
        // The window goes first. Its hooks capture this fixture, and boxes_ and beeps_ are
        // destroyed before window_ in member order, so the window must not outlive them.
        window_.reset();
        // A quit the window posted and nobody fetched must not end the next test's loop.
        MSG message;
        // Empties the thread's queue, including any WM_QUIT, so the next test's Pump does not see
        // it.
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
        LocaleFormats = savedFormats_;
    }

    // Routes message boxes and beeps into the fixture instead of the screen, so a test can count
    // them and read their texts without blocking on a real box.
    ViewHooks Hooks() {
        ViewHooks hooks;
        hooks.messageBox = [this](const std::u16string& text, const std::u16string& caption, MessageStyle style) {
            boxes_.push_back({text, caption, style});
        };
        hooks.beep = [this] { ++beeps_; };
        return hooks;
    }

    // Starts the window on the list file, as the program does, and lets it settle.
    void Open(std::vector<std::u16string> arguments) {
        // The program name comes first, then the arguments the window reads. The first argument is
        // the list file, and an optional second one names the row to select.
        window_ = std::make_unique<MainWindow>(CommandLine{u"kalvon.exe", std::move(arguments)}, Hooks());
        // A failed Create ends only this helper, as gtest's fatal assertions do. The test goes on
        // with the failure already recorded.
        ASSERT_TRUE(window_->Create());
        window_->Show();
        // Handles whatever Create and Show queued, so the window is filled and focused before the
        // test looks at it.
        Pump();
    }
    void Open() { Open({listFile_}); }

    // Returns what ProcessPendingMessages returns. The tests expect false once the window has
    // ended its message loop, as after Close or WM_CLOSE.
    bool Pump() { return window_->ProcessPendingMessages(); }

    TForm1& Form() { return window_->Form(); }
    HWND Control(const kalvon::Control& control) { return window_->ControlWindow(control); }
    HWND List() { return Control(Form().PreviewListView); }

    // Column 0 holds the file name, 1 the date the file has now, and 2 the date a Start would
    // write. A cell longer than 511 characters comes back cut short.
    std::u16string Cell(int row, int column) {
        wchar_t text[512] = {};
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = static_cast<int>(std::size(text));
        ::SendMessageW(List(), LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        return {text, text + std::wcslen(text)};
    }
    std::vector<std::u16string> Column(int column) {
        std::vector<std::u16string> cells;
        // The row count is read once, before the loop, so the rows fetched are those present at
        // this moment.
        const auto count = static_cast<int>(::SendMessageW(List(), LVM_GETITEMCOUNT, 0, 0));
        for (int row = 0; row < count; ++row) cells.push_back(Cell(row, column));
        return cells;
    }
    int SelectedRow() {
        // Searching from -1 returns the first selected row, or -1 when no row is selected.
        return static_cast<int>(::SendMessageW(List(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    }
    // The six start fields, each followed by one space. A row dated 5 April at 09:15:23 reads
    // "2021 4 5 9 15 23 ".
    std::u16string StartFieldTexts() {
        std::u16string texts;
        for (SpinEdit* field : {&Form().YearsStartSpinEdit, &Form().MonthsStartSpinEdit, &Form().DaysStartSpinEdit,
                                &Form().HoursStartSpinEdit, &Form().MinutesStartSpinEdit,
                                &Form().SecondsStartSpinEdit}) {
            texts += WindowText(Control(*field)) + u" ";
        }
        return texts;
    }

    // The user's actions, delivered where the system delivers them.
    void Click(const kalvon::Control& control) {
        ::PostMessageW(Control(control), BM_CLICK, 0, 0);
        // The click is posted, not sent, so it passes through the window's own loop like a real
        // click, and is handled during Pump.
        Pump();
    }
    // Sends one WM_CHAR per character to whichever control has the focus at that moment, with a
    // repeat count of 1. Pumping after each character lets a focus change made by one character
    // decide where the next one goes.
    void Type(std::u16string_view characters) {
        for (const char16_t c : characters) {
            ::PostMessageW(::GetFocus(), WM_CHAR, c, 1);
            Pump();
        }
    }
    void Accelerator(char16_t letter) {
        ::PostMessageW(::GetFocus(), WM_SYSCHAR, letter, LPARAM{1} << 29);
        Pump();
    }
    // Sets the thread's keyboard state so that Ctrl reads as held, through the high bit 0x80,
    // while the key is handled. The key itself goes to the focused control.
    void Key(WORD key, bool ctrl = false) {
        BYTE state[256] = {};
        if (ctrl) state[VK_CONTROL] = 0x80;
        ::SetKeyboardState(state);
        ::PostMessageW(::GetFocus(), WM_KEYDOWN, key, 1);
        Pump();
        // Ctrl is released only after Pump, so it stays held through the handling of this key and
        // does not stick to later keys.
        state[VK_CONTROL] = 0;
        ::SetKeyboardState(state);
    }
    // Ctrl+Z as the keyboard gives it: the key going down with Ctrl held, through the
    // window's own message loop and its translation of keys.
    void CtrlZ() { Key('Z', true); }
    // Both button messages are queued before pumping, so the window handles a complete press and
    // release at one client point.
    void ClickAt(HWND hwnd, int x, int y) {
        ::PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        ::PostMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        Pump();
    }

    // Declared before window_, so the folder is built before SetUp writes into it and outlives the
    // window.
    TempFolder folder_;
    // The report files in list order; files_[i] is row i until a test moves a row.
    std::vector<std::u16string> files_;
    std::u16string listFile_;
    std::unique_ptr<MainWindow> window_;
    std::vector<ShownBox> boxes_;
    // Counts every beep the window asked for since SetUp.
    int beeps_ = 0;

private:
    TFormatSettings savedFormats_;
};

// The second argument names report-3.txt, so its row is selected and its date fills the start
// fields.
TEST_F(Win32WindowTest, StartUpShowsEveryFileSelectsTheNamedOneAndLoadsItsDate) {
    Open({listFile_, files_[2]});

    // The window title is ApplicationTitle, with " x64" added on x64 builds.
    std::u16string title(ApplicationTitle);
    if (IsX64WindowsBuild) title += u" x64";
    EXPECT_EQ(WindowText(window_->Handle()), title);
    EXPECT_TRUE(::IsWindowVisible(window_->Handle()));
    // Before any schedule is checked, the new dates equal the old ones, so columns 1 and 2 match.
    const std::vector<std::u16string> old = {u"2021-04-10 09:15:21", u"2021-04-20 09:15:22", u"2021-04-05 09:15:23",
                                             u"2021-04-28 09:15:24", u"2021-04-03 09:15:25"};
    EXPECT_EQ(Column(1), old);
    EXPECT_EQ(Column(2), old);
    const std::vector<std::u16string> names = Column(0);
    ASSERT_EQ(names.size(), 5u);
    // The name cell ends with the file name; the tests match only its end.
    EXPECT_TRUE(names[3].ends_with(u"report-4.txt")) << Utf16ToUtf8(names[3]);
    EXPECT_EQ(SelectedRow(), 2);
    EXPECT_EQ(StartFieldTexts(), u"2021 4 5 9 15 23 ");
    EXPECT_EQ(::GetFocus(), List());
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(Win32WindowTest, WithoutListFileTheMessageIsShownAndNoWindowAppears) {
    // With no arguments Create fails. One Ok box with the list-file message is the only trace.
    window_ = std::make_unique<MainWindow>(CommandLine{u"kalvon.exe", {}}, Hooks());
    EXPECT_FALSE(window_->Create());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, ListFileNotSpecifiedMessage);
    EXPECT_EQ(boxes_[0].style, MessageStyle::Ok);
    EXPECT_FALSE(::IsWindowVisible(window_->Handle()));
}

TEST_F(Win32WindowTest, CheckingDaysFillsNewDatesAndTypingReplacesTheSelectedStart) {
    Open();
    Click(Form().DaysCheckBox);

    EXPECT_EQ(::SendMessageW(Control(Form().DaysCheckBox), BM_GETCHECK, 0, 0), BST_CHECKED);
    const HWND daysStart = Control(Form().DaysStartSpinEdit);
    EXPECT_EQ(::GetFocus(), daysStart);
    DWORD start = 0;
    DWORD end = 0;
    ::SendMessageW(daysStart, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 2u);  // "10", the first row's day
    // Both Days fields become tab stops once the box is checked.
    EXPECT_NE(::GetWindowLongPtrW(daysStart, GWL_STYLE) & WS_TABSTOP, 0);
    EXPECT_NE(::GetWindowLongPtrW(Control(Form().DaysIncSpinEdit), GWL_STYLE) & WS_TABSTOP, 0);
    // Row 0 keeps its day, 10. Each later row is one day further, 11 to 14, while keeping its own
    // time of day.
    EXPECT_EQ(Column(2), (std::vector<std::u16string>{u"2021-04-10 09:15:21", u"2021-04-11 09:15:22",
                                                      u"2021-04-12 09:15:23", u"2021-04-13 09:15:24",
                                                      u"2021-04-14 09:15:25"}));

    // Only the digits reach the field: the "2" replaces the selected "10" and the "5" follows it.
    // The two beeps come from the x and the Enter.
    Type(u"2x5");
    Key(VK_RETURN);
    EXPECT_EQ(WindowText(daysStart), u"25");
    EXPECT_EQ(beeps_, 2);
    // A start of 25 moves the schedule to 25 through 29 April.
    EXPECT_EQ(Column(2), (std::vector<std::u16string>{u"2021-04-25 09:15:21", u"2021-04-26 09:15:22",
                                                      u"2021-04-27 09:15:23", u"2021-04-28 09:15:24",
                                                      u"2021-04-29 09:15:25"}));
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(Win32WindowTest, KeyPreviewSeesUBeforeTheFieldRefusesIt) {
    Open();
    Click(Form().HoursCheckBox);
    const HWND hoursStart = Control(Form().HoursStartSpinEdit);
    ASSERT_EQ(::GetFocus(), hoursStart);
    const HWND label = Control(Form().AutoupdatingLabel);

    // The u toggles auto updating and never reaches the field. The field keeps its "9", and the
    // refusal beeps once.
    Type(u"u");
    EXPECT_EQ(WindowText(label), u"Auto updating: OFF");
    EXPECT_EQ(WindowText(hoursStart), u"9");
    EXPECT_EQ(beeps_, 1);

    // Auto-updating off: a new start changes no new date.
    Type(u"7");
    // The new dates still show the old row-0 time, because auto updating is off.
    EXPECT_EQ(Cell(0, 2), u"2021-04-10 09:15:21");

    // A click on the label is U again: on, recomputed, and the focus stays.
    RECT rect;
    ::GetClientRect(label, &rect);
    // The click lands near the right edge of the label, halfway down.
    ClickAt(label, rect.right - 5, rect.bottom / 2);
    EXPECT_EQ(WindowText(label), u"Auto updating: ON");
    // With auto updating on again, row 0 is recomputed and shows 07:15:21.
    EXPECT_EQ(Cell(0, 2), u"2021-04-10 07:15:21");
    EXPECT_EQ(::GetFocus(), hoursStart);
}

TEST_F(Win32WindowTest, ListKeysLoadTheRowTheKeyWentDownOnAndCtrlUpMovesTheEntry) {
    Open();
    ASSERT_EQ(::GetFocus(), List());

    // The fields take the row that was selected when the key went down. The first Down therefore
    // loads row 0's date (10 April), and the second loads row 1's (20 April).
    Key(VK_DOWN);
    EXPECT_EQ(SelectedRow(), 1);
    EXPECT_EQ(StartFieldTexts(), u"2021 4 10 9 15 21 ");
    Key(VK_DOWN);
    EXPECT_EQ(SelectedRow(), 2);
    EXPECT_EQ(StartFieldTexts(), u"2021 4 20 9 15 22 ");

    // Ctrl+Up swaps rows 2 and 1, and the selection follows the moved entry up to row 1.
    Key(VK_UP, true);
    EXPECT_EQ(SelectedRow(), 1);
    EXPECT_TRUE(Cell(1, 0).ends_with(u"report-3.txt"));
    EXPECT_TRUE(Cell(2, 0).ends_with(u"report-2.txt"));
    EXPECT_EQ(Cell(1, 1), u"2021-04-05 09:15:23");
    EXPECT_EQ(Cell(2, 1), u"2021-04-20 09:15:22");
    // The new dates stay with the positions.
    EXPECT_EQ(Cell(1, 2), u"2021-04-20 09:15:22");
    EXPECT_EQ(Cell(2, 2), u"2021-04-05 09:15:23");

    // A letter typed into the list jumps to no row.
    Type(u"r");
    EXPECT_EQ(SelectedRow(), 1);
}

// A click loads the clicked row at once. Row 3 is report-4, dated 28 April.
TEST_F(Win32WindowTest, AClickOnARowLoadsItsDate) {
    Open();
    RECT row{};
    // LVM_GETITEMRECT reads from left which rectangle to return; LVIR_BOUNDS asks for the whole
    // row.
    row.left = LVIR_BOUNDS;
    ::SendMessageW(List(), LVM_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&row));
    ClickAt(List(), row.left + 5, (row.top + row.bottom) / 2);

    EXPECT_EQ(SelectedRow(), 3);
    EXPECT_EQ(StartFieldTexts(), u"2021 4 28 9 15 24 ");
}

TEST_F(Win32WindowTest, EnterAndEscapeInTheListLoadTheSelectedRowWhileTabMovesOn) {
    Open();
    const auto clickRow = [&](int index) {
        RECT row{};
        row.left = LVIR_BOUNDS;
        ::SendMessageW(List(), LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&row));
        ClickAt(List(), row.left + 5, (row.top + row.bottom) / 2);
    };
    const auto yearsChecked = [&] {
        return ::SendMessageW(Control(Form().YearsCheckBox), BM_GETCHECK, 0, 0) == BST_CHECKED;
    };
    const std::u16string firstRow = u"2021 4 10 9 15 21 ";
    const std::u16string fourthRow = u"2021 4 28 9 15 24 ";

    // With Years checked a click on row 4 loads nothing; unchecking it by Alt+Y and
    // coming back by Alt+W leaves the fields at row 1's date.
    Click(Form().YearsCheckBox);
    // With Years checked, the click selects row 3 but loads nothing. Unchecking by Alt+Y and
    // returning to the list by Alt+W leaves row 0's date in the fields.
    clickRow(3);
    Accelerator(u'y');
    ASSERT_FALSE(yearsChecked());
    Accelerator(u'w');
    ASSERT_EQ(::GetFocus(), List());
    ASSERT_EQ(StartFieldTexts(), firstRow);

    // Tab is no key of the list: the focus moves on and nothing is loaded.
    Key(VK_TAB);
    // Tab moves the focus away from the list without loading the selected row.
    EXPECT_NE(::GetFocus(), List());
    EXPECT_EQ(StartFieldTexts(), firstRow);

    Accelerator(u'w');
    // Back in the list, Enter loads row 3, which has stayed selected since the click.
    Key(VK_RETURN);
    EXPECT_EQ(StartFieldTexts(), fourthRow);
    EXPECT_EQ(SelectedRow(), 3);
    EXPECT_EQ(::GetFocus(), List());

    // Years is checked again, so selecting row 0 leaves the fields at row 3's date until Escape
    // loads it.
    Click(Form().YearsCheckBox);
    clickRow(0);
    Accelerator(u'y');
    ASSERT_FALSE(yearsChecked());
    Accelerator(u'w');
    ASSERT_EQ(StartFieldTexts(), fourthRow);
    Key(VK_ESCAPE);
    EXPECT_EQ(StartFieldTexts(), firstRow);
    EXPECT_EQ(SelectedRow(), 0);
    // Escape in the list loads the row and leaves the window open.
    EXPECT_TRUE(::IsWindowVisible(window_->Handle()));
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(Win32WindowTest, TabFollowsTheCheckedRowsAndLeavingAFieldLimitsItsNumber) {
    Open();
    Click(Form().HoursCheckBox);
    ASSERT_EQ(::GetFocus(), Control(Form().HoursStartSpinEdit));
    // "99" replaces the selected 9.
    Type(u"99");

    // Leaving the field limits it to 23, and row 0's new time becomes 23:15:21.
    Key(VK_TAB);
    EXPECT_EQ(::GetFocus(), Control(Form().HoursIncSpinEdit));
    EXPECT_EQ(WindowText(Control(Form().HoursStartSpinEdit)), u"23");
    EXPECT_EQ(Cell(0, 2), u"2021-04-10 23:15:21");
    // The other rows' fields are no tab stops: next comes Start.
    Key(VK_TAB);
    EXPECT_EQ(::GetFocus(), Control(Form().StartButton));
}

TEST_F(Win32WindowTest, ChangedSettingsReloadTheLocaleFormats) {
    Open();
    // WM_SETTINGCHANGE and the registered TaskbarCreated message each go to the window with "intl"
    // as the lParam text.
    for (const UINT message : {static_cast<UINT>(WM_SETTINGCHANGE), ::RegisterWindowMessageW(L"TaskbarCreated")}) {
        // Resets the test pattern before each message, so each message has to reload the formats
        // on its own.
        LocaleFormats.ShortDateFormat = u"yyyy/mm/dd";
        ::SendMessageW(window_->Handle(), message, 0, reinterpret_cast<LPARAM>(L"intl"));
        // Streaming the message id shows which of the two messages failed to reload.
        EXPECT_NE(LocaleFormats.ShortDateFormat, u"yyyy/mm/dd") << message;
    }
}

TEST_F(Win32WindowTest, SpinArrowStepsOnReleaseAndTakesTheFocusOnlyAsATabStop) {
    Open();
    // The arrow control that belongs to the hours start field.
    const HWND arrows = window_->SpinArrowsWindow(Form().HoursStartSpinEdit);
    RECT rect;
    ::GetClientRect(arrows, &rect);
    // The middle of the arrows. A y of 2 hits the upper arrow, and rect.bottom - 2 hits the lower
    // one.
    const int x = rect.right / 2;

    ::PostMessageW(arrows, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 2));
    Pump();
    // The press alone does not step; the field still reads 9.
    EXPECT_EQ(WindowText(Control(Form().HoursStartSpinEdit)), u"9");
    ::PostMessageW(arrows, WM_LBUTTONUP, 0, MAKELPARAM(x, 2));
    Pump();
    // The release steps to 10. The focus stays in the list because the unchecked Hours field is no
    // tab stop.
    EXPECT_EQ(WindowText(Control(Form().HoursStartSpinEdit)), u"10");
    EXPECT_EQ(::GetFocus(), List());

    // Held down, each tick of the repeat timer steps, and the release steps once more.
    ::PostMessageW(arrows, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 2));
    Pump();
    ::SendMessageW(arrows, WM_TIMER, 1, 0);
    ::SendMessageW(arrows, WM_TIMER, 1, 0);
    // Two timer ticks step 10 to 12, and the release adds one more, reaching 13.
    EXPECT_EQ(WindowText(Control(Form().HoursStartSpinEdit)), u"12");
    ::PostMessageW(arrows, WM_LBUTTONUP, 0, MAKELPARAM(x, 2));
    Pump();
    EXPECT_EQ(WindowText(Control(Form().HoursStartSpinEdit)), u"13");

    // Checking Hours makes its fields tab stops. The click on cbLastWrite takes the focus away, so
    // the next click on the lower arrow steps 13 down to 12 and also takes the focus.
    Click(Form().HoursCheckBox);
    Click(Form().cbLastWrite);  // the focus goes elsewhere
    ClickAt(arrows, x, rect.bottom - 2);
    EXPECT_EQ(WindowText(Control(Form().HoursStartSpinEdit)), u"12");
    EXPECT_EQ(::GetFocus(), Control(Form().HoursStartSpinEdit));
}

TEST_F(Win32WindowTest, StartWritesTheNewDatesAndReadsTheOldOnesBack) {
    Open();
    Click(Form().DaysCheckBox);
    // The "1" replaces the selected day, so the schedule runs from 1 to 5 April.
    Type(u"1");
    Click(Form().StartButton);

    for (int i = 0; i < 5; ++i) {
        // After Start, row i holds 1 + i April at 07:15 UTC, with its own seconds. Rereading the
        // files makes the old-date column equal the new one.
        EXPECT_EQ(WriteTicks(files_[i]), UtcTicks(2021, 4, static_cast<WORD>(1 + i), 7, 15, static_cast<WORD>(21 + i)));
    }
    EXPECT_EQ(Column(1), Column(2));
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(Win32WindowTest, AltDThenAltAReDatesTheFilesAsTheNewDateColumnShows) {
    Open();
    // Alt+D checks Days, which fills the schedule 10 to 14 April; row 4 ends at 09:15:25.
    Accelerator(u'd');
    EXPECT_EQ(::SendMessageW(Control(Form().DaysCheckBox), BM_GETCHECK, 0, 0), BST_CHECKED);
    const std::vector<std::u16string> shown = Column(2);
    EXPECT_EQ(shown[4], u"2021-04-14 09:15:25");

    // Alt+A runs Start.
    Accelerator(u'a');
    for (int i = 0; i < 5; ++i) {
        // Each shown cell matches the Berlin time, for example 10 April at 09:15:21, while the
        // written ticks are the same instant in UTC, two hours earlier.
        EXPECT_EQ(shown[static_cast<std::size_t>(i)],
                  U16(Stamp(SYSTEMTIME{2021, 4, 0, static_cast<WORD>(10 + i), 9, 15, static_cast<WORD>(21 + i), 0})));
        EXPECT_EQ(WriteTicks(files_[i]), UtcTicks(2021, 4, static_cast<WORD>(10 + i), 7, 15, static_cast<WORD>(21 + i)));
    }
}

TEST_F(Win32WindowTest, CtrlZAfterStartPutsBackTheExactTimesAndTheFieldsOwnUndoStaysOut) {
    std::vector<ULONGLONG> before;
    for (int i = 0; i < 5; ++i) {
        // Adds 1234567 ticks plus i, about 0.12 seconds, so the times carry fractions that a
        // whole-second restore would lose.
        SetWriteTicks(files_[i], WriteTicks(files_[i]) + 1234567 + i);  // fractions of a second
        before.push_back(WriteTicks(files_[i]));
    }
    Open();
    const std::vector<std::u16string> oldDates = Column(1);
    Accelerator(u'd');
    Accelerator(u'a');
    ASSERT_NE(WriteTicks(files_[1]), before[1]);
    ASSERT_NE(Column(1), oldDates);

    // An edit the field itself could take back.
    const HWND daysStart = Control(Form().DaysStartSpinEdit);
    // The click focuses the Days start field so the edit below goes into it.
    ClickAt(daysStart, 3, 3);
    ASSERT_EQ(::GetFocus(), daysStart);
    ::SendMessageW(daysStart, EM_SETSEL, 0, -1);
    ::SendMessageW(daysStart, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"2"));
    Pump();
    // The edit control now holds an undo of its own, so a Ctrl+Z the field kept for itself would
    // change its text.
    ASSERT_TRUE(::SendMessageW(daysStart, EM_CANUNDO, 0, 0));
    const std::u16string fieldText = WindowText(daysStart);
    const std::vector<std::u16string> newDates = Column(2);

    // Ctrl+Z puts every file back to its exact tick and rereads the old dates. The new dates and
    // the field's text stay as they were, and nothing beeps.
    CtrlZ();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(WriteTicks(files_[i]), before[i]) << i;
    EXPECT_EQ(Column(1), oldDates);
    EXPECT_EQ(Column(2), newDates);
    EXPECT_EQ(WindowText(daysStart), fieldText);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(beeps_, 0);

    // The record is spent.
    CtrlZ();
    // The second Ctrl+Z finds nothing left to undo and beeps.
    EXPECT_EQ(beeps_, 1);
}

TEST_F(Win32WindowTest, CtrlZWithNoStartBeepsInTheListAndInAFieldAndWritesNothing) {
    Open();
    ASSERT_EQ(::GetFocus(), List());
    // With no Start to take back, Ctrl+Z beeps in the list and, further down, in a field, and
    // writes no file.
    CtrlZ();
    EXPECT_EQ(beeps_, 1);
    Click(Form().HoursCheckBox);
    ASSERT_EQ(::GetFocus(), Control(Form().HoursStartSpinEdit));
    CtrlZ();
    EXPECT_EQ(beeps_, 2);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(WriteTicks(files_[i]), UtcTicks(2021, 4, FileDays[i], 7, 15, static_cast<WORD>(21 + i)));
    }
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(Win32WindowTest, AFileChangedSinceStartIsLeftAloneAndNamedInOneBoxWithOk) {
    Open();
    Accelerator(u'd');
    Accelerator(u'a');
    // 10000000 ticks is one second. This moves file 2 after Start, so its time no longer matches
    // what Start wrote.
    const ULONGLONG changed = WriteTicks(files_[2]) + 10000000;
    SetWriteTicks(files_[2], changed);

    // The undo restores file 0 but leaves the changed file 2 alone. The box text is
    // NotRestoredHeading, a "\r", and the file's path.
    CtrlZ();
    EXPECT_EQ(WriteTicks(files_[2]), changed);
    EXPECT_EQ(WriteTicks(files_[0]), UtcTicks(2021, 4, FileDays[0], 7, 15, 21));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, std::u16string(NotRestoredHeading) + u"\r" + files_[2]);
    EXPECT_EQ(boxes_[0].style, MessageStyle::Ok);
}

TEST_F(Win32WindowTest, TimestampBoxesEnableStartAndPlainLettersActOnButtons) {
    Open();
    Click(Form().cbLastWrite);
    // Start's enabled state follows the two timestamp boxes: off after the first click, on again
    // after the second.
    EXPECT_FALSE(::IsWindowEnabled(Control(Form().StartButton)));
    Click(Form().cbLastAccess);
    EXPECT_TRUE(::IsWindowEnabled(Control(Form().StartButton)));

    // On a check box, a plain letter is an accelerator: "o" toggles Months.
    ASSERT_EQ(::GetFocus(), Control(Form().cbLastAccess));
    // The o is handled as the Months accelerator; it is not typed, and it checks that box.
    Type(u"o");
    EXPECT_EQ(::SendMessageW(Control(Form().MonthsCheckBox), BM_GETCHECK, 0, 0), BST_CHECKED);

    // The label's accelerator focuses the list; the one of Auto updating is no accelerator.
    Accelerator(u'w');
    EXPECT_EQ(::GetFocus(), List());
    Click(Form().cbLastAccess);
    // The u still switches auto updating off through the key preview, but as no accelerator it
    // moves no focus.
    Type(u"u");
    EXPECT_EQ(::GetFocus(), Control(Form().cbLastAccess));
    EXPECT_EQ(WindowText(Control(Form().AutoupdatingLabel)), u"Auto updating: OFF");
}

TEST_F(Win32WindowTest, AnErrorInAHandlerIsReportedAndTheWindowGoesOn) {
    Open();
    Click(Form().DaysCheckBox);
    // Typing "31" into the Days start makes a handler report exactly one error box, captioned with
    // the window title.
    Type(u"31");

    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].style, MessageStyle::IconError);
    EXPECT_TRUE(boxes_[0].text.ends_with(u".")) << Utf16ToUtf8(boxes_[0].text);
    std::u16string title(ApplicationTitle);
    if (IsX64WindowsBuild) title += u" x64";
    EXPECT_EQ(boxes_[0].caption, title);
    // Pump returns true, so the message loop has not ended.
    EXPECT_TRUE(Pump());
}

TEST_F(Win32WindowTest, ResizingKeepsTheAnchorsAndTheBuiltSizeIsTheMinimum) {
    Open();
    const HWND main = window_->Handle();
    MINMAXINFO limits{};
    ::SendMessageW(main, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    // The window cannot be tracked smaller than the size it was built at.
    EXPECT_EQ(limits.ptMinTrackSize.x, window_->BuiltSize().width);
    EXPECT_EQ(limits.ptMinTrackSize.y, window_->BuiltSize().height);

    // A control's window rectangle in the main window's client coordinates. The RECT is passed as
    // two POINTs.
    auto place = [&](const kalvon::Control& control) {
        RECT rect;
        ::GetWindowRect(Control(control), &rect);
        ::MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    };
    const RECT list = place(Form().PreviewListView);
    const RECT label = place(Form().AutoupdatingLabel);
    const RECT start = place(Form().StartButton);
    const RECT box = place(Form().cbLastAccess);
    RECT window;
    ::GetWindowRect(main, &window);
    ::SetWindowPos(main, nullptr, 0, 0, window.right - window.left + 100, window.bottom - window.top + 60,
                   SWP_NOMOVE | SWP_NOZORDER);
    Pump();

    // Grown by 100 by 60: the list stretches both ways, the label moves right, Start moves down,
    // and cbLastAccess keeps its top.
    EXPECT_EQ(place(Form().PreviewListView).right, list.right + 100);
    EXPECT_EQ(place(Form().PreviewListView).bottom, list.bottom + 60);
    EXPECT_EQ(place(Form().AutoupdatingLabel).left, label.left + 100);
    EXPECT_EQ(place(Form().StartButton).top, start.top + 60);
    EXPECT_EQ(place(Form().cbLastAccess).top, box.top);
}

TEST_F(Win32WindowTest, AltBChoosesTheDateTakenStartWritesItCtrlZTakesItBackAndAltTShiftsThePreview) {
    // The first file becomes a photo taken 2015-06-07 08:09:10 on the camera's clock.
    std::ofstream(fs::path(files_[0]), std::ios::binary)
        << kalvon::testing::Jpeg(kalvon::testing::Tiff(false, {}, {kalvon::testing::Ascii(0x9003, "2015:06:07 08:09:10")}));
    // Writing the photo changed the file's time, so it is set back to row 0's date.
    const ULONGLONG before = UtcTicks(2021, 4, FileDays[0], 7, 15, 21);
    SetWriteTicks(files_[0], before);
    Open();
    const std::vector<std::u16string> oldDates = Column(1);
    const HWND header = reinterpret_cast<HWND>(::SendMessageW(List(), LVM_GETHEADER, 0, 0));
    // Three columns before a base is chosen.
    EXPECT_EQ(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 3);

    // Alt+B focuses the base combo box; two Down keys move to its "Date taken" entry.
    Accelerator(u'b');
    const HWND base = Control(Form().BaseComboBox);
    ASSERT_EQ(::GetFocus(), base);
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_EQ(WindowText(base), u"Date taken (photo, video)");
    // A fourth column names the source of each row's date. Row 0 uses the taken date; the other
    // rows fall back to the write date.
    ASSERT_EQ(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 4);
    EXPECT_EQ(Column(3), (std::vector<std::u16string>{u"taken", u"write", u"write", u"write", u"write"}));
    EXPECT_EQ(Cell(0, 2), u"2015-06-07 08:09:10");
    EXPECT_EQ(Cell(1, 2), u"2021-04-20 09:15:22");
    EXPECT_EQ(Column(1), oldDates);
    // A look at the row for whoever runs the tests with KALVON_WIN32_BASE_PAUSE=seconds.
    if (const char* pause = std::getenv("KALVON_WIN32_BASE_PAUSE")) {
        for (int i = 0; i < std::atoi(pause) * 10; ++i) {
            Pump();
            ::Sleep(100);
        }
    }

    Accelerator(u'a');
    EXPECT_TRUE(boxes_.empty());
    // Only row 0 changes, while row 1 keeps its write time, because its new date equals its old
    // one.
    EXPECT_EQ(WriteTicks(files_[0]), UtcTicks(2015, 6, 7, 6, 9, 10));  // summer: two hours east
    EXPECT_EQ(WriteTicks(files_[1]), UtcTicks(2021, 4, FileDays[1], 7, 15, 22));
    EXPECT_EQ(Cell(0, 1), u"2015-06-07 08:09:10");
    // Ctrl+Z restores row 0's exact tick and the old-date column.
    CtrlZ();
    EXPECT_EQ(WriteTicks(files_[0]), before);
    EXPECT_EQ(Column(1), oldDates);

    // Alt+T focuses the shift field. A shift of -1:00 moves the preview back an hour: 08:09:10
    // becomes 07:09:10, and 09:15:22 becomes 08:15:22.
    Accelerator(u't');
    const HWND shift = Control(Form().ShiftEdit);
    ASSERT_EQ(::GetFocus(), shift);
    Type(u"-1:00");
    EXPECT_EQ(Cell(0, 2), u"2015-06-07 07:09:10");
    EXPECT_EQ(Cell(1, 2), u"2021-04-20 08:15:22");

    // A shift that does not read is drawn in the error colour and changes nothing.
    HDC dc = ::GetDC(shift);
    // Asks the main window to colour the shift field on this device context, then reads back the
    // background colour the handler set.
    const auto colourOf = [&] {
        ::SendMessageW(window_->Handle(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(shift));
        return ::GetBkColor(dc);
    };
    // The normal colour is taken while the shift still reads.
    const COLORREF normal = colourOf();
    Type(u"x");
    EXPECT_EQ(WindowText(shift), u"-1:00x");
    EXPECT_EQ(colourOf(), RGB(255, 200, 200));
    EXPECT_NE(normal, RGB(255, 200, 200));
    // The unreadable text leaves the preview at the last shift that read.
    EXPECT_EQ(Cell(0, 2), u"2015-06-07 07:09:10");
    ::ReleaseDC(shift, dc);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(Win32WindowTest, CloseEndsTheMessageLoop) {
    Open();
    ::PostMessageW(Control(Form().Close), BM_CLICK, 0, 0);
    // Pump returns false once Close has ended the loop. Run then returns 0, and the form's file
    // list is empty.
    EXPECT_FALSE(Pump());
    EXPECT_EQ(window_->Run(), 0);
    EXPECT_TRUE(Form().FileList().empty());
}

TEST_F(Win32WindowTest, ClosingByTheTitleBarEndsTheMessageLoop) {
    Open();
    ::PostMessageW(window_->Handle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(Pump());
    EXPECT_EQ(window_->Handle(), nullptr);
    EXPECT_TRUE(Form().FileList().empty());
}

TEST_F(Win32WindowTest, WhenNoFileCanBeReadTheWindowNeverShowsAndTheLoopEnds) {
    const std::u16string list = folder_.Name(u"missing.txt");
    // The two listed files are never created.
    std::ofstream(fs::path(list), std::ios::binary) << Utf16ToUtf8(folder_.Name(u"gone-1.txt")) << "\r\n"
                                                      << Utf16ToUtf8(folder_.Name(u"gone-2.txt")) << "\r\n";
    window_ = std::make_unique<MainWindow>(CommandLine{u"kalvon.exe", {list}}, Hooks());
    ASSERT_TRUE(window_->Create());
    window_->Show();

    // The window never becomes visible. The third of the three boxes is the no-file message, and
    // the loop has already ended.
    EXPECT_FALSE(::IsWindowVisible(window_->Handle()));
    ASSERT_EQ(boxes_.size(), 3u);
    EXPECT_EQ(boxes_[2].text, NoFileAddedMessage);
    EXPECT_FALSE(Pump());
}

// The Start of a window that has closed since is taken back by kalvon-cli.exe --undo-last,
// through the journal the window kept in the state folder (moved for the test, and for the
// programs it starts, into a folder of its own).
TEST_F(Win32WindowTest, AStartOfAClosedWindowIsUndoneByKalvonCliToTheLastTick) {
    std::vector<ULONGLONG> before;
    for (int i = 0; i < 5; ++i) {
        // Subtracts i from 7654321 ticks so each file carries its own fraction of a second, which
        // only an exact restore brings back.
        SetWriteTicks(files_[i], WriteTicks(files_[i]) + 7654321 - i);  // fractions of a second
        before.push_back(WriteTicks(files_[i]));
    }
    TempFolder state;
    // Points the state folder at a temporary folder for the window and the programs it starts.
    const testing::ScopedStateFolder stateFolder(fs::path(state.Name(u"")));
    Open();
    Accelerator(u'd');
    Accelerator(u'a');
    ASSERT_TRUE(boxes_.empty());
    ASSERT_NE(WriteTicks(files_[1]), before[1]);
    ::PostMessageW(Control(Form().Close), BM_CLICK, 0, 0);
    EXPECT_FALSE(Pump());
    EXPECT_EQ(window_->Run(), 0);
    // The window is destroyed before the command-line program runs, so only the journal it kept
    // remains.
    window_.reset();

    // The command-line program is taken from the folder this program runs from.
    const fs::path cli = fs::path(platform::ProgramFolder()) / KALVON_CLI_FROM_TESTS;
    const fs::path output(folder_.Name(u"output"));
    fs::create_directories(output);
    // Status 0 means the undo ran, and the error output is printed if it did not. Every file must
    // then hold its exact earlier tick.
    const testing::ProgramRun undo = testing::RunProgramFor(cli, {u"--undo-last"}, output);
    EXPECT_EQ(undo.status, 0) << undo.err;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(WriteTicks(files_[i]), before[i]) << i;
    // Spent: nothing is left to undo.
    EXPECT_EQ(testing::RunProgramFor(cli, {u"--undo-last"}, output).status, 1);
}

}  // namespace
}  // namespace kalvon::win32
