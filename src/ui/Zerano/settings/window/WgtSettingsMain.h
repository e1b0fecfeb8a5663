#pragma once

#include "src/ui/Zerano/devices/ZrTypes.h"

#include <QFrame>

class QStackedWidget;
class WgtBaseSetting;
class WgtButtonSwitch;
class WgtPassengerFlowSetting;
class WgtSensitivitySetting;
class WgtStorageSetting;
namespace zr {
struct DEVICE_CURRENT_SETTING_NEEDED;
}

/// The window in which the user changes one camera's settings, one page per tab. It reads the camera's settings
/// through the settings manager, hands them to its pages, reports the failures that concern the whole window, and
/// closes when the camera is deleted.
///
/// The main window makes one, on its shade, for the life of the program; it opens a camera with ResetPages() and then
/// ShowSettings(). Closing hides it. GUI thread only.
class WgtSettingsMain : public QFrame {
    Q_OBJECT

public:
    /// Starts hidden.
    explicit WgtSettingsMain(QWidget* shade);

    /// Back to the first tab and its display mode, and visible.
    void ResetPages();
    /// Opens the camera and waits, in a modal loop, until its settings have come or a time-out has passed.
    void ShowSettings(const std::string& deviceId, const std::string& channelNo, const std::string& token);
    void CloseSetting();

signals:
    void signalShowShade(bool show);

public slots:
    void slotFinishGetDeviceCurrentSettings(ZrStatus status, const zr::DEVICE_CURRENT_SETTING_NEEDED& settings);

private:
    QWidget* buildTitle();
    void connectManager();
    void waitForSettings();
    void slotFinishChangeSetting(ZrStatus status);
    void slotPassengerFlowSettingResult(ZrStatus status);
    void slotDeviceDelete();

    QStackedWidget* m_pages;
    WgtButtonSwitch* m_tabs;
    WgtBaseSetting* m_base;
    WgtSensitivitySetting* m_sensitivity;
    WgtStorageSetting* m_storage;
    WgtPassengerFlowSetting* m_passengerFlow;
};
