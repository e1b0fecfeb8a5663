#include "ZrDlgWaiting.h"

#include "src/ui/Zerano/widgets/Placement.h"
#include "src/ui/Zerano/widgets/Styling.h"
#include "src/ui/Zerano/widgets/frames/Translucency.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>

namespace {

constexpr QSize kSmallestSize{160, 132};
constexpr int kWidthBesideText = 40;

} // namespace

ZrDlgWaiting::ZrDlgWaiting(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint), m_movie(":/UICommon/Assert/Image/ico_loading_black.gif") {
    setObjectName("ZrDlgWaiting");
    MakeTranslucent(this);

    auto* background = MakeNamed<QFrame>("fm_Background", this);
    auto* spinner = MakeNamed<QLabel>("lab_Movie", background, {48, 48});
    spinner->setMovie(&m_movie);
    m_action = MakeNamed<QLabel>("lab_Action", background);

    auto* column = MakeLayout<QVBoxLayout>(background, QMargins() + 11, 10);
    column->addStretch();
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    column->addWidget(m_action, 0, Qt::AlignHCenter);
    column->addStretch();
    MakeLayout<QVBoxLayout>(this)->addWidget(background);
    SetText(tr("Loading..."));

    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ZrDlgWaiting::slotTimeout);
}

ZrDlgWaiting::ZrDlgWaiting(const QString& text, int timeoutMs, QWidget* centerOn) : ZrDlgWaiting(nullptr) {
    SetText(text, timeoutMs);
    MoveWidgetToCenter(this, centerOn);
}

void ZrDlgWaiting::SetText(const QString& text) {
    m_action->setText(text);
    m_action->ensurePolished();
    setFixedSize(kSmallestSize.expandedTo({m_action->fontMetrics().horizontalAdvance(text) + kWidthBesideText, 0}));
}

void ZrDlgWaiting::SetText(const QString& text, int timeoutMs) {
    SetText(text);
    m_timer.setInterval(timeoutMs);
}

void ZrDlgWaiting::StartWaiting() {
    m_timer.start();
    m_movie.start();
    KeepAboveActiveWindow(this);
    exec();
}

void ZrDlgWaiting::StopWaiting() {
    m_movie.stop();
    m_timer.stop();
    reject();
}

void ZrDlgWaiting::slotTimeout() {
    m_movie.stop();
    emit signalTimeout();
    accept();
}

void ZrDlgWaiting::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape && event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        QDialog::keyPressEvent(event);
}
