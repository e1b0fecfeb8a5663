#include "DlgVerifyInfo.h"

#include "src/common/ZrClientUtil/InterfaceTables.h"
#include "src/ui/Zerano/core/ZrCore.h"
#include "src/ui/Zerano/core/ZrDataCore.h"
#include "src/ui/Zerano/core/lan/MgrLanDevice.h"
#include "src/ui/Zerano/models/ModelLanPlay.h"
#include "src/ui/Zerano/widgets/GlobalObj.h"
#include "src/ui/Zerano/widgets/Styling.h"
#include "src/ui/Zerano/widgets/dialogs/CommonUIProxy.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRegExpValidator>

namespace {

constexpr int kWaitMs = 10'000;

} // namespace

DlgVerifyInfo::DlgVerifyInfo(QWidget* parent)
    : FormCard("DlgVerifyInfo", tr("Verify information"), {355, 292}, parent),
      m_userName(addField("lEdt_UserName", tr("User name"))), m_password(addPasswordField(tr("Password"))),
      m_reuse(MakeNamed<QCheckBox>("cbBox_Reuse", this)) {
    // A mail address. A plain name can be typed too, since it is the beginning of one.
    m_userName->setValidator(new QRegExpValidator(QRegExp(kUserNamePattern), this));
    m_reuse->setText(tr("Reuse to all devices in LAN"));
    addRow({}, m_reuse);
    addButtons("pBtn_Confirm", tr("Confirm"));
    connect(ZrCore::Instance(), &ZrCore::sginallUILanDeviceVerifyResult, this, &DlgVerifyInfo::slotVerifyInfoResult);
}

void DlgVerifyInfo::SetDeviceInfo(const LAN_PLAY_ITEM& camera) {
    m_ip = camera.ip;
    m_deviceId = camera.deviceId;
}

void DlgVerifyInfo::slotVerifyInfo() {
    const QString userName = m_userName->text();
    const QString password = m_password->text();
    if (userName.isEmpty())
        return showError(tr("User name is empty"));
    if (password.isEmpty())
        return showError(tr("Password is empty"));

    if (m_reuse->isChecked())
        ZrDataCore::Instance()->GetMgrLanDevice()->RequestVerifyAllLanDevice(m_deviceId, userName, password);
    m_awaited = ZrCore::Instance()->CheckAndAttachLanDevice(m_ip, userName, password, m_deviceId);
    CommonUIProxy::Instance()->ShowWaiting(tr("In verification,please wait"), kWaitMs, this);
}

void DlgVerifyInfo::slotVerifyInfoResult(ZrUInt32 result, const QString& deviceId, quint64 check) {
    // The answer to an earlier try, whose wait ran out, or to another form, may come only now.
    if (deviceId != m_deviceId || check != m_awaited)
        return;
    m_awaited = 0;
    CommonUIProxy::Instance()->CloseWaiting();
    if (result == 0)
        emit signalClose();
    else
        showError(GlobalObj::GetErrorText(static_cast<int>(result)));
}
