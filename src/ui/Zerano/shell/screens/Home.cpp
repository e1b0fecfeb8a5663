#include "src/core/ZrPageLink/ZrPageLink.h"
#include "src/ui/Zerano/core/ZrCore.h"
#include "src/ui/Zerano/home/WgtHomeMenu.h"
#include "src/ui/Zerano/shell/ContentRow.h"
#include "src/ui/Zerano/shell/Zerano.h"

void Zerano::setUpHome() {
    m_homeMenu = new WgtHomeMenu(this);
    m_content->AddPane(ContentRow::LeftMenu, m_homeMenu->GetLeftMenuWidget());
    m_content->AddPane(ContentRow::HomeMenu, m_homeMenu);
    connect(m_homeMenu, &WgtHomeMenu::signalChangeMenu, this, &Zerano::slotMenuButtonChange);
    connect(m_homeMenu, &WgtHomeMenu::signalShowLogin, this, &Zerano::slotShowLoginWnd);

    connect(JsBridgeInst(), &ZrPageLink::signalPlayVideoFormMap, this, [this](const QString& deviceId) {
        m_homeMenu->CheckFirstMenu();
        ZrCore::Instance()->AttachDeviceAsync(deviceId, false);
    });
}
