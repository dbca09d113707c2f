// The Qt window driven through its real widgets: keys, clicks and typed text go where the
// user's would, and the checks read what the widgets show and what the files now carry.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

#include "media/media_test_support.h"
#include "platform/native_name.h"
#include "support/program_runner.h"
#include "support/state_folder_env.h"
#include "window/qt/main_window.h"
#include "window/qt/qt_text.h"
#include "window/qt/qt_window_services.h"
#include "window/qt/spin_field.h"
#include "window/window_test_support.h"

// Failures show texts, not code units.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace kalvon {
namespace {

using testing::ScopedIsoFormats;
using testing::TempFolder;

// One application for the whole program, never destroyed: widgets' statics may still need
// it while the process ends.
QApplication& Application() {
    static int argc = 1;
    static char name[] = "window_qt_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

// A UTC calendar time, the oracle of the files' dates (the tests run with TZ=UTC).
struct Stamp {
    int year, month, day, hour, minute, second;
    friend bool operator==(const Stamp&, const Stamp&) = default;
};

std::ostream& operator<<(std::ostream& out, const Stamp& s) {
    return out << s.year << '-' << s.month << '-' << s.day << ' ' << s.hour << ':' << s.minute << ':'
               << s.second;
}

void SetModified(const std::u16string& name, const Stamp& s) {
    std::tm tm{};
    tm.tm_year = s.year - 1900;
    tm.tm_mon = s.month - 1;
    tm.tm_mday = s.day;
    tm.tm_hour = s.hour;
    tm.tm_min = s.minute;
    tm.tm_sec = s.second;
    const timespec times[2] = {{timegm(&tm), 0}, {timegm(&tm), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Utf16ToUtf8(name).c_str(), times, 0), 0);
}

Stamp Modified(const std::u16string& name) {
    struct stat info{};
    EXPECT_EQ(::stat(Utf16ToUtf8(name).c_str(), &info), 0);
    std::tm tm{};
    gmtime_r(&info.st_mtime, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// The services with the message boxes recorded instead of shown (a modal box would wait
// for a user) and the beeps counted.
class RecordingServices final : public QtWindowServices {
public:
    void ShowMessageBox(const std::u16string& text, MessageStyle style) override {
        messages.push_back({text, style});
    }
    void Beep() override { ++beeps; }
    void Terminate() override {
        ++terminations;
        QtWindowServices::Terminate();
    }

    struct Shown {
        std::u16string text;
        MessageStyle style;
    };
    std::vector<Shown> messages;
    int beeps = 0;
    int terminations = 0;
};

// Three files with fixed dates, listed and opened in the real window.
class QtWindowTest : public ::testing::Test {
protected:
    static constexpr Stamp Dates[] = {
        {2021, 3, 4, 10, 20, 30}, {2022, 7, 15, 8, 5, 9}, {2023, 12, 31, 23, 59, 58}};

    void SetUp() override {
        Application();
        for (std::size_t i = 0; i < std::size(Dates); ++i) {
            names_.push_back(folder_.Write(u"file" + Utf8ToUtf16(std::to_string(i)) + u".txt", "x"));
            SetModified(names_.back(), Dates[i]);
        }
        std::string list;
        for (const std::u16string& name : names_) list += Utf16ToUtf8(name) + "\n";
        const std::u16string listFile = folder_.Write(u"list.txt", list);

        form_ = std::make_unique<TForm1>(CommandLine{u"/usr/bin/kalvon", {listFile}}, services_);
        window_ = std::make_unique<MainWindow>(*form_, services_);
        ASSERT_TRUE(form_->FormCreate());
        window_->show();
        QApplication::setActiveWindow(window_.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    }

    void TearDown() override {
        window_.reset();
        form_.reset();
    }

    QTreeView* List() const { return window_->PreviewView(); }
    QString Cell(int row, int column) const {
        return List()->model()->index(row, column).data().toString();
    }
    QString Column(int column) const {
        QStringList texts;
        for (int row = 0; row < List()->model()->rowCount(); ++row) texts << Cell(row, column);
        return texts.join(u'|');
    }
    template <typename Widget>
    Widget* WidgetOf(const Control& control) const {
        auto* widget = qobject_cast<Widget*>(window_->WidgetOf(control));
        EXPECT_NE(widget, nullptr);
        return widget;
    }
    QLineEdit* Editor(const SpinEdit& spinEdit) const { return WidgetOf<SpinField>(spinEdit)->editor(); }
    QString StartFields() const {
        QStringList texts;
        for (const SpinEdit* field : {&form_->YearsStartSpinEdit, &form_->MonthsStartSpinEdit,
                                      &form_->DaysStartSpinEdit, &form_->HoursStartSpinEdit,
                                      &form_->MinutesStartSpinEdit, &form_->SecondsStartSpinEdit}) {
            texts << Editor(*field)->text();
        }
        return texts.join(u' ');
    }

    // Keys and text go to whichever widget has the focus, as the user's would.
    static QWidget* Focused() {
        QWidget* widget = QApplication::focusWidget();
        EXPECT_NE(widget, nullptr);
        return widget;
    }
    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(Focused(), key, modifiers);
    }
    static void Type(const QString& text) { QTest::keyClicks(Focused(), text); }

    ScopedIsoFormats formats_;
    TempFolder folder_;
    std::vector<std::u16string> names_;
    RecordingServices services_;
    std::unique_ptr<TForm1> form_;
    std::unique_ptr<MainWindow> window_;
};

TEST_F(QtWindowTest, OpensWithARowPerListedFileAndTheFirstRowsDateInTheStartFields) {
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("Kalvon Viduv 1.1.4"));
    EXPECT_TRUE(services_.messages.empty());

    QAbstractItemModel* model = List()->model();
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Filename"));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Old date"));
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("New date"));
    // The names as the list holds them, relative to the current folder.
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(Cell(row, 0), ToQString(form_->FileList()[static_cast<std::size_t>(row)]));
        EXPECT_TRUE(Cell(row, 0).endsWith(QStringLiteral("/file%1.txt").arg(row))) << Cell(row, 0).toStdString();
    }
    const QString oldDates = QStringLiteral("2021-03-04 10:20:30|2022-07-15 08:05:09|2023-12-31 23:59:58");
    EXPECT_EQ(Column(1), oldDates);
    EXPECT_EQ(Column(2), oldDates);

    // Row 0 is selected, the list has the focus and the start fields show row 0's date.
    EXPECT_EQ(List()->currentIndex().row(), 0);
    EXPECT_TRUE(List()->selectionModel()->isRowSelected(0, {}));
    EXPECT_EQ(QApplication::focusWidget(), List());
    EXPECT_EQ(StartFields(), QStringLiteral("2021 3 4 10 20 30"));

    // Each column is as wide as its widest text.
    for (int column = 0; column < 3; ++column) {
        EXPECT_GE(List()->columnWidth(column), List()->fontMetrics().horizontalAdvance(Cell(2, column)));
    }
}

TEST_F(QtWindowTest, ControlsShowTheDesignScaledAndKeepTheirAnchorsWhenTheWindowGrows) {
    const WindowSize built = window_->BuiltSize();
    EXPECT_EQ(window_->minimumSize(), QSize(built.width, built.height));

    EXPECT_TRUE(WidgetOf<QCheckBox>(form_->cbLastWrite)->isChecked());
    EXPECT_FALSE(WidgetOf<QCheckBox>(form_->YearsCheckBox)->isChecked());
    EXPECT_EQ(WidgetOf<QCheckBox>(form_->YearsCheckBox)->text(), QStringLiteral("&Years:"));
    EXPECT_EQ(WidgetOf<QPushButton>(form_->StartButton)->text(), QStringLiteral("St&art"));
    EXPECT_EQ(WidgetOf<QLabel>(form_->PreviewLabel)->text(), QStringLiteral("Previe<u>w</u>:"));
    EXPECT_EQ(Editor(form_->MonthsIncSpinEdit)->text(), QStringLiteral("1"));
    // This system cannot set creation times: the box says so and takes no click.
    auto* creation = WidgetOf<QCheckBox>(form_->cbCreation);
    EXPECT_FALSE(creation->isEnabled());
    EXPECT_FALSE(creation->toolTip().isEmpty());

    const auto geometryOf = [&](const Control& control) { return window_->WidgetOf(control)->geometry(); };
    const QRect list = geometryOf(form_->PreviewListView);
    const QRect label = geometryOf(form_->AutoupdatingLabel);
    const QRect start = geometryOf(form_->StartButton);
    const QRect years = geometryOf(form_->YearsCheckBox);
    EXPECT_EQ(years.topLeft(), QPoint(static_cast<int>(std::lround(10 * window_->Scale())),
                                      static_cast<int>(std::lround(25 * window_->Scale()))));

    window_->resize(window_->width() + 200, window_->height() + 100);
    EXPECT_EQ(geometryOf(form_->PreviewListView), list.adjusted(0, 0, 200, 100));
    EXPECT_EQ(geometryOf(form_->AutoupdatingLabel), label.translated(200, 0));
    EXPECT_EQ(geometryOf(form_->StartButton), start.translated(0, 100));
    EXPECT_EQ(geometryOf(form_->YearsCheckBox), years);

    // A look at the window for whoever runs the tests with KALVON_QT_SCREENSHOT=file.png.
    if (const char* path = std::getenv("KALVON_QT_SCREENSHOT")) {
        window_->resize(built.width, built.height);
        EXPECT_TRUE(window_->grab().save(QString::fromLocal8Bit(path)));
    }
}

TEST_F(QtWindowTest, AltDChecksDaysTypedStartPreviewsAndAltAWritesTheFilesAsPreviewed) {
    Press(Qt::Key_D, Qt::AltModifier);
    EXPECT_TRUE(WidgetOf<QCheckBox>(form_->DaysCheckBox)->isChecked());
    // The focus moves to the Days start field with its text selected.
    QLineEdit* daysStart = Editor(form_->DaysStartSpinEdit);
    EXPECT_EQ(QApplication::focusWidget(), daysStart);
    EXPECT_EQ(daysStart->selectedText(), QStringLiteral("4"));
    // Day 4 (row 0's) and one day further per row.
    EXPECT_EQ(Column(2), QStringLiteral("2021-03-04 10:20:30|2022-07-05 08:05:09|2023-12-06 23:59:58"));

    Type(QStringLiteral("9"));
    EXPECT_EQ(daysStart->text(), QStringLiteral("9"));
    EXPECT_EQ(Column(2), QStringLiteral("2021-03-09 10:20:30|2022-07-10 08:05:09|2023-12-11 23:59:58"));

    Press(Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(services_.messages.empty());
    EXPECT_EQ(Modified(names_[0]), (Stamp{2021, 3, 9, 10, 20, 30}));
    EXPECT_EQ(Modified(names_[1]), (Stamp{2022, 7, 10, 8, 5, 9}));
    EXPECT_EQ(Modified(names_[2]), (Stamp{2023, 12, 11, 23, 59, 58}));
    // The old dates are read again; the new ones stay as they were.
    EXPECT_EQ(Column(1), QStringLiteral("2021-03-09 10:20:30|2022-07-10 08:05:09|2023-12-11 23:59:58"));
    EXPECT_EQ(Column(2), Column(1));
}

// The last-write time in nanoseconds since 1970, as the file system holds it.
long long ModifiedExactly(const std::u16string& name) {
    struct stat info{};
    EXPECT_EQ(::stat(Utf16ToUtf8(name).c_str(), &info), 0);
    return info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec;
}

TEST_F(QtWindowTest, AltDAltAThenCtrlZInTheFieldPutsBackTheLastWriteTimesToTheNanosecond) {
    std::vector<long long> before;
    for (std::size_t i = 0; i < names_.size(); ++i) {
        const long long seconds = ModifiedExactly(names_[i]) / 1000000000LL;
        const timespec times[2] = {{0, UTIME_OMIT}, {seconds, static_cast<long>(123456789 + i)}};
        ASSERT_EQ(::utimensat(AT_FDCWD, Utf16ToUtf8(names_[i]).c_str(), times, 0), 0);
        before.push_back(ModifiedExactly(names_[i]));
    }
    const QString oldDates = Column(1);

    Press(Qt::Key_D, Qt::AltModifier);
    Press(Qt::Key_A, Qt::AltModifier);
    ASSERT_EQ(Modified(names_[1]), (Stamp{2022, 7, 5, 8, 5, 9}));
    const QString newDates = Column(2);
    // The field's own undo would have something to take back.
    QLineEdit* daysStart = Editor(form_->DaysStartSpinEdit);
    ASSERT_EQ(QApplication::focusWidget(), daysStart);
    daysStart->insert(QStringLiteral("2"));
    ASSERT_TRUE(daysStart->isUndoAvailable());
    const QString fieldText = daysStart->text();
    const QString shownAfterEdit = Column(2);

    Press(Qt::Key_Z, Qt::ControlModifier);
    for (std::size_t i = 0; i < names_.size(); ++i) EXPECT_EQ(ModifiedExactly(names_[i]), before[i]) << i;
    EXPECT_EQ(Column(1), oldDates);
    EXPECT_EQ(Column(2), shownAfterEdit);
    EXPECT_EQ(daysStart->text(), fieldText);
    EXPECT_TRUE(services_.messages.empty());
    EXPECT_EQ(services_.beeps, 0);

    // The record is spent.
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(services_.beeps, 1);
    EXPECT_NE(newDates, oldDates);
}

TEST_F(QtWindowTest, CtrlZWithNoStartBeepsFromTheListAButtonAFieldAndABox) {
    ASSERT_EQ(QApplication::focusWidget(), List());
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(services_.beeps, 1);

    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), window_->WidgetOf(form_->Close));
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(services_.beeps, 2);

    Press(Qt::Key_D, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), Editor(form_->DaysStartSpinEdit));
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(services_.beeps, 3);

    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), window_->WidgetOf(form_->SecondsCheckBox));
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(services_.beeps, 4);

    for (std::size_t i = 0; i < names_.size(); ++i) EXPECT_EQ(Modified(names_[i]), Dates[i]) << i;
    EXPECT_TRUE(services_.messages.empty());
}

TEST_F(QtWindowTest, ClickedBoxTabAndTypedFieldsThenRDrawsDaysInTheirRangeWhileTheFieldBeeps) {
    QTest::mouseClick(WidgetOf<QCheckBox>(form_->DaysCheckBox), Qt::LeftButton);
    EXPECT_TRUE(form_->DaysCheckBox.Checked());
    Type(QStringLiteral("1"));
    Press(Qt::Key_Tab);
    QLineEdit* daysIncrement = Editor(form_->DaysIncSpinEdit);
    ASSERT_EQ(QApplication::focusWidget(), daysIncrement);
    EXPECT_EQ(daysIncrement->selectedText(), QStringLiteral("1"));
    Type(QStringLiteral("3"));

    Type(QStringLiteral("r"));
    EXPECT_EQ(services_.beeps, 1);
    EXPECT_EQ(daysIncrement->text(), QStringLiteral("3"));
    // Days 1 to 3 drawn; everything else is each file's own date.
    const QStringList newDates = Column(2).split(u'|');
    const QStringList oldDates = Column(1).split(u'|');
    ASSERT_EQ(newDates.size(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(newDates[row].left(8), oldDates[row].left(8));
        EXPECT_EQ(newDates[row].mid(10), oldDates[row].mid(10));
        const int day = newDates[row].mid(8, 2).toInt();
        EXPECT_TRUE(day >= 1 && day <= 3) << newDates[row].toStdString();
    }
}

TEST_F(QtWindowTest, ListKeysMoveEntriesAndAClickOnARowLoadsItsDate) {
    Press(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_TRUE(Cell(0, 0).endsWith(QStringLiteral("/file1.txt")));
    EXPECT_TRUE(Cell(1, 0).endsWith(QStringLiteral("/file0.txt")));
    EXPECT_EQ(Column(1), QStringLiteral("2022-07-15 08:05:09|2021-03-04 10:20:30|2023-12-31 23:59:58"));
    // The new dates stay with their positions; the moved entry stays selected.
    EXPECT_EQ(Column(2), QStringLiteral("2021-03-04 10:20:30|2022-07-15 08:05:09|2023-12-31 23:59:58"));
    EXPECT_EQ(List()->currentIndex().row(), 1);

    // Down loads the row it went down on, then selects the next.
    Press(Qt::Key_Down);
    EXPECT_EQ(StartFields(), QStringLiteral("2021 3 4 10 20 30"));
    EXPECT_EQ(List()->currentIndex().row(), 2);

    const QRect row0 = List()->visualRect(List()->model()->index(0, 0));
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, row0.center());
    EXPECT_EQ(List()->currentIndex().row(), 0);
    EXPECT_EQ(StartFields(), QStringLiteral("2022 7 15 8 5 9"));
}

TEST_F(QtWindowTest, UAndAClickOnTheLabelSwitchAutoUpdatingWithoutMovingTheFocus) {
    QLabel* label = WidgetOf<QLabel>(form_->AutoupdatingLabel);
    EXPECT_EQ(label->text(), QStringLiteral("Auto <u>u</u>pdating: ON"));
    Press(Qt::Key_U);
    EXPECT_EQ(label->text(), QStringLiteral("Auto <u>u</u>pdating: OFF"));
    EXPECT_FALSE(form_->AutoUpdating());

    // While off, checking Years and typing its start change no new date.
    Press(Qt::Key_Y, Qt::AltModifier);
    Type(QStringLiteral("2030"));
    EXPECT_EQ(Column(2), Column(1));

    // Back on: the new dates follow the settings at once; the focus stays in the field.
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(label->text(), QStringLiteral("Auto <u>u</u>pdating: ON"));
    EXPECT_EQ(QApplication::focusWidget(), Editor(form_->YearsStartSpinEdit));
    EXPECT_EQ(Column(2), QStringLiteral("2030-03-04 10:20:30|2031-07-15 08:05:09|2032-12-31 23:59:58"));
}

TEST_F(QtWindowTest, ArrowButtonsStepAFieldOutsideTheTabOrderWithoutTakingTheFocus) {
    SpinField* years = WidgetOf<SpinField>(form_->YearsStartSpinEdit);
    QTest::mouseClick(years->upButton(), Qt::LeftButton);
    EXPECT_EQ(years->editor()->text(), QStringLiteral("2022"));
    EXPECT_EQ(QApplication::focusWidget(), List());

    SpinField* months = WidgetOf<SpinField>(form_->MonthsStartSpinEdit);
    QTest::mouseClick(months->downButton(), Qt::LeftButton);
    QTest::mouseClick(months->downButton(), Qt::LeftButton);
    QTest::mouseClick(months->downButton(), Qt::LeftButton);
    EXPECT_EQ(months->editor()->text(), QStringLiteral("1"));
}

TEST_F(QtWindowTest, ALetterTypedOnAButtonIsAnAcceleratorAndInAFieldIsRefused) {
    // Shift+Tab from the list reaches Close, a button: there a plain d checks Days.
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), window_->WidgetOf(form_->Close));
    Type(QStringLiteral("d"));
    EXPECT_TRUE(WidgetOf<QCheckBox>(form_->DaysCheckBox)->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), Editor(form_->DaysStartSpinEdit));

    // In a field the letter is refused; the box stays checked.
    Type(QStringLiteral("d"));
    EXPECT_EQ(services_.beeps, 1);
    EXPECT_TRUE(form_->DaysCheckBox.Checked());
    EXPECT_FALSE(form_->HoursCheckBox.Checked());
}

TEST_F(QtWindowTest, ADigitClickedIntoAnUncheckedIncrementChecksItsRowAndMovesToTheStartField) {
    QLineEdit* monthsIncrement = Editor(form_->MonthsIncSpinEdit);
    QTest::mouseClick(monthsIncrement, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), monthsIncrement);
    // A click places the caret; it selects nothing.
    EXPECT_FALSE(monthsIncrement->hasSelectedText());
    Type(QStringLiteral("5"));

    EXPECT_TRUE(WidgetOf<QCheckBox>(form_->MonthsCheckBox)->isChecked());
    QLineEdit* monthsStart = Editor(form_->MonthsStartSpinEdit);
    EXPECT_EQ(QApplication::focusWidget(), monthsStart);
    EXPECT_EQ(monthsStart->selectedText(), QStringLiteral("3"));
    // 15 was out of range when the field lost the focus.
    EXPECT_EQ(monthsIncrement->text(), QStringLiteral("12"));
    EXPECT_EQ(Column(2), QStringLiteral("2021-03-04 10:20:30|2023-03-15 08:05:09|2025-03-31 23:59:58"));
}

TEST_F(QtWindowTest, ALocaleChangeReadsTheLocaleFormatsAgain) {
    ASSERT_EQ(LocaleFormats.ShortDateFormat, u"yyyy/mm/dd");
    QEvent change(QEvent::LocaleChange);
    QApplication::sendEvent(window_.get(), &change);
    // The pinned test formats are gone: the environment's locale was read.
    EXPECT_NE(LocaleFormats.ShortDateFormat, u"yyyy/mm/dd");
    EXPECT_TRUE(services_.messages.empty());
}

TEST_F(QtWindowTest, AltBChoosesTheDateTakenStartWritesItCtrlZTakesItBackAndAltTShiftsThePreview) {
    // file0 becomes a photo taken 2015-06-07 08:09:10, its file date kept.
    folder_.Write(u"file0.txt", testing::Jpeg(testing::Tiff(false, {}, {testing::Ascii(0x9003, "2015:06:07 08:09:10")})));
    SetModified(names_[0], Dates[0]);
    const QString oldDates = Column(1);

    Press(Qt::Key_B, Qt::AltModifier);
    auto* base = WidgetOf<QComboBox>(form_->BaseComboBox);
    ASSERT_EQ(QApplication::focusWidget(), base);
    EXPECT_EQ(base->currentText(), QStringLiteral("Last write date"));
    EXPECT_EQ(List()->model()->columnCount(), 3);
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    EXPECT_EQ(base->currentText(), QStringLiteral("Date taken (photo, video)"));
    ASSERT_EQ(List()->model()->columnCount(), 4);
    EXPECT_EQ(List()->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Base"));
    EXPECT_EQ(Column(3), QStringLiteral("taken|write|write"));
    EXPECT_EQ(Column(1), oldDates);
    EXPECT_EQ(Column(2), QStringLiteral("2015-06-07 08:09:10|2022-07-15 08:05:09|2023-12-31 23:59:58"));
    // A look at the row for whoever runs the tests with KALVON_QT_BASE_SCREENSHOT=file.png.
    if (const char* path = std::getenv("KALVON_QT_BASE_SCREENSHOT")) {
        window_->resize(window_->width() + 400, window_->height());  // the long names and the Base column
        EXPECT_TRUE(window_->grab().save(QString::fromLocal8Bit(path)));
    }

    Press(Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(services_.messages.empty());
    EXPECT_EQ(Modified(names_[0]), (Stamp{2015, 6, 7, 8, 9, 10}));
    EXPECT_EQ(Modified(names_[1]), Dates[1]);
    EXPECT_EQ(Cell(0, 1), QStringLiteral("2015-06-07 08:09:10"));
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Modified(names_[0]), Dates[0]);
    EXPECT_EQ(Column(1), oldDates);

    Press(Qt::Key_T, Qt::AltModifier);
    auto* shift = qobject_cast<QLineEdit*>(window_->WidgetOf(form_->ShiftEdit));
    ASSERT_NE(shift, nullptr);
    ASSERT_EQ(QApplication::focusWidget(), shift);
    Type(QStringLiteral("-1:00"));
    const QString shifted = QStringLiteral("2015-06-07 07:09:10|2022-07-15 07:05:09|2023-12-31 22:59:58");
    EXPECT_EQ(Column(2), shifted);
    const QColor normal = shift->palette().color(QPalette::Base);
    // A shift that does not read is shown in the error colour and changes nothing.
    Type(QStringLiteral("x"));
    EXPECT_EQ(shift->text(), QStringLiteral("-1:00x"));
    EXPECT_NE(shift->palette().color(QPalette::Base), normal);
    EXPECT_EQ(Column(2), shifted);
    Press(Qt::Key_Backspace);
    EXPECT_EQ(shift->palette().color(QPalette::Base), normal);
    EXPECT_TRUE(services_.messages.empty());
}

TEST_F(QtWindowTest, CloseEndsTheEventLoop) {
    bool closed = false;
    QTimer::singleShot(0, window_.get(), [&] {
        QTest::mouseClick(WidgetOf<QPushButton>(form_->Close), Qt::LeftButton);
        closed = true;
    });
    // A loop that did not end would otherwise hold the test forever.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QApplication::exit(1); });
    guard.start(10000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(closed);
    EXPECT_EQ(services_.terminations, 1);
    EXPECT_TRUE(form_->Terminating());
}

// The Start of a window that has closed since is taken back by kalvon-cli --undo-last,
// through the journal the window kept in the state folder.
TEST_F(QtWindowTest, AStartOfAClosedWindowIsUndoneByKalvonCliToTheNanosecond) {
    std::vector<long long> before;
    for (std::size_t i = 0; i < names_.size(); ++i) {
        const long long seconds = ModifiedExactly(names_[i]) / 1000000000LL;
        const timespec times[2] = {{0, UTIME_OMIT}, {seconds, static_cast<long>(987654321 - i)}};
        ASSERT_EQ(::utimensat(AT_FDCWD, Utf16ToUtf8(names_[i]).c_str(), times, 0), 0);
        before.push_back(ModifiedExactly(names_[i]));
    }
    const TempFolder state;
    const testing::ScopedStateFolder stateFolder(state.Path());

    Press(Qt::Key_D, Qt::AltModifier);
    Press(Qt::Key_A, Qt::AltModifier);
    ASSERT_TRUE(services_.messages.empty());
    ASSERT_EQ(Modified(names_[1]), (Stamp{2022, 7, 5, 8, 5, 9}));
    QTimer::singleShot(0, window_.get(), [&] {
        QTest::mouseClick(WidgetOf<QPushButton>(form_->Close), Qt::LeftButton);
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QApplication::exit(1); });
    guard.start(10000);
    ASSERT_EQ(QApplication::exec(), 0);
    window_.reset();
    form_.reset();

    const TempFolder output;
    const testing::ProgramRun undo = testing::RunProgramFor(
        std::filesystem::path(platform::ProgramFolder()) / KALVON_CLI_FROM_TESTS, {"--undo-last"}, output.Path());
    EXPECT_EQ(undo.status, 0) << undo.err;
    for (std::size_t i = 0; i < names_.size(); ++i) EXPECT_EQ(ModifiedExactly(names_[i]), before[i]) << i;
    // Spent: nothing is left to undo.
    EXPECT_EQ(testing::RunProgramFor(std::filesystem::path(platform::ProgramFolder()) / KALVON_CLI_FROM_TESTS, {"--undo-last"},
                                     output.Path())
                  .status,
              1);
}

}  // namespace
}  // namespace kalvon

namespace kalvon {
namespace {

TEST(QtWindowServicesTest, MessageBoxIsModalTitledWithTheApplicationTitleAndIconedOnlyForErrors) {
    Application();
    QtWindowServices services;
    services.SetTitle(u"Kalvon Viduv 1.1.4");
    struct Seen {
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        bool iconShown = false;
        QMessageBox::StandardButtons buttons;
    };
    const auto show = [&](const std::u16string& text, MessageStyle style) {
        Seen seen;
        // The box waits for the user; this stands in for the user once it is open.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr) << "no modal message box is open";
            seen = {box->windowTitle(), box->text(), box->icon(), !box->iconPixmap().isNull(),
                    box->standardButtons()};
            box->accept();
        });
        // Where no modal box answered above, whatever still waits is closed within seconds,
        // so the test fails instead of waiting for the test run's time-out.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            ADD_FAILURE() << "the message box was still waiting after 5 seconds";
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<QDialog*>(widget); dialog != nullptr && dialog->isVisible()) {
                    dialog->reject();
                }
            }
        });
        watchdog.start(5000);
        services.ShowMessageBox(text, style);
        return seen;
    };

    const Seen error = show(u"Invalid date\r/tmp/a.txt", MessageStyle::IconError);
    EXPECT_EQ(error.title, QStringLiteral("Kalvon Viduv 1.1.4"));
    EXPECT_EQ(error.text, QStringLiteral("Invalid date\n/tmp/a.txt"));
    EXPECT_EQ(error.icon, QMessageBox::Critical);
    EXPECT_TRUE(error.iconShown);
    EXPECT_EQ(error.buttons, QMessageBox::Ok);

    // A plain report (MB_OK) shows no icon at all.
    const Seen report = show(u"Error reading time of a.txt\r\rNo such file", MessageStyle::Ok);
    EXPECT_EQ(report.text, QStringLiteral("Error reading time of a.txt\n\nNo such file"));
    EXPECT_EQ(report.icon, QMessageBox::NoIcon);
    EXPECT_FALSE(report.iconShown);
    EXPECT_EQ(report.buttons, QMessageBox::Ok);
}

TEST(QtWindowStartTest, NoReadableFileReportsAndEndsTheLoopAsSoonAsItRuns) {
    Application();
    TempFolder folder;
    const std::u16string missing = folder.Name(u"gone.txt");
    const std::u16string listFile = folder.Write(u"list.txt", Utf16ToUtf8(missing) + "\n");
    RecordingServices services;
    TForm1 form(CommandLine{u"/usr/bin/kalvon", {listFile}}, services);
    MainWindow window(form, services);
    ASSERT_TRUE(form.FormCreate());
    window.show();

    ASSERT_EQ(services.messages.size(), 2u);
    EXPECT_NE(services.messages[0].text.find(u"gone.txt"), std::u16string::npos);
    EXPECT_EQ(services.messages[1].text, u"No file could be added. Exiting.");
    EXPECT_EQ(services.terminations, 1);
    // The request was made before the loop ran; the loop ends at once when it does.
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [] { QApplication::exit(1); });
    guard.start(10000);
    EXPECT_EQ(QApplication::exec(), 0);
}

TEST(QtWindowStartTest, AListFileThatIsAPipeIsReportedAndTheLoopEnds) {
    Application();
    TempFolder folder;
    // Nobody writes to it: reading it would wait for ever and the window would never show.
    const std::u16string fifo = folder.Name(u"list.fifo");
    ASSERT_EQ(::mkfifo(Utf16ToUtf8(fifo).c_str(), 0600), 0);
    RecordingServices services;
    TForm1 form(CommandLine{u"/usr/bin/kalvon", {fifo}}, services);
    MainWindow window(form, services);
    ASSERT_TRUE(form.FormCreate());
    window.show();

    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0].text,
              u"Cannot open file \"" + fifo + u"\". It is a pipe, socket or device, not a file");
    EXPECT_EQ(services.terminations, 1);
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [] { QApplication::exit(1); });
    guard.start(10000);
    EXPECT_EQ(QApplication::exec(), 0);
}

}  // namespace
}  // namespace kalvon
