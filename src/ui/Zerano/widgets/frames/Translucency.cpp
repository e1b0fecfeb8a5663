/*
 * Gives a top-level window rounded corners or a shadow, in one of two ways chosen once, when the
 * function is called. With a compositor the window gets a see-through background and Qt draws the
 * shadow. Without one, a `WindowCutter` watches the window and the shaped widget through event
 * filters, renews the window's mask whenever the shaped widget moves or resizes, and paints an
 * outline in place of the shadow.
 */
#include "Translucency.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QWidget>
#include <QX11Info>
#include <cmath>

namespace {

constexpr int kPanelRadius = 4;
constexpr QRgb kOutlineColour = 0xC8CED6;

/// Keeps an opaque window cut to a rounded rectangle around `shaped`: the window itself, or its content.
class WindowCutter : public QObject {
public:
    // The window owns the cutter. When both widgets are the same, Qt keeps just one entry for the
    // filter, so events do not arrive twice.
    WindowCutter(QWidget* window, QWidget* shaped, int radius, int inset)
        : QObject(window), m_window(window), m_shaped(shaped), m_radius(radius), m_inset(inset) {
        window->installEventFilter(this);
        shaped->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (watched == m_shaped && (type == QEvent::Resize || type == QEvent::Move))
            cut();
        else if (watched == m_window && m_shaped != m_window && type == QEvent::Paint)
            paintOutline();
        return false;
    }

private:
    QRect outline() const {
        const QRect area = m_shaped == m_window ? m_window->rect() : m_shaped->geometry();
        return area.adjusted(m_inset, m_inset, -m_inset, -m_inset);
    }

    void cut() {
        // Only the pixels that the shape covers whole: the others would show the window's plain background.
        QRegion shape;
        // Joins rectangles that get narrower as they get taller. A radius of 4 gives indents of 4,
        // 2, 1, 1 and 0 for rows 0 to 4.
        for (int row = 0; row <= m_radius; ++row) {
            const int indent = m_radius - static_cast<int>(std::sqrt(row * (2 * m_radius - row)));
            shape += outline().adjusted(indent, row, -indent, -row);
        }
        m_window->setMask(shape);
    }

    void paintOutline() {
        QPainter painter(m_window);
        painter.fillRect(m_window->rect(), kOutlineColour);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(m_shaped->geometry(), m_radius, m_radius);
    }

    QWidget* m_window;
    QWidget* m_shaped;
    int m_radius;
    int m_inset;
};

} // namespace

bool HasCompositor() {
    return !QX11Info::isPlatformX11() || QX11Info::isCompositingManagerRunning();
}

void MakeTranslucent(QWidget* window, int cornerRadius, int margin) {
    if (HasCompositor())
        window->setAttribute(Qt::WA_TranslucentBackground);
    else
        new WindowCutter(window, window, cornerRadius, margin);
}

void FloatWithShadow(QWidget* window, QWidget* content, int blurRadius) {
    if (!HasCompositor()) {
        // The inset of -1 widens the mask by a pixel past the content, and that rim shows the
        // outline colour.
        new WindowCutter(window, content, kPanelRadius, -1);
        return;
    }
    window->setAttribute(Qt::WA_TranslucentBackground);
    auto* shadow = new QGraphicsDropShadowEffect(window);
    shadow->setOffset(0, 0);
    shadow->setColor(Qt::lightGray);
    shadow->setBlurRadius(blurRadius);
    content->setGraphicsEffect(shadow);
}
