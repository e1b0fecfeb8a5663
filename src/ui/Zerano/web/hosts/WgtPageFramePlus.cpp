#include "WgtPageFramePlus.h"

#include "PageVideo.h"
#include "src/ui/Zerano/core/ZrCore.h"
#include "src/ui/Zerano/web/LoadingIndicator.h"
#include "src/ui/Zerano/web/PageView.h"
#include "src/ui/Zerano/widgets/Styling.h"
#include "src/ui/Zerano/widgets/dialogs/CommonUIProxy.h"

#include <QVBoxLayout>

WgtPageFramePlus::WgtPageFramePlus(QWidget* parent, bool withVideo)
    : WgtFullScreenHelper(parent), m_withVideo(withVideo) {
    setObjectName("WgtPageFramePlus");
    setAttribute(Qt::WA_StyledBackground);
    auto* container = MakeNamed<QWidget>("wgtContainer", this);
    MakeLayout<QVBoxLayout>(this)->addWidget(container);
    m_view = new PageView(container);
    m_loading = new LoadingIndicator(this);

    connect(m_view, &PageView::signalLoadFinish, this, [this] {
        m_loading->Stop();
        m_view->SetVisible(true);
    });
    connect(m_view, &PageView::signalShowFullScreen, this, &WgtPageFramePlus::EnterFullScreen);
    connect(m_view, &PageView::signalShowNormal, this, &WgtPageFramePlus::ExitFullScreen);
    connect(m_loading, &LoadingIndicator::signalTimeout, this, &WgtPageFramePlus::reportFailure);
}

void WgtPageFramePlus::LoadUrl(const QString& url) {
    if (!ZrCore::Instance()->CheckNetworkConnected())
        return;
    if (m_withVideo && !m_video)
        m_video = new PageVideo(this, m_view);
    m_view->SetVisible(false);
    m_view->Load(url);
    m_loading->Start();
}

void WgtPageFramePlus::slotHideVideoWnd() {
    if (m_video)
        m_video->slotHideVideoWnd();
}

void WgtPageFramePlus::slotFaceInfoEditFinish() {
    m_view->RunScript("window.QtBridge_Call_UpdatePage();");
}

void WgtPageFramePlus::reportFailure() {
    if (isVisible())
        CommonUIProxy::Instance()->ShowMessageBox(
            ZrMessageBox::Error, tr("Error"), tr("Request failed. Please check the status of the computer networking"),
            nullptr, true);
}
