#include "src/core/ZrPageLink/ZrPageLink.h"
#include "src/net/UserSession.h"
#include "src/ui/Zerano/core/ZrCore.h"
#include "src/ui/Zerano/home/WgtHomeMenu.h"
#include "src/ui/Zerano/shell/ContentRow.h"
#include "src/ui/Zerano/shell/SignInFlow.h"
#include "src/ui/Zerano/shell/Zerano.h"
#include "src/ui/Zerano/web/PageUrl.h"
#include "src/ui/Zerano/web/hosts/MgrPageFramePlus.h"
#include "src/ui/Zerano/web/hosts/WgtMap.h"
#include "src/ui/Zerano/web/hosts/WgtPageFramePlus.h"

void Zerano::setUpPages() {
    m_pageManager = new MgrPageFramePlus(this);
    m_webPage = new WgtPageFramePlus(this, true);
    m_mapPage = new WgtMap(this);
    m_content->AddPane(ContentRow::Web, m_webPage);
    m_content->AddPane(ContentRow::Map, m_mapPage);
    connect(this, &Zerano::signalMenuChanged, this, &Zerano::loadPageOfMenu);

    connect(m_homeMenu, &WgtHomeMenu::signalShowOrgManagerWnd, m_pageManager, &MgrPageFramePlus::ShowOrgManager);
    connect(m_homeMenu, &WgtHomeMenu::signalShowAddDevicePool, m_pageManager, &MgrPageFramePlus::ShowAddDevicePool);
    connect(m_homeMenu, &WgtHomeMenu::signalShowEditDevicePool, m_pageManager, &MgrPageFramePlus::ShowEditDevicePool);
    connect(ZrCore::Instance(), &ZrCore::signalConfigureCoordinates, m_pageManager,
            &MgrPageFramePlus::ShowConfCoordinates);

    // The application object has connected the data hub first, so the map reads the new position.
    connect(JsBridgeInst(), &ZrPageLink::signalCoordinatePicker, m_mapPage, &WgtMap::ReflushMapView);
    connect(m_homeMenu, &WgtHomeMenu::signalReflashMapView, m_mapPage, &WgtMap::ReflushMapView);

    // Either would hide the sign-in page.
    connect(m_signIn, &SignInFlow::signalSigningOut, m_pageManager, &MgrPageFrame::ClosePage);
    connect(m_signIn, &SignInFlow::signalSigningOut, m_webPage, &WgtPageFramePlus::ExitFullScreen);
}

void Zerano::loadPageOfMenu(int menu) {
    m_webPage->slotHideVideoWnd();
    if (menu == kMenuSystem) {
        m_webPage->LoadUrl(PageUrl(zr::H5URL_TYPE_SYSTEM_MANAGE).addVersionAndTime().toString());
    } else if (menu == kMenuAttendance) {
        PageUrl url(zr::H5URL_TYPE_ATTENDANCE);
        url.addVersionAndTime()
            .add("token", zr::GetDecryptedUserToken())
            .add("productKey", zr::GetDecryptedProductKey());
        m_webPage->LoadUrl(url.toString());
    } else if (menu == kMenuMap) {
        m_mapPage->LoadMapPage();
    }
}
