#include "src/core/ZrPageLink/ZrPageLink.h"
#include "src/ui/Zerano/core/ZrCore.h"
#include "src/ui/Zerano/shell/ContentRow.h"
#include "src/ui/Zerano/shell/SignInFlow.h"
#include "src/ui/Zerano/shell/Zerano.h"
#include "src/ui/Zerano/video/WgtVideoMain.h"
#include "src/ui/Zerano/video/clip/WgtPlayBack.h"
#include "src/ui/Zerano/video/clip/WgtPlayBackNoService.h"
#include "src/ui/Zerano/video/download/WgtVideoDownload.h"
#include "src/ui/Zerano/widgets/frames/DlgModalBase.h"

namespace {} // namespace

void Zerano::setUpVideo() {
    m_videoPage = new WgtVideoMain(this);
    m_content->AddPane(ContentRow::Video, m_videoPage);
    m_clipDownloadDialog = new DlgModalBase<WgtVideoDownload>(this);

    const WgtVideoControl* control = m_videoPage->GetVideoControl();
    connect(control, &WgtVideoControl::signalShowEventList, this, &Zerano::slotShowEventList);
    connect(control, &WgtVideoControl::signalShowDownloadVideo, this, &Zerano::slotShowDownloadVideo);
    connect(JsBridgeInst(), &ZrPageLink::signalEventListPlay, this, &Zerano::slotEventListPlay);

    connect(this, &Zerano::signalMenuChanged, this, [this](int menu) {
        closeClipPlayer();
        m_videoPage->SetControlVisible(menu < kMenuMessages || menu > kMenuMap);
    });
    connect(m_signIn, &SignInFlow::signalSigningOut, this, &Zerano::closeClipPlayer);
    connect(m_signIn, &SignInFlow::signalSigningOut, m_clipDownloadDialog, &QWidget::hide);
}

void Zerano::slotShowDownloadVideo(int64_t msecs) {
    const int utcOffset = ZrCore::Instance()->GetPlaybackVideoManager()->GetUtcOffsetSeconds();
    m_clipDownloadDialog->m_pWidget->SetStartTime(QDateTime::fromMSecsSinceEpoch(msecs, Qt::OffsetFromUTC, utcOffset));
    m_clipDownloadDialog->ShowOverParent();
}

void Zerano::slotEventListPlay(const QString& start, const QString& end, const QString& deviceId, const QString& title,
                               int eventType) {
    // The title comes first here, so that the camera's name may replace it.
    newClipPlayer()->SetTitle(title);
    m_clipPlayer->SetDeviceId(deviceId);
    runClipPlayer(start, end, eventType);
}

void Zerano::slotEventListPlayWithoutSpeed(const QString& start, const QString& end, const QString& deviceId,
                                           const QString& title, int eventType) {
    newClipPlayer()->SetDeviceId(deviceId);
    m_clipPlayer->SetTitle(title);
    runClipPlayer(start, end, eventType);
}

WgtPlayBack* Zerano::newClipPlayer() {
    closeClipPlayer();
    m_clipPlayer = new WgtPlayBack(this);
    return m_clipPlayer;
}

void Zerano::runClipPlayer(const QString& start, const QString& end, int eventType) {
    m_clipPlayer->SetTimeRange(start, end);
    m_clipPlayer->SetEventType(eventType);
    m_clipPlayer->exec();
}

void Zerano::closeClipPlayer() {
    if (m_clipPlayer)
        m_clipPlayer->close();
    delete m_clipPlayer;
}

void Zerano::slotShowNoServiceWnd(const QString& title, int eventType) {
    WgtPlayBackNoService notice(this);
    notice.SetTitle(title);
    notice.SetEventType(eventType);
    notice.exec();
}
