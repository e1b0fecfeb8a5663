#include "MgrPageFramePlus.h"

#include "src/common/ZrClientUtil/Utility.h"
#include "src/ui/Zerano/core/ZrDataCore.h"
#include "src/ui/Zerano/web/PageUrl.h"
#include "src/ui/Zerano/web/PageView.h"

#include <QSysInfo>

MgrPageFramePlus::MgrPageFramePlus(QWidget* mainWindow) : MgrPageFrame(mainWindow, PageWindowKind::Floating) {
    connect(view(), &PageView::signalCloseWidget, this, &MgrPageFramePlus::reloadChangedData);
}

PageUrl MgrPageFramePlus::beginPage(zr::_H5URL_TYPE_E type) {
    m_pageType = type;
    return PageUrl(type).addVersionAndTime();
}

void MgrPageFramePlus::ShowOrgManager() {
    LoadUrl(beginPage(zr::H5URL_TYPE_STORE_MANAGE).toString());
}

void MgrPageFramePlus::ShowChangePassword() {
    LoadUrl(beginPage(zr::H5URL_TYPE_UPDATE_USER_PASSWORD).toString());
}

void MgrPageFramePlus::ShowAddDevicePool() {
    LoadUrl(beginPage(zr::H5URL_TYPE_DEVICE_POLL_ADD).toString());
}

void MgrPageFramePlus::ShowEditDevicePool(const std::string& id) {
    LoadUrl(beginPage(zr::H5URL_TYPE_DEVICE_POLL_EDIT).add("id", id).toString());
}

void MgrPageFramePlus::ShowFeedback(const std::string& username, const std::string& name) {
#ifdef Q_OS_WIN
    const std::string system = "windows";
#else
    // "linux" here: a report must name the system that it came from.
    const std::string system = QSysInfo::kernelType().toStdString();
#endif
    PageUrl url(zr::H5URL_TYPE_FEEDBACK);
    url.add("clientType", "pc")
        .add("clientVersion", zr::kClientVersion)
        .add("systemType", system)
        .add("systemVersion", ZrDataCore::GetWindowsVersion())
        .add("username", username)
        .add("name", name)
        .endForm()
        .addTime();
    LoadUrl(url.toString());
}

void MgrPageFramePlus::ShowConfCoordinates(const QString& id, const QString& name, int type, const QString& lon,
                                           const QString& lat) {
    PageUrl url = beginPage(zr::H5URL_TYPE_COORDINATE);
    url.add("id", id).add("type", std::to_string(type)).add("name", name).add("lon", lon).add("lat", lat).endForm();
    LoadUrl(url.toString());
}

void MgrPageFramePlus::reloadChangedData() {
    if (m_pageType == zr::H5URL_TYPE_STORE_MANAGE)
        ZrDataCore::Instance()->updateOrganizationTree();
    else if (m_pageType == zr::H5URL_TYPE_DEVICE_POLL_ADD || m_pageType == zr::H5URL_TYPE_DEVICE_POLL_EDIT)
        ZrDataCore::Instance()->UpdatePoolDeviceTree();
}
