/*
 * Places a pop-up frame beside its field and decides, as the focus moves, whether to hide the
 * frame or take the focus back. The frame filters its own events as well as those of its children,
 * so `eventFilter()` sees a loss of focus before `focusOutEvent()` does. `m_mayTakeFocus` carries
 * the state between focus events: it is cleared while a watched child holds the focus.
 */
#include "BackPaintWidget.h"

#include "Translucency.h"

#include <QFocusEvent>
#include <QScreen>

namespace {

// Where the panel's outline lies in its border image.
constexpr int kShadowWidth = 6;
constexpr int kCornerRadius = 2;

} // namespace

BackPaintWidget::BackPaintWidget(QWidget* parent, bool keepOpenOnFocusLoss)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
      m_keepOpenOnFocusLoss(keepOpenOnFocusLoss) {
    setAttribute(Qt::WA_StyledBackground);
    // The click on the field that closes the frame must not open it again.
    setAttribute(Qt::WA_NoMouseReplay);
    MakeTranslucent(this, kCornerRadius, kShadowWidth);
    installEventFilter(this);
}

void BackPaintWidget::AddWatchedWidget(QObject* child) {
    child->installEventFilter(this);
    m_watched.push_back(child);
}

void BackPaintWidget::ShowAt(QWidget* field, int pickerHeight) {
    // Starting `kBorder` to the left lines the content inside the layout's margin up with the
    // field's left side.
    QPoint corner = field->mapToGlobal({-kBorder, field->height()});
    // `bottom()` is the last row inside the screen, hence the 1. With a field 30 high at y 900, a
    // picker of 200 and a screen ending at 1080, 930 + 200 does not fit, so y becomes 930 - 230 =
    // 700.
    if (corner.y() + pickerHeight > field->screen()->availableGeometry().bottom() + 1)
        corner.ry() -= field->height() + pickerHeight;
    move(corner);
    show();
}

bool BackPaintWidget::isUnderPointer() const {
    return rect().contains(mapFromGlobal(QCursor::pos()));
}

bool BackPaintWidget::eventFilter(QObject* watched, QEvent* event) {
    const bool mayHoldFocus = std::ranges::find(m_watched, watched) != m_watched.end();
    switch (event->type()) {
    case QEvent::FocusOut:
        // Focus that passes between the frame and its children has not left.
        if (!isUnderPointer() && !isActiveWindow())
            hide();
        // Only a watched child's loss raises the flag; a loss by another widget leaves it as it
        // was.
        m_mayTakeFocus |= mayHoldFocus;
        break;
    case QEvent::FocusIn:
        if (mayHoldFocus)
            m_mayTakeFocus = false;
        else if (m_mayTakeFocus)
            setFocus(Qt::OtherFocusReason);
        break;
    case QEvent::MouseButtonPress:
        if (!mayHoldFocus)
            setFocus(Qt::OtherFocusReason);
        break;
    default: break;
    }
    // The events still reach their widgets; the filter only reacts to them.
    return false;
}

void BackPaintWidget::focusOutEvent(QFocusEvent* event) {
    // Focus that went to a widget inside the frame is no reason to act.
    if (!m_keepOpenOnFocusLoss && isVisible() && !isAncestorOf(focusWidget())) {
        if (isUnderPointer())
            setFocus(Qt::OtherFocusReason);
        else
            hide();
    }
    QWidget::focusOutEvent(event);
}

void BackPaintWidget::showEvent(QShowEvent* event) {
    setFocus(Qt::OtherFocusReason);
    QWidget::showEvent(event);
}
