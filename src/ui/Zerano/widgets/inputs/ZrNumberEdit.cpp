/*
 * Keeps the number in `m_value` and shows it as text; buttons and wheel go through `SetValue`, and
 * `signalValueChanged` is raised by the change of the text. Setting the number that is already
 * shown therefore signals nothing.
 */
#include "ZrNumberEdit.h"

#include "src/ui/Zerano/widgets/Styling.h"

#include <QPushButton>
#include <QWheelEvent>

namespace {

constexpr QSize kButtonSize{16, 12};
constexpr int kButtonInset = 10;

} // namespace

ZrNumberEdit::ZrNumberEdit(QWidget* parent)
    : QLineEdit("0", parent), m_increase(makeStepButton("pBtn_Increase", 1)),
      m_decrease(makeStepButton("pBtn_Decrease", -1)) {
    setReadOnly(true);
    connect(this, &QLineEdit::textChanged, this,
            [this](const QString& text) { emit signalValueChanged(text.toInt()); });
}

QPushButton* ZrNumberEdit::makeStepButton(const char* name, int step) {
    auto* button = MakeNamed<QPushButton>(name, this, kButtonSize);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QPushButton::clicked, this, [this, step] {
        // A value set outside the range can only be stepped back towards it: at 12 in a range of 0
        // to 10, only the decrease button works.
        if (step > 0 ? m_value < m_maximum : m_value > m_minimum)
            SetValue(m_value + step);
    });
    return button;
}

void ZrNumberEdit::SetRange(int maximum, int minimum) {
    m_maximum = maximum;
    m_minimum = minimum;
}

void ZrNumberEdit::SetValue(int value) {
    // Set first, because `setText` runs the listeners before it returns.
    m_value = value;
    setText(QString::number(value));
}

void ZrNumberEdit::wheelEvent(QWheelEvent* event) {
    // One notch is 120 units, so a delta of 240 adds 2.
    const int stepped = m_value + event->angleDelta().y() / QWheelEvent::DefaultDeltasPerStep;
    SetValue(std::max(std::min(stepped, m_maximum), m_minimum));
}

void ZrNumberEdit::resizeEvent(QResizeEvent*) {
    const int left = width() - kButtonSize.width() - kButtonInset;
    m_increase->move(left, height() / 2 - kButtonSize.height());
    m_decrease->move(left, height() / 2);
}
