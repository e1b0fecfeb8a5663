#include "Playing.h"

#include "src/ui/Zerano/core/ZrCore.h"
#include "src/ui/Zerano/video/download/ProxyCheckDownloadStatus.h"
#include "src/ui/Zerano/widgets/Placement.h"
#include "src/ui/Zerano/widgets/dialogs/CommonUIProxy.h"

void Playing::openDevice(QString deviceId) {
    if (ProxyCheckDownloadStatus::CheckDownloadBeforeLeave())
        ZrCore::Instance()->AttachDeviceAsync(deviceId, false);
}

bool Playing::openDevices(const std::vector<QString>& deviceIds) {
    if (!ProxyCheckDownloadStatus::CheckDownloadBeforeLeave())
        return false;
    ZrCore::Instance()->AttachDeviceList(deviceIds);
    return true;
}

bool Playing::mayInterrupt(const QString& question) {
    if (ZrCore::Instance()->IsDevicePolling())
        return CommonUIProxy::Instance()->Confirm(tr("Warn"), question);
    return ProxyCheckDownloadStatus::CheckDownloadBeforeLeave();
}

bool Playing::mayStartTour() {
    return mayInterrupt(tr("Whether to stop the current Loop plan and start a new Loop plan?"));
}

void Playing::startTour(int intervalSeconds, const std::vector<QString>& deviceIds) {
    if (deviceIds.empty())
        return;
    ZrCore* core = ZrCore::Instance();
    if (core->IsDevicePolling())
        core->StartNewDevicePoll(intervalSeconds, deviceIds, false);
    else
        core->StartDevicePoll(intervalSeconds, deviceIds, false);
}

bool Playing::stopTour(const QString& question) {
    if (!ZrCore::Instance()->IsDevicePolling())
        return true;
    if (!CommonUIProxy::Instance()->Confirm(tr("Warn"), question))
        return false;
    ZrCore::Instance()->StopDevicePoll();
    return true;
}

void Playing::warn(const QString& text) {
    CommonUIProxy::Instance()->ShowMessageBox(ZrMessageBox::Warning, tr("Warn"), text, g_pMainWindow, true);
}
