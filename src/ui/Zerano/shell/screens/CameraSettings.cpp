#include "src/ui/Zerano/settings/window/WgtSettingsMain.h"
#include "src/ui/Zerano/shell/PageShade.h"
#include "src/ui/Zerano/shell/Zerano.h"
#include "src/ui/Zerano/video/WgtVideoMain.h"

void Zerano::setUpCameraSettings() {
    m_cameraSettings = new WgtSettingsMain(m_shade);
    connect(m_cameraSettings, &WgtSettingsMain::signalShowShade, this, &Zerano::slotShowShawdeWindow);
    connect(m_videoPage, &WgtVideoMain::signalShowSettings, this, &Zerano::slotShowSettings);
}

void Zerano::slotShowSettings(const std::string& deviceId, const std::string& channelNo, const std::string& token) {
    showShade(m_shade);
    m_cameraSettings->ResetPages();
    m_cameraSettings->ShowSettings(deviceId, channelNo, token);
}
