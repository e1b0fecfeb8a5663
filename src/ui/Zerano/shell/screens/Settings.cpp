#include "src/ui/Zerano/core/ZrDataCore.h"
#include "src/ui/Zerano/home/WgtHomeMenu.h"
#include "src/ui/Zerano/settings/client/WgtAbout.h"
#include "src/ui/Zerano/settings/client/WgtChangeLanguage.h"
#include "src/ui/Zerano/settings/client/WgtPathConfig.h"
#include "src/ui/Zerano/settings/client/WgtSetting.h"
#include "src/ui/Zerano/shell/SignInFlow.h"
#include "src/ui/Zerano/shell/Zerano.h"
#include "src/ui/Zerano/web/hosts/MgrPageFramePlus.h"
#include "src/ui/Zerano/widgets/frames/DlgModalBase.h"

void Zerano::setUpClientSettings() {
    auto* menu = new WgtSetting(this);
    m_homeMenu->SetSettingMenu(menu);
    connect(m_signIn, &SignInFlow::signalSignedIn, menu, [menu] { menu->SetLoginState(true); });
    connect(m_signIn, &SignInFlow::signalSigningOut, menu, [menu] { menu->SetLoginState(false); });

    connect(menu, &WgtSetting::signalShowPathSettingWnd, new DlgModalBase<WgtPathConfig>(this),
            &ModalLayer::ShowOverParent);
    connect(menu, &WgtSetting::signalShowAboutWnd, new DlgModalBase<WgtAbout>(this), &ModalLayer::ShowOverParent);
    connect(menu, &WgtSetting::signalChangeLanguage, new DlgModalBase<WgtChangeLanguage>(this),
            &ModalLayer::ShowOverParent);
    connect(menu, &WgtSetting::signalShowChgPswdWnd, m_pageManager, &MgrPageFramePlus::ShowChangePassword);
    connect(menu, &WgtSetting::signalFeedBack, this, &Zerano::slotShowFeedback);
}

void Zerano::slotShowFeedback() {
    const ZrDataCore* hub = ZrDataCore::Instance();
    m_pageManager->ShowFeedback(hub->GetLoginAccount().toStdString(), hub->GetUserName().toStdString());
}
