#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace kalvon {

// A one-line number field with an up and a down arrow at its right end. It only shows:
// the text, its rules and the focus belong to the SpinEdit model the window binds it to.
class SpinField final : public QWidget {
    Q_OBJECT

public:
    explicit SpinField(QWidget* parent = nullptr);

    QLineEdit* editor() const { return editor_; }
    QToolButton* upButton() const { return upButton_; }
    QToolButton* downButton() const { return downButton_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* createArrowButton(Qt::ArrowType arrow);

    QLineEdit* editor_;
    QToolButton* upButton_;
    QToolButton* downButton_;
};

}  // namespace kalvon
