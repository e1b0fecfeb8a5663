#include "src/core/ZrPageLink/ZrPageLink.h"
#include "src/ui/Zerano/core/ZrCore.h"
#include "src/ui/Zerano/home/WgtHomeMenu.h"
#include "src/ui/Zerano/home/adddevice/WgtSetTimeZone.h"
#include "src/ui/Zerano/shell/ContentRow.h"
#include "src/ui/Zerano/shell/PageShade.h"
#include "src/ui/Zerano/shell/WgtZrAddDevice.h"
#include "src/ui/Zerano/shell/Zerano.h"

void Zerano::setUpHome() {
    m_homeMenu = new WgtHomeMenu(this);
    m_content->AddPane(ContentRow::LeftMenu, m_homeMenu->GetLeftMenuWidget());
    m_content->AddPane(ContentRow::HomeMenu, m_homeMenu);
    connect(m_homeMenu, &WgtHomeMenu::signalChangeMenu, this, &Zerano::slotMenuButtonChange);
    connect(m_homeMenu, &WgtHomeMenu::signalShowLogin, this, &Zerano::slotShowLoginWnd);
    connect(m_homeMenu, &WgtHomeMenu::signalShowAddDeviceWnd, this, &Zerano::slotShowAddDeviceWnd);

    connect(JsBridgeInst(), &ZrPageLink::signalPlayVideoFormMap, this, [this](const QString& deviceId) {
        m_homeMenu->CheckFirstMenu();
        ZrCore::Instance()->AttachDeviceAsync(deviceId, false);
    });
}

void Zerano::slotShowAddDeviceWnd() {
    if (!m_addDevice) {
        m_addDevice = new WgtZrAddDevice(m_shade);
        connect(m_addDevice, &WgtZrAddDevice::signalShowShade, this, &Zerano::slotShowShawdeWindow);
    }
    m_addDevice->show(); // the shade keeps it centred
    m_addDevice->LoadAddDevicePage();
    showShade(m_shade);
    // New cameras need a time zone, so the first opening asks for one.
    if (!WgtSetTimeZone::IsCityChosen())
        m_addDevice->slotShowSetTimezone();
}
