#include "MgrPageFrame.h"

#include "src/ui/Zerano/core/ZrCore.h"
#include "src/ui/Zerano/web/LoadingIndicator.h"
#include "src/ui/Zerano/web/PageView.h"
#include "src/ui/Zerano/widgets/Placement.h"
#include "src/ui/Zerano/widgets/dialogs/CommonUIProxy.h"
#include "src/ui/Zerano/widgets/dialogs/ZrDlgWaiting.h"

namespace {

constexpr char kBlankPage[] = "about:blank";

} // namespace

MgrPageFrame::MgrPageFrame(QWidget* parent, PageWindowKind windowKind)
    : QObject(parent), m_host(parent), m_view(new PageView(parent, windowKind)), m_waiting(new ZrDlgWaiting(parent)) {
    SetTimeout(LoadingIndicator::kLoadTimeout);
    connect(m_view, &PageView::signalCloseWidget, this, &MgrPageFrame::ClosePage);
    connect(m_view, &PageView::signalLoadFinish, this, &MgrPageFrame::showLoadedPage);
    // Queued, so that the waiting dialog has gone when the message comes.
    connect(m_waiting, &ZrDlgWaiting::signalTimeout, this, &MgrPageFrame::reportFailure, Qt::QueuedConnection);
}

void MgrPageFrame::SetTimeout(std::chrono::milliseconds timeout) {
    m_waiting->SetText(tr("Loading,please wait..."), static_cast<int>(timeout.count()));
}

void MgrPageFrame::LoadUrl(const QString& url) {
    if (!ZrCore::Instance()->CheckNetworkConnected())
        return;
    m_view->Load(url);
    MoveWidgetToCenter(m_waiting, m_host);
    m_waiting->StartWaiting();
}

void MgrPageFrame::LoadUrlAndShow(const QString& url) {
    m_view->Load(url);
    m_view->SetVisible(true);
}

void MgrPageFrame::ClosePage() {
    m_waiting->StopWaiting();
    if (!m_view->Url().isEmpty())
        m_view->Load(kBlankPage);
    m_view->SetVisible(false);
    emit signalShowWindow(false);
}

void MgrPageFrame::showLoadedPage() {
    if (m_view->Url() == kBlankPage)
        return;
    m_waiting->StopWaiting();
    m_view->SetVisible(true);
    emit signalShowWindow(true);
}

void MgrPageFrame::reportFailure() {
    CommonUIProxy::Instance()->ShowMessageBox(ZrMessageBox::Error, tr("Error"),
                                              tr("Request failed. Please check the status of the computer networking"),
                                              nullptr, true);
}
