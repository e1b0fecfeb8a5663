#include "src/ui/Zerano/shell/SignInFlow.h"
#include "src/ui/Zerano/shell/Zerano.h"
#include "src/ui/Zerano/shell/update/WgtUpdateManager.h"
#include "src/ui/Zerano/web/WgtPageFrame.h"
#include "src/ui/Zerano/widgets/frames/DlgModalBase.h"

void Zerano::setUpUpdate() {
    m_updateDialog = new DlgModalBase<WgtUpdateManager>(this);
    const WgtUpdateManager* manager = m_updateDialog->m_pWidget;
    connect(manager, &WgtUpdateManager::signalShowUpdateWnd, this, &Zerano::slotShowCheckUpdateWnd);
    connect(manager, &WgtUpdateManager::signalUpdateProgress, this, &Zerano::slotUpdateProgress);
    connect(manager, &WgtUpdateManager::signalStartUpCheckFailed, this, [this] { m_startUpCheckFailed = true; });

    connect(m_signIn, &SignInFlow::signalSigningOut, m_updateDialog, &QWidget::hide);
    connect(m_signIn, &SignInFlow::signalSignedOut, this, [this] {
        if (std::exchange(m_startUpCheckFailed, false))
            showNotice(WgtUpdateManager::CheckFailedText());
    });
    // An update offered at start-up comes before the sign-in page, which is still due when it has been dealt with.
    connect(m_updateDialog, &QDialog::finished, this, [this] {
        if (!m_signIn->IsSignedIn() && !m_loginPage)
            slotShowLoginWnd();
    });
}

void Zerano::slotShowCheckUpdateWnd() {
    if (m_updateDialog->isVisible())
        return;
    m_updateDialog->m_pWidget->ShowCheckPage();
    m_updateDialog->ShowOverParent();
}

void Zerano::slotUpdateProgress(double percent) {
    m_updateDialog->m_pWidget->ShowFirstPage();
    m_updateDialog->m_pWidget->SetProgress(percent);
    if (!m_updateDialog->isVisible()) {
        show();
        m_updateDialog->ShowOverParent();
    }
}
