#include "src/core/ZrPageLink/ZrPageLink.h"
#include "src/net/UserSession.h"
#include "src/ui/Zerano/core/ZrCore.h"
#include "src/ui/Zerano/core/ZrDataCore.h"
#include "src/ui/Zerano/shell/DownloadName.h"
#include "src/ui/Zerano/shell/PageShade.h"
#include "src/ui/Zerano/shell/Zerano.h"
#include "src/ui/Zerano/web/WgtPageFrame.h"
#include "src/ui/Zerano/widgets/dialogs/CommonUIProxy.h"

#include <QFileDialog>

void Zerano::setUpPageCalls() {
    const ZrPageLink* bridge = JsBridgeInst();
    connect(bridge, &ZrPageLink::signalFocusMainWnd, this, &QWidget::raise);
    connect(bridge, &ZrPageLink::signalShowNetworkNotConnectTip, this, &Zerano::slotShowNetworkNotConnectTip);
    connect(bridge, &ZrPageLink::signalDownLoadFile, this, &Zerano::slotDownLoadFile);
}

void Zerano::slotShowEventList() {
    if (!ZrCore::Instance()->CheckNetworkConnected())
        return;
    delete m_eventListPage;
    m_eventListPage = new WgtPageFrame(m_eventListShade);
    connect(m_eventListPage, &WgtPageFrame::signalClose, this, &Zerano::slotSubWidgetClose);

    const ZR_DEVICE_INFO device = ZrCore::Instance()->GetCurrentDeviceInfo();
    m_eventListPage->ShowEventListWidget(device.deviceId, device.basic().token,
                                         QString::fromStdString(GetDeviceName(device.deviceId)),
                                         QString::fromStdString(device.basic().shareId));
    m_eventListPage->show();
    showShade(m_eventListShade);
}

void Zerano::slotDownLoadFile(const QString& url, const QString& fileName) {
    const auto report = [this](bool succeeded) {
        if (succeeded)
            CommonUIProxy::Instance()->ShowSuccessTip(tr("Download success!"), this);
        else
            CommonUIProxy::Instance()->ShowErrorTip(tr("Download fail!"), this);
    };
    const QString name = DownloadName(url, fileName);
    if (name.isEmpty())
        return report(false);
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Select Path"));
    if (folder.isEmpty())
        return;
    const auto download = [url = url.toStdString(), target = QDir(folder).filePath(name).toStdString()] {
        return ZrDataCore::RequestDownLoadFile(url, target);
    };
    m_downloads.start(download, report);
}
