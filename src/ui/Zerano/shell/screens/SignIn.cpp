#include "src/common/ZrJournal/Log.h"
#include "src/core/ZrSettingsHub/CurlPool.h"
#include "src/net/UserSession.h"
#include "src/ui/Zerano/core/ZrCore.h"
#include "src/ui/Zerano/core/ZrDataCore.h"
#include "src/ui/Zerano/shell/PageShade.h"
#include "src/ui/Zerano/shell/SignInFlow.h"
#include "src/ui/Zerano/shell/WgtTitleBar.h"
#include "src/ui/Zerano/shell/Zerano.h"
#include "src/ui/Zerano/web/ConfigurationCheck.h"
#include "src/ui/Zerano/web/WgtPageFrame.h"
#include "src/ui/Zerano/widgets/Placement.h"
#include "src/ui/Zerano/widgets/dialogs/CommonUIProxy.h"

#include <QApplication>

void Zerano::setUpSignIn() {
    SetApplicationCredentials();
    m_signIn = new SignInFlow(this);
    connect(m_signIn, &SignInFlow::signalSignedIn, this, &Zerano::slotLoginSucc);
    connect(m_signIn, &SignInFlow::signalSignInFailed, this, &Zerano::slotShowLoginWnd);
    connect(m_signIn, &SignInFlow::signalSigningOut, m_titleBar, &WgtTitleBar::ShowSignedOut);
    connect(m_signIn, &SignInFlow::signalSignedOut, this, &Zerano::slotShowLoginWnd);
    connect(m_signIn, &SignInFlow::signalSignedOut, this, &Zerano::signalLogout);

    connect(m_titleBar, &WgtTitleBar::signalLogin, this, &Zerano::slotShowLoginWnd);
    connect(m_titleBar, &WgtTitleBar::signalLogOff, this, &Zerano::slotLogOff);
    connect(this, &Zerano::signalLoginExpire, m_signIn, &SignInFlow::slotLoginExpire);
    InstallCheckWebApiReturnCallBack(&Zerano::OnWebApiReturn, nullptr);
}

unsigned short Zerano::OnWebApiReturn(std::int32_t code, void*) {
    // The hook runs on request threads and can never be removed, so it looks for the window on the GUI thread.
    if (code == webApiStatus(kServiceCodeLoginExpired)) {
        QMetaObject::invokeMethod(
            qApp,
            [] {
                if (auto* window = qobject_cast<Zerano*>(g_pMainWindow))
                    emit window->signalLoginExpire();
            },
            Qt::QueuedConnection);
    }
    return 1;
}

void Zerano::slotShowLoginWnd() {
    show();
    showShade(nullptr);
    delete m_loginPage;
    delete m_eventListPage;
    // Without its own files the client could not sign in on any network; the user is told which one is wanting.
    if (const QString problem = ConfigurationProblem(); !problem.isEmpty()) {
        CommonUIProxy::Instance()->ShowMessageBox(ZrMessageBox::Error, tr("Error"), problem, this, false);
        return;
    }
    if (!ZrCore::Instance()->CheckNetworkConnected())
        return;

    // Whatever else lay on the shade belonged to the session that has ended.
    for (QWidget* page : m_shade->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        page->hide();
    m_loginPage = new WgtPageFrame(m_shade);
    connect(m_loginPage, &WgtPageFrame::signalClose, this, &Zerano::slotSubWidgetClose);
    m_loginPage->ShowLoginWidget();
    m_loginPage->show();
    showShade(m_shade);
}

void Zerano::slotLoginSucc() {
    zr::Logger("Zdesk").info("slotLoginSucc");
    slotSubWidgetClose();
    m_titleBar->ShowSignedIn(ZrDataCore::Instance()->GetLoginAccount());
}

void Zerano::slotLogOff() {
    if (CommonUIProxy::Instance()->Confirm(tr("Tips"), tr("Are you sure to log out?")) && m_signIn->IsSignedIn())
        m_signIn->SignOut();
}
