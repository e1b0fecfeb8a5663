#include "WgtZrMessage.h"

#include "AlarmMsgViewDelegate.h"
#include "WgtAlarmMsg.h"
#include "src/ui/Zerano/widgets/Styling.h"

#include <QBoxLayout>
#include <QTabWidget>

WgtZrMessage::WgtZrMessage(QWidget* parent) : QFrame(parent), m_alarms(new WgtAlarmMsg(this)) {
    setObjectName("WgtZrMessage");
    auto* card = MakeNamed<QFrame>("frame", this);
    auto* tabs = MakeNamed<QTabWidget>("tabWidget", card);
    tabs->addTab(m_alarms, tr("Alarm Message"));
    MakeLayout<QVBoxLayout>(card, QMargins() + 4)->addWidget(tabs);
    MakeLayout<QVBoxLayout>(this, QMargins() + 16)->addWidget(card);

    // Queued, so that no modal window runs inside the list's mouse handler.
    connect(m_alarms->cards(), &AlarmMsgViewDelegate::signalPlayBackVideo, this, &WgtZrMessage::signalPlayBackVideo,
            Qt::QueuedConnection);
    connect(m_alarms->cards(), &AlarmMsgViewDelegate::signalPlayBackVideoNoService, this,
            &WgtZrMessage::signalShowNoServiceWnd, Qt::QueuedConnection);
}

void WgtZrMessage::RefreshAlarmMsg() {
    m_alarms->on_pBtnSearch_clicked();
}
