#include "main_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>
#include <cmath>
#include <exception>

#include "core/utf.h"
#include "dates/errors.h"
#include "preview_table_model.h"
#include "qt_text.h"
#include "qt_window_services.h"
#include "spin_field.h"
#include "view_keys.h"

namespace kalvon {
namespace {

// The design's text height at its 120 pixels per inch.
constexpr double DesignTextHeight = 16.0;

// The background of a field whose text does not read.
const QColor ErrorColour(255, 200, 200);

constexpr std::u16string_view NoCreationTimeTip =
    u"This system cannot give files a new creation time.";

// A caption as shown: the ampersand that marks the accelerator dropped, "&&" shown as "&".
QString PlainCaption(std::u16string_view caption) {
    QString text;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size()) ++i;
        text += QChar(caption[i]);
    }
    return text;
}

// A label's caption as rich text with its accelerator underlined. A QLabel only draws
// mnemonics for a buddy, and a buddy would grab Alt+letter from the window's own handling.
QString LabelHtml(std::u16string_view caption) {
    QString html;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size()) {
            ++i;
            const QString letter = QString(QChar(caption[i])).toHtmlEscaped();
            html += caption[i] == u'&' ? letter : QStringLiteral("<u>") + letter + QStringLiteral("</u>");
            continue;
        }
        html += QString(QChar(caption[i])).toHtmlEscaped();
    }
    return html;
}

std::u16string MessageOf(const std::exception& error) {
    if (const auto* own = dynamic_cast<const Exception*>(&error)) return own->Message();
    return Utf8ToUtf16(error.what());
}

FocusCause CauseOf(Qt::FocusReason reason) {
    switch (reason) {
        case Qt::MouseFocusReason: return FocusCause::MouseClick;
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason: return FocusCause::Keyboard;
        default: return FocusCause::Program;
    }
}

bool IsLetterOrDigit(int key) {
    return (key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9);
}

}  // namespace

MainWindow::MainWindow(TForm1& form, QtWindowServices& services, QWidget* parent)
    : QWidget(parent), form_(form), services_(services) {
    setWindowTitle(ToQString(TForm1::DesignCaption));
    scale_ = computeScale();
    createControls();
    createUndoAction();
    installEventFilter(this);
    services_.Attach(this);
    const WindowSize built = BuiltSize();
    resize(built.width, built.height);
}

MainWindow::~MainWindow() {
    // The form may outlive its view: it must not call into widgets that are gone.
    for (const Binding& binding : bindings_) binding.control->OnViewChange = nullptr;
    form_.PreviewListView.OnRowsChange = nullptr;
    form_.PreviewListView.OnSelectionChange = nullptr;
    form_.PreviewListView.OnColumnsChange = nullptr;
    services_.Attach(nullptr);
}

template <typename Action>
void MainWindow::guard(Action&& action) {
    try {
        action();
    } catch (const std::exception& error) {
        services_.ShowMessageBox(DefaultErrorReportText(MessageOf(error)), MessageStyle::IconError);
    }
}

// Building

void MainWindow::createControls() {
    createLabel(form_.StartfromLabel);
    createLabel(form_.IncrementbyLabel);
    createLabel(form_.PreviewLabel);
    QLabel* autoUpdating = createLabel(form_.AutoupdatingLabel);
    autoUpdating->installEventFilter(this);

    for (DateComponent component : {DateComponent::Years, DateComponent::Months, DateComponent::Days,
                                    DateComponent::Hours, DateComponent::Minutes, DateComponent::Seconds}) {
        const TForm1::ComponentControls row = form_.Component(component);
        createCheckBox(row.checkBox);
        createSpinField(row.start);
        createSpinField(row.increment);
    }
    createButton(form_.StartButton);
    createButton(form_.Close);
    previewView_ = createPreviewList(form_.PreviewListView);
    createCheckBox(form_.cbCreation);
    createCheckBox(form_.cbLastWrite);
    createCheckBox(form_.cbLastAccess);
    createLabel(form_.BaseLabel);
    createComboBox(form_.BaseComboBox);
    createLabel(form_.ShiftLabel);
    createEdit(form_.ShiftEdit);
}

// Ctrl+Z is the window's Undo command wherever the focus is. With Shift too, as it has
// always been, so that chord is no field's own redo either.
void MainWindow::createUndoAction() {
    undoAction_ = new QAction(this);
    undoAction_->setShortcuts({QKeySequence(QKeySequence::Undo), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    undoAction_->setShortcutContext(Qt::WindowShortcut);
    connect(undoAction_, &QAction::triggered, this,
            [this] { guard([&] { form_.Dispatch([&] { form_.UndoLastStart(); }); }); });
    addAction(undoAction_);
}

bool MainWindow::isUndoKey(const QKeyEvent& event) const {
    return undoAction_->shortcuts().contains(QKeySequence(event.keyCombination()));
}

void MainWindow::bind(Control& control, QWidget* widget, QWidget* focusTarget) {
    bindings_.push_back({&control, widget, focusTarget});
    if (focusTarget != nullptr) focusTarget->installEventFilter(this);
}

QLabel* MainWindow::createLabel(Label& label) {
    auto* widget = new QLabel(this);
    widget->setTextFormat(Qt::RichText);
    label.OnViewChange = [this, &label, widget] { showLabel(label, widget); };
    showLabel(label, widget);
    bind(label, widget, nullptr);
    return widget;
}

QCheckBox* MainWindow::createCheckBox(CheckBox& box) {
    auto* widget = new QCheckBox(this);
    box.OnViewChange = [this, &box, widget] { showCheckBox(box, widget); };
    showCheckBox(box, widget);
    connect(widget, &QCheckBox::clicked, this, [this, &box, widget] {
        guard([&] { box.Toggle(); });
        // Qt has toggled its box already; the model's state is the one to show.
        showCheckBox(box, widget);
    });
    bind(box, widget, widget);
    return widget;
}

SpinField* MainWindow::createSpinField(SpinEdit& spinEdit) {
    auto* field = new SpinField(this);
    spinEdit.OnViewChange = [this, &spinEdit, field] { showSpinEdit(spinEdit, field); };
    showSpinEdit(spinEdit, field);
    QLineEdit* editor = field->editor();
    // Typed characters go to the model; what else changes the text (paste, cut, undo, the
    // context menu) is reported here.
    connect(editor, &QLineEdit::textChanged, this, [this, &spinEdit](const QString& text) {
        const std::u16string edited = FromQString(text);
        if (edited == spinEdit.Text()) return;
        guard([&] { spinEdit.SetText(edited); });
    });
    connect(field->upButton(), &QToolButton::clicked, this,
            [this, &spinEdit] { guard([&] { form_.SpinButtonClick(spinEdit, true); }); });
    connect(field->downButton(), &QToolButton::clicked, this,
            [this, &spinEdit] { guard([&] { form_.SpinButtonClick(spinEdit, false); }); });
    bind(spinEdit, field, editor);
    return field;
}

QPushButton* MainWindow::createButton(Button& button) {
    auto* widget = new QPushButton(this);
    widget->setAutoDefault(false);
    widget->setDefault(false);
    button.OnViewChange = [this, &button, widget] { showButton(button, widget); };
    showButton(button, widget);
    connect(widget, &QPushButton::clicked, this, [this, &button] { guard([&] { button.Click(); }); });
    bind(button, widget, widget);
    return widget;
}

QComboBox* MainWindow::createComboBox(ComboBox& comboBox) {
    auto* widget = new QComboBox(this);
    int widest = 0;
    for (const std::u16string& item : comboBox.Items()) {
        widget->addItem(ToQString(item));
        widest = std::max(widest, widget->fontMetrics().horizontalAdvance(ToQString(item)));
    }
    // The field is narrow; its open list shows every item whole.
    widget->view()->setMinimumWidth(widest + 2 * widget->fontMetrics().averageCharWidth() +
                                    style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    comboBox.OnViewChange = [this, &comboBox, widget] { showComboBox(comboBox, widget); };
    showComboBox(comboBox, widget);
    // Only the user's choices (the list, the arrow keys) reach the model.
    connect(widget, &QComboBox::activated, this, [this, &comboBox, widget](int index) {
        guard([&] { comboBox.Select(index); });
        // A cancelled choice leaves the model where it was.
        showComboBox(comboBox, widget);
    });
    bind(comboBox, widget, widget);
    return widget;
}

QLineEdit* MainWindow::createEdit(Edit& edit) {
    auto* widget = new QLineEdit(this);
    edit.OnViewChange = [this, &edit, widget] { showEdit(edit, widget); };
    showEdit(edit, widget);
    connect(widget, &QLineEdit::textChanged, this, [this, &edit](const QString& text) {
        const std::u16string edited = FromQString(text);
        if (edited != edit.Text()) guard([&] { edit.SetText(edited); });
    });
    bind(edit, widget, widget);
    return widget;
}

QTreeView* MainWindow::createPreviewList(ListView& list) {
    auto* view = new QTreeView(this);
    previewModel_ = new PreviewTableModel(list, view);
    view->setModel(previewModel_);
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSortingEnabled(false);
    view->setTextElideMode(Qt::ElideNone);
    view->header()->setSectionsClickable(false);
    view->header()->setSectionsMovable(false);
    view->header()->setStretchLastSection(false);
    // The selection is hidden while the list does not have the focus.
    QPalette palette = view->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Inactive, QPalette::Base));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Inactive, QPalette::Text));
    view->setPalette(palette);
    view->viewport()->installEventFilter(this);

    list.OnRowsChange = [this](const RowChange& change) {
        previewModel_->RowsChanged(change);
        if (change.countChanged) showSelection();
        fitColumns();
    };
    list.OnSelectionChange = [this] { showSelection(); };
    list.OnColumnsChange = [this] {
        previewModel_->ColumnsChanged();
        showSelection();
        fitColumns();
    };
    list.OnViewChange = [view, &list] { view->setEnabled(list.Enabled()); };
    // Selections the list makes by its own keys (the page keys, typing a name) go back to
    // the model; Up, Down, Home and End are the model's.
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, &list](const QModelIndex& current) {
                if (showingSelection_) return;
                showingSelection_ = true;
                guard([&] { list.SetItemIndex(current.isValid() ? current.row() : ListView::NoItem); });
                showingSelection_ = false;
            });
    bind(list, view, view);
    return view;
}

double MainWindow::computeScale() const {
    const QFontMetrics metrics(font());
    double scale = metrics.height() / DesignTextHeight;
    // The design's fonts are narrower than most: every caption must still fit its control.
    const auto fit = [&](std::u16string_view caption, int designWidth, int extra) {
        const int needed = metrics.horizontalAdvance(PlainCaption(caption)) + extra;
        scale = std::max(scale, needed / static_cast<double>(designWidth));
    };
    const int boxExtra = style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                         style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing) + 4;
    for (const Label* label : {&form_.StartfromLabel, &form_.IncrementbyLabel, &form_.PreviewLabel,
                               &form_.BaseLabel, &form_.ShiftLabel}) {
        fit(label->Caption(), label->Bounds().width, 2);
    }
    fit(AutoUpdatingOffCaption, form_.AutoupdatingLabel.Bounds().width, 2);
    fit(AutoUpdatingOnCaption, form_.AutoupdatingLabel.Bounds().width, 2);
    for (const CheckBox* box : {&form_.YearsCheckBox, &form_.MonthsCheckBox, &form_.DaysCheckBox,
                                &form_.HoursCheckBox, &form_.MinutesCheckBox, &form_.SecondsCheckBox,
                                &form_.cbCreation, &form_.cbLastWrite, &form_.cbLastAccess}) {
        fit(box->Caption(), box->Bounds().width, boxExtra);
    }
    return scale;
}

// Size and place

WindowSize MainWindow::BuiltSize() const {
    return {static_cast<int>(std::lround(TForm1::DesignClientSize.width * scale_)),
            static_cast<int>(std::lround(TForm1::DesignClientSize.height * scale_))};
}

void MainWindow::ApplySize(WindowSize minimum, WindowSize size) {
    setMinimumSize(minimum.width, minimum.height);
    resize(size.width, size.height);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        move(available.center() - QPoint(size.width / 2, size.height / 2));
    }
}

void MainWindow::layoutControls() {
    const WindowSize built = BuiltSize();
    const int dx = width() - built.width;
    const int dy = height() - built.height;
    for (const Binding& binding : bindings_) {
        const DesignBounds& design = binding.control->Bounds();
        const TAnchors anchors = binding.control->Anchors();
        int left = static_cast<int>(std::lround(design.left * scale_));
        int top = static_cast<int>(std::lround(design.top * scale_));
        int width = static_cast<int>(std::lround(design.width * scale_));
        int height = static_cast<int>(std::lround(design.height * scale_));
        // An edge named in the anchors keeps its distance to that window edge.
        if (anchors & akRight) {
            if (anchors & akLeft) width += dx; else left += dx;
        }
        if (anchors & akBottom) {
            if (anchors & akTop) height += dy; else top += dy;
        }
        binding.widget->setGeometry(left, top, width, height);
    }
}

void MainWindow::FocusWidget(Control& control) {
    for (const Binding& binding : bindings_) {
        if (binding.control == &control && binding.focusTarget != nullptr) {
            binding.focusTarget->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

QWidget* MainWindow::WidgetOf(const Control& control) const {
    for (const Binding& binding : bindings_) {
        if (binding.control == &control) return binding.widget;
    }
    return nullptr;
}

Control* MainWindow::controlOf(const QObject* widget) const {
    for (const Binding& binding : bindings_) {
        if (binding.focusTarget == widget || binding.widget == widget) return binding.control;
    }
    return nullptr;
}

// Showing the models

void MainWindow::showLabel(const Label& label, QLabel* widget) {
    widget->setText(LabelHtml(label.Caption()));
    widget->setAlignment((label.RightJustified() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    if (label.HandCursor()) widget->setCursor(Qt::PointingHandCursor);
    widget->setEnabled(label.Enabled());
}

void MainWindow::showCheckBox(const CheckBox& box, QCheckBox* widget) {
    widget->setText(ToQString(box.Caption()));
    // The ampersand still underlines; the window handles Alt+letter itself, so the
    // mnemonic shortcut Qt grabs for the text is given back.
    widget->setShortcut(QKeySequence());
    if (widget->isChecked() != box.Checked()) widget->setChecked(box.Checked());
    widget->setEnabled(box.Enabled());
    if (&box == &form_.cbCreation) {
        widget->setToolTip(box.Enabled() ? QString() : ToQString(NoCreationTimeTip));
    }
}

void MainWindow::showSpinEdit(const SpinEdit& spinEdit, SpinField* field) {
    QLineEdit* editor = field->editor();
    const QString text = ToQString(spinEdit.Text());
    if (editor->text() != text) editor->setText(text);
    const int start = static_cast<int>(spinEdit.SelStart());
    const int length = static_cast<int>(spinEdit.SelLength());
    if (length > 0) {
        if (editor->selectionStart() != start || editor->selectedText().size() != length) {
            editor->setSelection(start, length);
        }
    } else if (editor->hasSelectedText() || editor->cursorPosition() != start) {
        editor->deselect();
        editor->setCursorPosition(start);
    }
    field->setEnabled(spinEdit.Enabled());
}

void MainWindow::showButton(const Button& button, QPushButton* widget) {
    widget->setText(ToQString(button.Caption()));
    widget->setShortcut(QKeySequence());
    widget->setEnabled(button.Enabled());
}

void MainWindow::showComboBox(const ComboBox& comboBox, QComboBox* widget) {
    if (widget->currentIndex() != comboBox.ItemIndex()) widget->setCurrentIndex(comboBox.ItemIndex());
    widget->setEnabled(comboBox.Enabled());
}

void MainWindow::showEdit(const Edit& edit, QLineEdit* widget) {
    const QString text = ToQString(edit.Text());
    if (widget->text() != text) widget->setText(text);
    QPalette palette = widget->palette();
    const QColor base = edit.Invalid() ? ErrorColour : QApplication::palette(widget).color(QPalette::Base);
    if (palette.color(QPalette::Base) != base) {
        palette.setColor(QPalette::Base, base);
        widget->setPalette(palette);
    }
    widget->setEnabled(edit.Enabled());
}

void MainWindow::showSelection() {
    if (showingSelection_) return;
    showingSelection_ = true;
    QItemSelectionModel* selection = previewView_->selectionModel();
    const int row = form_.PreviewListView.ItemIndex();
    if (row == ListView::NoItem) {
        selection->clear();
    } else {
        const QModelIndex index = previewModel_->index(row, 0);
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        previewView_->scrollTo(index);
    }
    showingSelection_ = false;
}

void MainWindow::fitColumns() {
    // Qt measures the rows near the visible ones, so this stays quick for long lists.
    for (int column = 0; column < previewModel_->columnCount(); ++column) {
        previewView_->resizeColumnToContents(column);
    }
}

// Input

void MainWindow::syncSelectionFromEditor(SpinEdit& spinEdit) {
    const auto* field = static_cast<const SpinField*>(WidgetOf(spinEdit));
    const QLineEdit* editor = field->editor();
    if (editor->hasSelectedText()) {
        spinEdit.Select(static_cast<std::size_t>(editor->selectionStart()),
                        static_cast<std::size_t>(editor->selectedText().size()));
    } else {
        spinEdit.Select(static_cast<std::size_t>(editor->cursorPosition()), 0);
    }
}

bool MainWindow::handleKeyPress(Control* control, QKeyEvent& event) {
    const std::uint16_t key = VirtualKeyOf(event);
    const TShiftState shift = ShiftStateOf(event);
    const char16_t character = CharacterOf(event);
    const bool onList = control == &form_.PreviewListView;

    if (event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab) {
        const TShiftState tabShift = event.key() == Qt::Key_Backtab ? shift | ssShift : shift;
        guard([&] { keys_.KeyDown(keys::Tab, tabShift); });
        return true;
    }
    if (shift & ssAlt) {
        guard([&] {
            // The list sees every key going down, Alt combinations included.
            if (onList) keys_.KeyDown(key, shift);
            if (IsLetterOrDigit(event.key())) keys_.PressAccelerator(static_cast<char16_t>(event.key()));
        });
        return true;
    }
    if (onList) {
        guard([&] {
            keys_.KeyDown(key, shift);
            if (character != 0) keys_.KeyPress(character);
        });
        // The model moves the selection for these; the list's own handling takes the rest.
        return key == keys::Up || key == keys::Down || key == keys::Home || key == keys::End;
    }
    if (dynamic_cast<ComboBox*>(control) != nullptr || dynamic_cast<Edit*>(control) != nullptr) {
        // The window's key preview sees the character; the widget's own editing and
        // arrow keys do the rest and report through the model.
        if (character != 0) guard([&] { keys_.KeyPress(character); });
        return false;
    }
    if (auto* spinEdit = dynamic_cast<SpinEdit*>(control)) {
        syncSelectionFromEditor(*spinEdit);
        if (key == keys::Up || key == keys::Down) {
            guard([&] { keys_.KeyDown(key, shift); });
            return true;
        }
        // Caret keys and Delete are the editor's; it reports the text they leave.
        if (character == 0) return false;
        guard([&] { keys_.KeyPress(character); });
        // The clipboard keys go on to the editor; every other character the model has
        // taken into the text or refused.
        return !(character < 32 && character != 8 && character != 13);
    }
    if (control == nullptr) {
        // No control has the focus: the window's key preview still sees the character.
        if (character != 0) guard([&] { keys_.KeyPress(character); });
        return false;
    }
    // A check box or a button: space and the accelerator letters are the model's, and
    // Qt's own key handling of buttons (arrows moving the focus) stays out.
    if (character != 0 && !(character == u' ' && event.isAutoRepeat())) {
        guard([&] { keys_.KeyPress(character); });
    }
    return true;
}

bool MainWindow::handleListMouse(QEvent& event) {
    auto& mouse = static_cast<QMouseEvent&>(event);
    switch (event.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            if (mouse.button() != Qt::LeftButton) return false;
            const QModelIndex index = previewView_->indexAt(mouse.position().toPoint());
            const int row = index.isValid() ? index.row() : ListView::NoItem;
            guard([&] {
                form_.FocusControl(form_.PreviewListView, FocusCause::MouseClick);
                form_.PreviewListView.Click(row);
            });
            return true;
        }
        case QEvent::MouseButtonRelease:
            return mouse.button() == Qt::LeftButton;
        case QEvent::MouseMove:
            // No drag selection: a click selects one row, through the model.
            return (mouse.buttons() & Qt::LeftButton) != 0;
        default:
            return false;
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (previewView_ != nullptr && watched == previewView_->viewport()) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseMove: return handleListMouse(*event);
            default: return false;
        }
    }
    if (watched == WidgetOf(form_.AutoupdatingLabel)) {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            guard([&] { form_.AutoupdatingLabel.Click(); });
            return true;
        }
        return false;
    }
    Control* const control = watched == this ? nullptr : controlOf(watched);
    if (control == nullptr && watched != this) return false;
    // A key a control left unhandled travels up to the window; the control's own filter
    // has dealt with it already.
    if (watched == this && QApplication::focusWidget() != nullptr && QApplication::focusWidget() != this) {
        return false;
    }
    switch (event->type()) {
        case QEvent::FocusIn:
            if (control != nullptr) {
                const FocusCause cause = CauseOf(static_cast<QFocusEvent*>(event)->reason());
                guard([&] { form_.FocusControl(*control, cause); });
            }
            return false;
        case QEvent::ShortcutOverride:
            // A field claims Ctrl+Z for its own undo before the window's shortcuts are
            // asked; left unclaimed, the key runs the window's Undo command.
            if (isUndoKey(*static_cast<QKeyEvent*>(event))) {
                event->ignore();
                return true;
            }
            return false;
        case QEvent::KeyPress:
            return handleKeyPress(control, *static_cast<QKeyEvent*>(event));
        case QEvent::KeyRelease:
            // Space acts when it goes down (the model's toggle); Qt's click on release
            // would act a second time.
            return control != nullptr && (dynamic_cast<CheckBox*>(control) != nullptr ||
                                          dynamic_cast<Button*>(control) != nullptr);
        default:
            return false;
    }
}

// The window's own events

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_) return;
    shown_ = true;
    guard([&] { form_.FormShow(); });
    fitColumns();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutControls();
}

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange) guard([&] { form_.LocaleSettingsChanged(); });
}

}  // namespace kalvon
