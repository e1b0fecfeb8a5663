/*
 * Builds the labels and buttons of the video screens with shared defaults, places pop-ups, and
 * paints the placeholder for pictures.
 */
#include "Controls.h"

#include "src/ui/Zerano/widgets/SharedPictures.h"
#include "src/ui/Zerano/widgets/Styling.h"

#include <QBoxLayout>
#include <QPainter>

QLabel* AddLabel(QBoxLayout* layout, const char* name, const QString& text, QSize fixedSize) {
    auto* label = MakeNamed<QLabel>(name, nullptr, fixedSize);
    // Plain text keeps a name with markup characters from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    layout->addWidget(label);
    return label;
}

QPushButton* AddIconButton(QBoxLayout* layout, const char* name, QSize size, const QString& toolTip) {
    auto* button = MakeNamed<QPushButton>(name, nullptr, size);
    button->setToolTip(toolTip);
    button->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(button);
    return button;
}

QPushButton* AddTextButton(QBoxLayout* layout, const char* name, QSize size, const QString& text) {
    QPushButton* button = AddIconButton(layout, name, {});
    button->setText(text);
    button->setFixedHeight(size.height());
    button->setMinimumWidth(size.width());
    // The fixed policy holds the button at its size hint: a long text widens it past the minimum,
    // but spare room in the layout does not.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

void ShowAbove(QWidget* popup, const QWidget* button, int gap) {
    // For a pop-up 200 by 100 over a button 40 wide with a gap of 31, the offset is -80, -131. The
    // pop-up needs its final size before this call.
    popup->move(button->mapToGlobal({-(popup->width() - button->width()) / 2, -popup->height() - gap}));
    popup->show();
}

void PaintPicturePlaceholder(QPainter& painter, const QRect& area, int cornerRadius) {
    constexpr QRgb kBackground = 0xEDEDED;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(kBackground));
    painter.drawRoundedRect(area, cornerRadius, cornerRadius);
    const QPixmap logo = *g_pixLogTp;
    painter.drawPixmap(area.center() - logo.rect().center(), logo);
}
