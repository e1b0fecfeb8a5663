/*
 * Turns a line edit into a picker field: a left press on the field or a click on its button ends
 * in `ShowPopup`, which sizes and shows the frame. Subclasses must call `setPicker` before that
 * can happen, since `m_picker` is null until then and `ShowPopup` reads its height.
 */
#include "PopupLineEdit.h"

#include "src/ui/Zerano/widgets/Styling.h"
#include "src/ui/Zerano/widgets/frames/BackPaintWidget.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>

PopupLineEdit::PopupLineEdit(const QString& buttonImage, bool keepOpenOnFocusLoss, QWidget* parent)
    : QLineEdit(parent), m_frame(new BackPaintWidget(this, keepOpenOnFocusLoss)),
      m_button(MakeNamed<QPushButton>("pBtn_Drop", this, {14, 14})) {
    setReadOnly(true);
    setContextMenuPolicy(Qt::NoContextMenu);
    m_frame->setCursor(Qt::ArrowCursor);

    m_button->setIcon(QIcon(buttonImage));
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setFocusPolicy(Qt::NoFocus);
    MakeLayout<QHBoxLayout>(this, {1, 1, 8, 1})->addWidget(m_button, 0, Qt::AlignRight);
    // The call is virtual even through this pointer, so an override also serves the button.
    connect(m_button, &QPushButton::clicked, this, &PopupLineEdit::ShowPopup);
}

void PopupLineEdit::setPicker(QWidget* picker) {
    m_picker = picker;
    MakeLayout<QHBoxLayout>(m_frame, QMargins() + BackPaintWidget::kBorder)->addWidget(picker);
}

void PopupLineEdit::ShowPopup() {
    // The picker's size may have changed since the last opening.
    m_frame->resize(m_frame->sizeHint());
    m_frame->ShowAt(this, m_picker->height());
}

void PopupLineEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        ShowPopup();
}
