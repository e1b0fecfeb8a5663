/*
 * Holds the signed-in state and what depends on it. A finished sign-in starts the heartbeat and
 * the hourly store refresh; signing out stops both, clears the stored password, asks the core to
 * log out and waits in a dialog until the core's answer closes it. Kick-outs and an expired login
 * pass through a guard first, so that they act only while somebody is signed in.
 */
#include "SignInFlow.h"

#include "src/common/ZrJournal/Log.h"
#include "src/core/ZrLedger/ZrLedger.h"
#include "src/core/ZrPageLink/ZrPageLink.h"
#include "src/ui/Zerano/core/ZrCore.h"
#include "src/ui/Zerano/core/ZrDataCore.h"
#include "src/ui/Zerano/web/WgtHeartbeat.h"
#include "src/ui/Zerano/widgets/dialogs/CommonUIProxy.h"

namespace {

constexpr zr::Logger kLog{"Zdesk"};
constexpr int kSignOutLimitMs = 60'000;
constexpr std::chrono::hours kStoreRefreshInterval{1};

void forgetPassword() {
    _StruUserInfo user;
    if (DatabaseInstance()->QueryUserInfo(user)) {
        // Only the password is emptied; the rest of the record is written back as it was read.
        user.pass_word.clear();
        DatabaseInstance()->ReplaceUserInfo(user);
    }
}

} // namespace

SignInFlow::SignInFlow(QWidget* window) : QObject(window), m_window(window), m_heartbeat(new WgtHeartbeat(window)) {
    m_storeRefresh.setInterval(kStoreRefreshInterval);
    connect(&m_storeRefresh, &QTimer::timeout, this, &SignInFlow::refreshStores);

    ZrCore* core = ZrCore::Instance();
    connect(ZrDataCore::Instance(), &ZrDataCore::signalLoginFinish, this, &SignInFlow::slotLoginFinish);
    connect(ZrDataCore::Instance(), &ZrDataCore::signalLoginFailed, this, &SignInFlow::slotLoginFailed);
    connect(JsBridgeInst(), &ZrPageLink::signalReLogin, this, &SignInFlow::SignOut);
    connect(core, &ZrCore::signalKickout, this, [this] { forceSignOut(tr("Account is logged in on other devices")); });
    connect(core, &ZrCore::signalKickPassModify, this, [this] { forceSignOut({}); });
    // Queued, so that it always finds the waiting dialog open.
    connect(core, &ZrCore::signalLogout, this, &SignInFlow::slotCoreSignedOut, Qt::QueuedConnection);
}

void SignInFlow::slotLoginFinish() {
    m_signedIn = true;
    m_heartbeat->Start();
    // Starting a running timer restarts it, so the first refresh falls one hour after the latest
    // sign-in.
    m_storeRefresh.start();
    emit signalSignedIn();
}

void SignInFlow::slotLoginFailed(ZrStatus status) {
    kLog.error("sign-in failed,ret:{}", status);
    // With the password remembered, the page would try again by itself, for ever.
    forgetPassword();
    CommonUIProxy::Instance()->ShowMessageBox(ZrMessageBox::Error, tr("Error"), failureText(status), m_window, false);
    emit signalSignInFailed();
}

QString SignInFlow::failureText(ZrStatus status) {
    switch (status) {
    case REST_ERR_TRANSPORT:
        return tr("The service cannot be reached. Please check the network status of the computer.");
    case REST_ERR_SERVICE_FAILED: return tr("The service failed to sign you in. Please try again later.");
    case REST_ERR_PARSE: return tr("The answer to the sign-in could not be read. Please try again.");
    default:
        return tr("The service refused the sign-in (code %1). Please check the account and the password.").arg(status);
    }
}

void SignInFlow::SignOut() {
    // Cleared first, because notices can still arrive in the nested event loop below, and
    // forceSignOut then turns them away.
    m_signedIn = false;
    m_heartbeat->Stop();
    m_storeRefresh.stop();
    forgetPassword();
    emit signalSigningOut();
    // Sent before the wait, which blocks here; the queued slotCoreSignedOut then runs inside the
    // wait's event loop and closes the dialog.
    ZrCore::Instance()->RequestLogout();
    CommonUIProxy::Instance()->ShowWaiting(tr("Logoutting,please wait"), kSignOutLimitMs, m_window);
}

void SignInFlow::slotCoreSignedOut() {
    CommonUIProxy::Instance()->CloseWaiting();
    emit signalSignedOut();
}

void SignInFlow::slotLoginExpire() {
    forceSignOut(tr("User information has been updated. Please log in again"));
}

void SignInFlow::forceSignOut(const QString& reason) {
    if (!m_signedIn)
        return;
    SignOut();
    // SignOut returns only after the wait, so the reason appears once the waiting is over. A
    // changed password comes with an empty reason and therefore gives no message.
    if (!reason.isEmpty())
        CommonUIProxy::Instance()->ShowMessageBox(ZrMessageBox::Warning, tr("Warn"), reason, m_window, false);
}

void SignInFlow::refreshStores() {
    kLog.info("===QTimer=== update store after one hour");
    ZrDataCore::Instance()->RequestStoreListRoot();
}
