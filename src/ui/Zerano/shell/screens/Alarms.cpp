#include "src/ui/Zerano/alarms/WgtAlarmTip.h"
#include "src/ui/Zerano/alarms/WgtZrMessage.h"
#include "src/ui/Zerano/core/ZrDataCore.h"
#include "src/ui/Zerano/shell/ContentRow.h"
#include "src/ui/Zerano/shell/Zerano.h"

void Zerano::setUpAlarms() {
    auto* page = new WgtZrMessage(this);
    m_content->AddPane(ContentRow::Messages, page);
    connect(page, &WgtZrMessage::signalPlayBackVideo, this, &Zerano::slotEventListPlay);
    connect(page, &WgtZrMessage::signalShowNoServiceWnd, this, &Zerano::slotShowNoServiceWnd);
    connect(this, &Zerano::signalMenuChanged, page, [page](int menu) {
        if (menu == kMenuMessages)
            page->RefreshAlarmMsg();
    });
    connect(ZrDataCore::Instance(), &ZrDataCore::signalAlarmMessage, this, &Zerano::slotShowAlarmMsgTip);
}

void Zerano::slotShowAlarmMsgTip(const std::shared_ptr<_StruAlarmMsgInfo>& alarm, bool withService) {
    ZrDataCore::Instance()->ReceiveAlarm();
    auto* tip = new WgtAlarmTip;
    tip->setAttribute(Qt::WA_DeleteOnClose);
    connect(tip, &WgtAlarmTip::signalPlayEventVideo, this, &Zerano::slotEventListPlayWithoutSpeed,
            Qt::QueuedConnection);
    connect(tip, &WgtAlarmTip::signalShowNoServiceWnd, this, &Zerano::slotShowNoServiceWnd, Qt::QueuedConnection);
    connect(this, &Zerano::signalLogout, tip, &QWidget::close);
    connect(this, &QObject::destroyed, tip, [tip] { delete tip; });

    const QString kind = alarm->alarm_type == 1 ? tr("Motion,") : tr("Sound,");
    tip->SetDeviceName('"' + QString::fromStdString(alarm->device_name) + '"' + tr("Detected") + kind +
                       tr("Please click to see!"));
    tip->SetTimeText(QString::fromStdString(alarm->start_datetime));
    tip->SetServiceFlag(withService);
    tip->SetAlarmType(alarm->alarm_type);
    alarm->hasService = withService;
    tip->SetAlarmInfo(*alarm);
    tip->ShowAnimated();
}
