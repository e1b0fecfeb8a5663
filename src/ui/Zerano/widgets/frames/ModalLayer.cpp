#include "ModalLayer.h"

#include "Translucency.h"
#include "src/ui/Zerano/widgets/Styling.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {

/// Whose pictures only the screen has: the video surfaces of the tiles, and the pages of the browser engine.
bool showsForeignPixels(const QWidget* widget) {
    return widget->objectName() == QLatin1String("wgt_Render") || widget->objectName() == QLatin1String("webView");
}

/// Only the screen has the video, but it may also still show a pop-up that has just closed, since nothing has yet
/// painted the window beneath it again. So the widgets paint all the rest themselves. A window that is not on the
/// screen yet is painted whole by its widgets.
QPixmap pictureOf(QWidget* window) {
    const bool onScreen = window->windowHandle() && window->windowHandle()->isExposed();
    if (!onScreen)
        return window->grab();

    QPixmap picture = window->screen()->grabWindow(window->winId());
    QRegion painted(window->rect());
    for (const QWidget* child : window->findChildren<QWidget*>()) {
        if (showsForeignPixels(child) && child->isVisible())
            painted -= QRect(child->mapTo(window, QPoint()), child->size());
    }
    QPainter painter(&picture);
    window->render(&painter, {}, painted);
    return picture;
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
    static quint64 shownSoFar = 0;
    m_shownOrder = ++shownSoFar;
    show();
    // A window manager need not give the keyboard to a tool window, and Escape would then go to the covered window.
    activateWindow();
}

void ModalLayer::coverParent() {
    if (const QWidget* parent = parentWidget())
        setGeometry(QRect(parent->mapToGlobal({0, 0}), parent->size()));
}

bool ModalLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && isVisible()) {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            coverParent();
        else if (event->type() == QEvent::WindowActivate && !isCoveredByALaterLayer()) {
            // So also when a window opened from the layer, such as a folder chooser, closes: the window manager
            // gives the keyboard back to the covered window, and Escape would then go there.
            raise();
            activateWindow();
        }
    }
    return false;
}

// Another layer shown over the same window since, such as an update offered while the settings are open, stays in
// front of this one and keeps the keyboard.
bool ModalLayer::isCoveredByALaterLayer() const {
    const auto layers = parentWidget()->findChildren<ModalLayer*>(QString(), Qt::FindDirectChildrenOnly);
    return std::any_of(layers.begin(), layers.end(), [this](const ModalLayer* layer) {
        return layer->isVisible() && layer->m_shownOrder > m_shownOrder;
    });
}

void ModalLayer::mouseReleaseEvent(QMouseEvent* event) {
    if (m_bCloseOnClickOutside && m_content && !m_content->geometry().contains(event->pos()))
        accept();
}

void ModalLayer::paintEvent(QPaintEvent*) {
    if (!m_backdrop.isNull())
        QPainter(this).drawPixmap(rect(), m_backdrop);
}
