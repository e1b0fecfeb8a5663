/*
 * Tells the user when the local database cannot be read or saved. Notices may come from worker
 * threads; their texts are queued to this object's thread and gathered in m_untold until the
 * window is visible. Both a new notice and the window's Show event call tellWhenShown(), which
 * shows the texts one box at a time.
 */
#include "LocalDataNotice.h"

#include "src/core/ZrLedger/ZrLedger.h"
#include "src/ui/Zerano/widgets/dialogs/CommonUIProxy.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

LocalDataNotice::LocalDataNotice(QWidget* window) : QObject(window), m_window(window) {
    window->installEventFilter(this);
    // The ledger's operations run on worker threads too; their notices come here in turn.
    DatabaseInstance()->SetNoticeListener([this](const LedgerNotice& notice) {
        // The text is made while the notice is at hand, and a copy of it travels with the queued
        // call.
        QMetaObject::invokeMethod(
            this, [this, text = textOf(notice)] { add(text); }, Qt::QueuedConnection);
    });
}

LocalDataNotice::~LocalDataNotice() {
    // The listener holds this object's pointer, so it must go before the object does.
    DatabaseInstance()->SetNoticeListener({});
}

QString LocalDataNotice::textOf(const LedgerNotice& notice) {
    const QString file = QString::fromStdString(notice.file);
    if (notice.kind == LedgerNotice::SetAside)
        return tr("The data saved on this computer could not be read. It has been set aside as %1; the remembered "
                  "sign-in, history, alarm messages and LAN passwords start anew.")
            .arg(file);
    if (notice.kind == LedgerNotice::InUse)
        return tr("Another program is using %1. Until it lets go, what this session saves there is lost, and the "
                  "remembered sign-in, history and passwords may not be read.")
            .arg(file);
    return tr("Data cannot be saved in %1. The history, alarm messages and passwords of this session will not be kept.")
        .arg(file);
}

bool LocalDataNotice::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && event->type() == QEvent::Show)
        tellWhenShown();
    // The event is watched and not consumed, so the window still gets it.
    return QObject::eventFilter(watched, event);
}

void LocalDataNotice::add(const QString& text) {
    m_untold.append(text);
    tellWhenShown();
}

void LocalDataNotice::tellWhenShown() {
    // m_telling is set from the moment the timer is started until the last box is answered, which
    // keeps a second series of boxes from starting over the first.
    if (m_untold.isEmpty() || m_telling || !m_window->isVisible())
        return;
    m_telling = true;
    // After the event at hand: the box runs a loop of its own until it is answered.
    QTimer::singleShot(0, this, [this] {
        // A notice that arrives while a box is open is appended and shown by this same loop.
        while (!m_untold.isEmpty())
            CommonUIProxy::Instance()->ShowMessageBox(ZrMessageBox::Warning, tr("Warn"), m_untold.takeFirst(), m_window,
                                                      false);
        m_telling = false;
    });
}
