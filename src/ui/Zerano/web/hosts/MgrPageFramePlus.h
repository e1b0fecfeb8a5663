#pragma once

#include "MgrPageFrame.h"
#include "src/core/ZrSettingsHub/HostConfig.h"

#include <optional>

class PageUrl;

/// Opens the pages that cover the whole main window and, when one closes itself, has the data hub reload what it may
/// have changed. Each operation waits as `LoadUrl` does.
class MgrPageFramePlus : public MgrPageFrame {
    Q_OBJECT

public:
    explicit MgrPageFramePlus(QWidget* mainWindow);

    void ShowOrgManager();
    void ShowChangePassword();
    void ShowAddDevicePool();
    void ShowEditDevicePool(const std::string& id);
    /// `username` is what the user signed in with, `name` what the service calls them.
    void ShowFeedback(const std::string& username, const std::string& name);
    void ShowConfCoordinates(const QString& id, const QString& name, int type, const QString& lon, const QString& lat);

private:
    /// Notes the page as the open one, and begins its address.
    PageUrl beginPage(zr::_H5URL_TYPE_E type);
    void reloadChangedData();

    std::optional<zr::_H5URL_TYPE_E> m_pageType;
};
