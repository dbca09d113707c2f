#pragma once

#include <QWidget>
#include <vector>

#include "window/qt/dialog_keys.h"
#include "window/setdate.h"

class QAction;
class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace kalvon {

class PreviewTableModel;
class QtWindowServices;
class SpinField;

// The Qt view of TForm1: one widget per model control, placed by the design and its
// anchors, showing what the models hold and turning the user's input into model calls.
// All behaviour stays in TForm1.
class MainWindow final : public QWidget {
    Q_OBJECT

public:
    MainWindow(TForm1& form, QtWindowServices& services, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Design pixels (120 per inch, text 16 pixels high) to this screen's pixels.
    double Scale() const { return scale_; }
    // The client area the design gives at this scale.
    WindowSize BuiltSize() const;
    // The window keeps at least `minimum` and now takes `size`, centred on the screen.
    void ApplySize(WindowSize minimum, WindowSize size);
    // Gives the keyboard focus to the widget of `control`.
    void FocusWidget(Control& control);

    // The widget that shows `control` (for a spin edit the whole field); null for none.
    QWidget* WidgetOf(const Control& control) const;
    QTreeView* PreviewView() const { return previewView_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Binding {
        Control* control;
        QWidget* widget;       // placed by the design
        QWidget* focusTarget;  // takes the keyboard focus and the keys
    };

    void createControls();
    void createUndoAction();
    QLabel* createLabel(Label& label);
    QCheckBox* createCheckBox(CheckBox& box);
    SpinField* createSpinField(SpinEdit& spinEdit);
    QPushButton* createButton(Button& button);
    QComboBox* createComboBox(ComboBox& comboBox);
    QLineEdit* createEdit(Edit& edit);
    QTreeView* createPreviewList(ListView& list);
    void bind(Control& control, QWidget* widget, QWidget* focusTarget);
    double computeScale() const;
    void layoutControls();

    void showLabel(const Label& label, QLabel* widget);
    void showCheckBox(const CheckBox& box, QCheckBox* widget);
    void showSpinEdit(const SpinEdit& spinEdit, SpinField* field);
    void showButton(const Button& button, QPushButton* widget);
    void showComboBox(const ComboBox& comboBox, QComboBox* widget);
    void showEdit(const Edit& edit, QLineEdit* widget);
    void showSelection();
    void fitColumns();

    Control* controlOf(const QObject* widget) const;
    bool handleKeyPress(Control* control, QKeyEvent& event);
    bool isUndoKey(const QKeyEvent& event) const;
    bool handleListMouse(QEvent& event);
    void syncSelectionFromEditor(SpinEdit& spinEdit);

    // Runs view code that calls into the models; TForm1 reports its handlers' errors
    // itself, so this only catches what escapes the view (and must not cross Qt).
    template <typename Action>
    void guard(Action&& action);

    TForm1& form_;
    QtWindowServices& services_;
    DialogKeys keys_{form_};
    QAction* undoAction_ = nullptr;
    double scale_ = 1.0;
    std::vector<Binding> bindings_;
    QTreeView* previewView_ = nullptr;
    PreviewTableModel* previewModel_ = nullptr;
    bool shown_ = false;
    bool showingSelection_ = false;
};

}  // namespace kalvon
