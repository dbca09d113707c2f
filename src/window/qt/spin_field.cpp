#include "spin_field.h"

#include <QLineEdit>
#include <QResizeEvent>
#include <QToolButton>
#include <algorithm>

namespace kalvon {
namespace {

// A held arrow steps again after this long, then at every interval, as the original
// control does.
constexpr int ArrowRepeatDelayMs = 400;
constexpr int ArrowRepeatIntervalMs = 100;

}  // namespace

SpinField::SpinField(QWidget* parent)
    : QWidget(parent),
      editor_(new QLineEdit(this)),
      upButton_(createArrowButton(Qt::UpArrow)),
      downButton_(createArrowButton(Qt::DownArrow)) {
    setFocusProxy(editor_);
}

QToolButton* SpinField::createArrowButton(Qt::ArrowType arrow) {
    auto* button = new QToolButton(this);
    button->setArrowType(arrow);
    // The model decides whether an arrow click moves the focus into the field.
    button->setFocusPolicy(Qt::NoFocus);
    // clicked() comes on release over the arrow, and while held after the delay at every
    // interval.
    button->setAutoRepeat(true);
    button->setAutoRepeatDelay(ArrowRepeatDelayMs);
    button->setAutoRepeatInterval(ArrowRepeatIntervalMs);
    return button;
}

void SpinField::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int h = height();
    const int arrowWidth = std::max(12, h * 3 / 5);
    const int upHeight = h / 2;
    editor_->setGeometry(0, 0, width() - arrowWidth, h);
    upButton_->setGeometry(width() - arrowWidth, 0, arrowWidth, upHeight);
    downButton_->setGeometry(width() - arrowWidth, upHeight, arrowWidth, h - upHeight);
}

}  // namespace kalvon
