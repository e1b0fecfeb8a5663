#include "WgtFullScreenHelper.h"

#include "src/ui/Zerano/widgets/Styling.h"

#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

namespace {

constexpr QSize kHintSize{234, 60};
constexpr double kHintOpacity = 0.4;
constexpr std::chrono::seconds kHintTime{5};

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
    if (isFullScreen())
        return;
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
    if (!isFullScreen())
        return;
    m_hintTimer.stop();
    m_hint->hide();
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
    if (isFullScreen() && event->spontaneous()) {
        event->ignore();
        QTimer::singleShot(0, this, &WgtFullScreenHelper::ExitFullScreen);
    }
}
