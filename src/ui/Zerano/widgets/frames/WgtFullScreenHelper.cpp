#include "WgtFullScreenHelper.h"

#include "adapters/window/XServer.h"
#include "src/ui/Zerano/widgets/Styling.h"

#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QX11Info>
#include <xcb/xcb.h>

namespace {

constexpr QSize kHintSize{234, 60};
constexpr double kHintOpacity = 0.4;
constexpr std::chrono::seconds kHintTime{5};
constexpr std::chrono::milliseconds kWithdrawLimit{1000};

} // namespace

WgtFullScreenHelper::WgtFullScreenHelper(QWidget* parent)
    : QWidget(parent), m_hint(MakeNamed<QLabel>("lab_FullScreenHint", this, kHintSize)) {
    // Unmanaged, so that it lies above the full-screen window and leaves it the keyboard.
    m_hint->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    m_hint->setWindowOpacity(kHintOpacity);
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setText(tr("Press Esc to exit"));
    m_hint->installEventFilter(this);

    m_hintTimer.setSingleShot(true);
    m_hintTimer.setInterval(kHintTime);
    connect(&m_hintTimer, &QTimer::timeout, m_hint, &QWidget::hide);
}

void WgtFullScreenHelper::EnterFullScreen() {
    if (m_fullScreen)
        return;
    m_fullScreen = true;
    m_savedFlags = windowFlags();
    m_savedGeometry = geometry();
    const QRect screenArea = screen()->geometry();
    setWindowFlags(Qt::Window);
    move(screenArea.topLeft());
    showFullScreen();
    activateWindow();
    setFocus(Qt::OtherFocusReason);

    m_hint->move(screenArea.center() - m_hint->rect().center());
    m_hint->show();
    m_hintTimer.start();
}

void WgtFullScreenHelper::ExitFullScreen() {
    if (!m_fullScreen)
        return;
    m_fullScreen = false;
    m_hintTimer.stop();
    m_hint->hide();
    setWindowState(windowState() & ~Qt::WindowFullScreen);
    // Becoming a child again moves the native window into the parent's. Until the window manager has let go of it,
    // it would take the window back out when it gets to the unmapping, leaving a window of its own.
    hide();
    if (QX11Info::isPlatformX11()) {
        xcb_flush(QX11Info::connection());
        zr::waitUntilWithdrawn(winId(), kWithdrawLimit);
    }
    setWindowFlags(m_savedFlags);
    setGeometry(m_savedGeometry);
    showNormal();
}

bool WgtFullScreenHelper::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_hint || event->type() != QEvent::KeyPress ||
        static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
        return false;
    ExitFullScreen();
    return true;
}

void WgtFullScreenHelper::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        ExitFullScreen();
}

void WgtFullScreenHelper::closeEvent(QCloseEvent* event) {
    // Closing the full-screen window must not leave a hole in the window that it came from.
    if (m_fullScreen && event->spontaneous()) {
        event->ignore();
        QTimer::singleShot(0, this, &WgtFullScreenHelper::ExitFullScreen);
    }
}
