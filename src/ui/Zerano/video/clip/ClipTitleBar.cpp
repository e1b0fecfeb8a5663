/*
 * Shows a clip window's icon, name and buttons, and lets the user drag the whole window by the
 * bar. A left press stores the grip, moves place the window from it until the release clears it,
 * and a double click is only passed on as a signal.
 */
#include "ClipTitleBar.h"

#include "src/ui/Zerano/video/Controls.h"
#include "src/ui/Zerano/widgets/Styling.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QScreen>

ClipTitleBar::ClipTitleBar(QWidget* parent) : QFrame(parent), m_row(MakeLayout<QHBoxLayout>(this, {16, 0, 16, 0}, 12)) {
    setObjectName("wgtTitle");
    setFixedHeight(56);
    m_icon = AddLabel(m_row, "labTypeIcon", {}, {24, 24});
    m_title = AddLabel(m_row, "labDeviceName");
}

void ClipTitleBar::setTitle(const QString& title) {
    m_title->setText(title);
    window()->setWindowTitle(title);
}

void ClipTitleBar::setEventType(int type) {
    SetStyleProperty(m_icon, "eventType", type);
}

QPushButton* ClipTitleBar::addButton(const char* name) {
    return AddIconButton(m_row, name, {24, 24});
}

void ClipTitleBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_grip = event->globalPos() - window()->pos();
}

void ClipTitleBar::mouseMoveEvent(QMouseEvent* event) {
    if (!m_grip)
        return;
    // Limits where the window's top left corner may go; a move beyond that is dropped, not
    // clamped. With a desktop starting at 0, a window 974 wide may go left to x = -774, so its
    // last 200 pixels stay in reach.
    const QRect allowedCorners = screen()->virtualGeometry().adjusted(200 - window()->width(), -50, -100, -100);
    if (const QPoint corner = event->globalPos() - *m_grip; allowedCorners.contains(corner))
        window()->move(corner);
}

void ClipTitleBar::mouseReleaseEvent(QMouseEvent*) {
    m_grip.reset();
}

void ClipTitleBar::mouseDoubleClickEvent(QMouseEvent*) {
    emit doubleClicked();
}
