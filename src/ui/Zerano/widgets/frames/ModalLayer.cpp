#include "ModalLayer.h"

#include "Translucency.h"
#include "src/ui/Zerano/widgets/Styling.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace {

/// Only the screen has the video; only the widget can paint a window that is not on the screen yet.
QPixmap pictureOf(QWidget* window) {
    const bool onScreen = window->windowHandle() && window->windowHandle()->isExposed();
    return onScreen ? window->screen()->grabWindow(window->winId()) : window->grab();
}

} // namespace

ModalLayer::ModalLayer(QWidget* parent, bool closeOnClickOutside)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint), m_bCloseOnClickOutside(closeOnClickOutside) {
    setAttribute(Qt::WA_TranslucentBackground, HasCompositor());
    if (parent)
        parent->installEventFilter(this);
}

void ModalLayer::setContent(QWidget* content) {
    m_content = content;
    auto* background = MakeNamed<QFrame>("fm_BackgroundBase", this);
    MakeLayout<QVBoxLayout>(background)->addWidget(content, 0, Qt::AlignCenter);
    MakeLayout<QVBoxLayout>(this)->addWidget(background);
    coverParent();
}

void ModalLayer::ShowOverParent() {
    QWidget* parent = parentWidget();
    if (parent && !isVisible() && !testAttribute(Qt::WA_TranslucentBackground))
        m_backdrop = pictureOf(parent);
    coverParent();
    show();
}

void ModalLayer::coverParent() {
    if (const QWidget* parent = parentWidget())
        setGeometry(QRect(parent->mapToGlobal({0, 0}), parent->size()));
}

bool ModalLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && isVisible()) {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            coverParent();
        else if (event->type() == QEvent::WindowActivate)
            raise();
    }
    return false;
}

void ModalLayer::mouseReleaseEvent(QMouseEvent* event) {
    if (m_bCloseOnClickOutside && m_content && !m_content->geometry().contains(event->pos()))
        accept();
}

void ModalLayer::paintEvent(QPaintEvent*) {
    if (!m_backdrop.isNull())
        QPainter(this).drawPixmap(rect(), m_backdrop);
}
