/*
 * Draws one player's picture in a native child window and keeps the overlays above it in step with
 * what the manager reports. SetVideoManager joins both directions: the manager's signals reach the
 * slots here, and the stop and retry buttons of the overlays call back into the manager. Whether
 * the surface accepts Qt updates is shared state: slotPlayStart turns updates off, the end states
 * turn them on again, and eventFilter reads the flag to decide who must repair the picture.
 * GetRenderWinId has to run before window events of the surface can reach eventFilter.
 */
#include "WgtVideoItem.h"

#include "EnduranceRuns.h"
#include "Overlays.h"
#include "WgtVideoTest.h"
#include "src/ui/Zerano/core/ZrCore.h"
#include "src/ui/Zerano/video/Controls.h"
#include "src/ui/Zerano/widgets/GlobalObj.h"
#include "src/ui/Zerano/widgets/Styling.h"
#include "src/ui/Zerano/widgets/dialogs/CommonUIProxy.h"
#include "src/ui/Zerano/widgets/dialogs/ZrTip.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace {

constexpr int kRingWidth = 2;
constexpr QRgb kRingColour = 0x3CBDFF;
constexpr QPoint kOverlayInset{14, 10};
constexpr int kTipMs = 1500;
constexpr int kErrorPlayTimeout = 0x7E0186A5;

// Decides whether the error overlay offers its retry button. For other codes showFailure shows the
// text alone.
bool isWorthRetrying(int code) {
    return code == zr::kErrorLiveFailed || code == zr::kErrorPlaybackFailed || code == kErrorPlayTimeout ||
           code == zr::kErrorRecordingListFailed;
}

} // namespace

// The overlays and the tip are children, so Qt deletes them with the tile. The time window takes
// no parent, which is why a unique_ptr owns it.
WgtVideoItem::WgtVideoItem(QWidget* parent, int playerIndex)
    : QWidget(parent), m_playerIndex(playerIndex), m_surface(MakeNamed<QWidget>("wgt_Render", this)),
      m_error(new WgtVideoError(this)), m_waiting(new WgtVideoWaiting(this)),
      m_recording(new WgtVideoInRecording(this)), m_talk(new WgtVideoInTalk(this)),
      m_download(new WgtVideoDownloadStatus(this)), m_osdTime(std::make_unique<WgtOsdTime>()),
      m_alreadyPlayedTip(new ZrTip(ZrTip::Success, tr("Already played here"), kTipMs, this)) {
    setObjectName(QString("WgtVideoItem%1").arg(playerIndex));
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // The ring needs bare margins, because the native surface hides whatever the tile paints
    // beneath it. Tiles with a negative index get margins of 0, so their surface fills the whole
    // rectangle.
    setContentsMargins(QMargins() + (isGridTile() ? kRingWidth : 0));
}

// The surface is a child, which Qt deletes only after this destructor has run, so it stops
// reporting here first.
WgtVideoItem::~WgtVideoItem() {
    m_surface->removeEventFilter(this);
}

// The manager must not be null. A second call would leave the first set of connections in place.
void WgtVideoItem::SetVideoManager(VideoManagerPlus* manager) {
    using Manager = VideoManagerPlus;
    m_manager = manager;
    connect(manager, &Manager::signalUIPlayStatusChange, this, &WgtVideoItem::slotPlayStatusChange);
    connect(manager, &Manager::signalUIPlayRecord, this, &WgtVideoItem::slotPlayRecord);
    connect(manager, &Manager::signalUIPlayTalk, this, &WgtVideoItem::slotPlayTalk);
    connect(manager, &Manager::signalUIDownloadVideoStatusChange, this, &WgtVideoItem::slotDownloadVideoStatusChange);
    connect(manager, &Manager::signalUIProgressChange, m_download, &WgtVideoDownloadStatus::slotSetProgress);
    connect(manager, &Manager::signalUpdateRecordTimeSec, this, &WgtVideoItem::slotUpdateRecordTime);
    // The manager is also the context object of these three lambdas, so Qt drops the connections
    // when it is destroyed and the raw pointer is not used afterwards.
    connect(m_recording, &WgtVideoInRecording::signalStopRecord, manager, [manager] { manager->StopRecord(false); });
    connect(m_talk, &WgtVideoInTalk::signalStopTalk, manager, [manager] { manager->StopTalk(false); });
    connect(m_error, &WgtVideoError::signalRefresh, manager, [manager] { manager->RetryPlay(false); });
}

// winId() creates the native window if there is none yet, so it must come first: until then
// windowHandle() may be null. Calling this again is harmless, since Qt keeps a filter only once
// per object, and it is needed after a window change, because the new QWindow has no filter.
WId WgtVideoItem::GetRenderWinId() {
    const WId window = m_surface->winId();
    m_surface->installEventFilter(this);
    m_surface->windowHandle()->installEventFilter(this);
    return window;
}

void WgtVideoItem::SetRenderVisible(bool visible) {
    m_surface->setVisible(visible);
}

void WgtVideoItem::ShowAlreadyPlayedTip() {
    m_alreadyPlayedTip->show();
}

// Repaints only the margins. A 400 by 300 grid tile repaints the 2 pixels around its 396 by 296
// contents; a tile without margins has an empty region and repaints nothing.
void WgtVideoItem::RefreshSelectionBorder() {
    update(QRegion(rect()) - contentsRect());
}

void WgtVideoItem::WatchWindowEvents(QObject* window) {
    window->installEventFilter(this);
}

// isHidden() reads the overlay's own flag, so a waiting overlay still counts as shown while the
// tile itself is hidden.
bool WgtVideoItem::IsWaitingHidden() const {
    return m_waiting->isHidden();
}

EnduranceRuns* WgtVideoItem::CreateTestPanel() {
    m_testPanel = new WgtVideoTest(this);
    // The manager is looked up on each call, so the panel may be created before SetVideoManager,
    // and the answer is null once the manager is gone.
    return new EnduranceRuns(m_testPanel, [this]() -> VideoManagerPlus* { return m_manager; });
}

void WgtVideoItem::SetTestPanelVisible(bool visible) {
    if (m_testPanel)
        m_testPanel->setVisible(visible);
}

void WgtVideoItem::slotPlayStatusChange(PLAY_STATUS_E status, const QVariant& reason) {
    switch (status) {
    case PLAY_STATUS_NONE:
        m_error->hide();
        hideActivity();
        m_surface->setUpdatesEnabled(true);
        break;
    case PLAY_STATUS_READY: m_surface->setUpdatesEnabled(true); break;
    case PLAY_STATUS_LOADING:
        // Keeps a text that is already up: when RETRYING is followed by LOADING, the tile goes on
        // saying that it retries.
        if (IsWaitingHidden())
            showWaiting(tr("Loading,please wait..."));
        break;
    case PLAY_STATUS_PLAYING: slotPlayStart(); break;
    case PLAY_STATUS_RETRYING: showWaiting(tr("Play failed,retrying...")); break;
    case PLAY_STATUS_FAILED: showFailure(reason.toInt()); break;
    case PLAY_STATUS_FINISHED:
        m_surface->setUpdatesEnabled(true);
        m_error->SetError(GlobalObj::GetErrorText(zr::kErrorPlaybackFinished), false, true);
        m_error->show();
        hideActivity();
        break;
    // The last picture stays, and so do the overlays and the surface's update flag.
    case PLAY_STATUS_BUFFERING:
    case PLAY_STATUS_PAUSED: break;
    }
}

void WgtVideoItem::showWaiting(const QString& text) {
    m_waiting->SetText(text);
    m_waiting->ShowWaiting();
    m_error->hide();
}

void WgtVideoItem::showFailure(int code) {
    m_surface->setUpdatesEnabled(true);
    // This code gets a tip on the parent widget instead of the error overlay, and the overlays
    // stay as they are. The repaint shows the tile's own background.
    if (code == zr::kErrorNoDeviceSelected) {
        update();
        CommonUIProxy::Instance()->ShowSuccessTip(GlobalObj::GetErrorText(code), parentWidget());
        return;
    }
    m_error->SetError(GlobalObj::GetErrorText(code), isWorthRetrying(code), false);
    m_error->show();
    hideActivity();
}

// Leaves the error overlay alone, because the callers have already shown or hidden it.
void WgtVideoItem::hideActivity() {
    m_talk->StopTalk();
    m_recording->HideRecording();
    m_download->hide();
    m_waiting->HideWaiting();
}

void WgtVideoItem::slotPlayStart() {
    // With updates off, Qt does not paint over the player's picture. The flag also tells
    // eventFilter that an exposed surface needs the manager's help.
    m_surface->setUpdatesEnabled(false);
    m_waiting->HideWaiting();
}

void WgtVideoItem::slotPlayRecord(bool start, ZrStatus status) {
    // A recording that failed to stop has ended all the same.
    if (!start)
        m_recording->HideRecording();
    else if (status == zr::kStatusOk)
        m_recording->StartRecording();
}

void WgtVideoItem::slotUpdateRecordTime(ZrInt64 seconds) {
    m_recording->UpdateRecordTime(seconds);
}

void WgtVideoItem::slotPlayTalk(bool start, ZrStatus status) {
    // A talk that lost its microphone has ended; one whose stop failed goes on.
    if (start && status == zr::kStatusOk)
        m_talk->StartTalk(m_manager && m_manager->IsSupportFullDuplexTalk());
    else if (!start && (status == zr::kStatusOk || status == zr::kErrorNoMicrophone))
        m_talk->StopTalk();
}

void WgtVideoItem::slotDownloadVideoStatusChange(ZrBoolean start, ZrStatus status) {
    // A failed start or stop leaves the bar as it was.
    if (status != zr::kStatusOk)
        return;
    // Reset on a start and on a stop, so a new download does not open with the last percentage.
    m_download->slotSetProgress(0);
    m_download->setVisible(start);
}

// Serves three sources: the surface widget, its QWindow, and the windows given to
// WatchWindowEvents, which fall through to the last two branches. It returns false throughout, so
// the watched objects still get their events.
bool WgtVideoItem::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_surface) {
        if (event->type() == QEvent::WinIdChange)
            followRenderWindow();
    } else if (watched == m_surface->windowHandle()) {
        // X keeps no copy of a window's content, and a paused player has no next picture to repair it with.
        if (event->type() == QEvent::Expose && m_manager && !m_surface->updatesEnabled())
            m_manager->RefreshDisplay(false);
    } else if (isVisible() && event->type() == QEvent::Move) {
        m_alreadyPlayedTip->hide();
    } else if (isVisible() && event->type() == QEvent::WindowActivate && m_osdTime->isVisible()) {
        m_osdTime->raise();
    }
    return false;
}

// Qt also sends WinIdChange when the native window goes away. The id is 0 then, and asking for it
// with winId() would create a window again.
void WgtVideoItem::followRenderWindow() {
    if (m_manager && m_surface->internalWinId())
        m_manager->SetPlayWnd(GetRenderWinId());
}

void WgtVideoItem::mousePressEvent(QMouseEvent* event) {
    if (isGridTile() && (event->buttons() & Qt::LeftButton))
        ZrCore::Instance()->SetCurrentVideoIndex(m_playerIndex);
    QWidget::mousePressEvent(event);
}

void WgtVideoItem::mouseDoubleClickEvent(QMouseEvent* event) {
    if (isGridTile() && ZrCore::Instance()->GetCurrentVideoMode() == VIDEO_MODE_LIVE) {
        ZrCore::Instance()->SetCurrentVideoIndex(m_playerIndex);
        emit signalZoom(m_playerIndex);
    }
    // Ignored even after a zoom, so the parent gets the double click too.
    event->ignore();
}

void WgtVideoItem::contextMenuEvent(QContextMenuEvent* event) {
    // A tile with a negative index leaves the request unaccepted, and Qt offers it to the parent.
    event->setAccepted(isGridTile());
    if (isGridTile())
        emit signalShowVideoFeature(m_playerIndex);
}

void WgtVideoItem::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The ring must be painted first, since the placeholder goes over it from one pixel inside the
    // edge. Selection is read at paint time, so a change shows only after a repaint such as
    // RefreshSelectionBorder asks for.
    if (isGridTile() && ZrCore::Instance()->IsCurrentVideoIndex(m_playerIndex)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(kRingColour));
        painter.drawRoundedRect(rect(), 2, 2);
    }
    PaintPicturePlaceholder(painter, rect().adjusted(1, 1, -1, -1), 1);
}

void WgtVideoItem::resizeEvent(QResizeEvent*) {
    m_surface->setGeometry(contentsRect());
    // One pixel is left free, so that the outer edge of the ring shows around a covering overlay.
    const QRect cover = isGridTile() ? rect().adjusted(1, 1, -1, -1) : rect();
    m_error->setGeometry(cover);
    m_waiting->setGeometry(cover);
    m_talk->move(rect().center() - m_talk->rect().center());
    // In a 400 by 300 tile, a recording overlay of 100 by 30 lands at (286, 10), and a download
    // overlay of that size at (286, 260).
    m_recording->move(width() - m_recording->width() - kOverlayInset.x(), kOverlayInset.y());
    m_download->move(QPoint(width() - m_download->width(), height() - m_download->height()) - kOverlayInset);
    m_osdTime->PlaceAtCorner(this);
}
