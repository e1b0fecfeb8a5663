/*
 * Arranges the video tiles and shows the notices and failures that belong to them. The tiles are
 * made once and live on; changes of grid, zoom and mode only move them in and out of m_grid. Each
 * such change goes through emptyGrid, which stops rendering, and starts m_settleTimer, whose end
 * lets the tiles now in the grid render. Signals from the core drive most of this, while the tiles
 * ask for zoom and the menu.
 */
#include "WgtVideoArea.h"

#include "SavedNotices.h"
#include "WgtLiveArea.h"
#include "src/ui/Zerano/core/ZrCore.h"
#include "src/ui/Zerano/video/tile/WgtVideoItem.h"
#include "src/ui/Zerano/video/timeline/WgtPlaybackControl.h"
#include "src/ui/Zerano/widgets/GlobalObj.h"
#include "src/ui/Zerano/widgets/dialogs/CommonUIProxy.h"
#include "src/ui/Zerano/widgets/frames/WgtFullScreenHelper.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

constexpr int kNoticeInset = 16;

} // namespace

WgtVideoArea::WgtVideoArea(QWidget* parent)
    : QWidget(parent), m_core(ZrCore::Instance()), m_video(MakeNamed<WgtFullScreenHelper>("wgt_Video", this)),
      m_grid(MakeLayout<QGridLayout>(m_video, QMargins() + 2)), m_strip(MakeNamed<QStackedWidget>("sWgt_Area", this)),
      m_timeline(new WgtPlaybackControl(this)), m_savedNotice(new WgtAlreadySave(m_video)),
      m_downloadNotice(new WgtDownloadAlreadySave(m_video)), m_menu(new WgtPopup<PopupVideoFeature>(this)) {
    setObjectName("wgt_VideoArea");
    setFocusPolicy(Qt::ClickFocus);
    // eventFilter uses the resizing of the video to keep the notices in their corner.
    m_video->installEventFilter(this);
    m_strip->setFixedHeight(70);
    // slotSwitchVideoMode takes the mode as the page number, so the order of these two pages must
    // match VIDEO_MODE.
    m_strip->addWidget(new WgtLiveArea(this));
    m_strip->addWidget(m_timeline);

    auto* frame = MakeLayout<QVBoxLayout>(nullptr, {13, 20, 13, 2});
    frame->addWidget(m_video);
    auto* column = MakeLayout<QVBoxLayout>(this);
    column->addLayout(frame, 1);
    column->addWidget(m_strip);

    // Rendering waits until the layout has had time to give the tiles their sizes. A new change
    // restarts the wait, so quick changes in a row lead to one start.
    m_settleTimer.setSingleShot(true);
    m_settleTimer.setInterval(10ms);
    createTiles();
    // Set before connectLayout, so that the area does not answer this change itself; showGrid is
    // called once by hand instead.
    m_core->SetCurrentSplitScreenMode(SPLIT_SCREEN_ONE);
    showGrid();
    connectLayout();
    connectNotices();
    connectFailures();
}

// Ties each tile to its manager for good. A tile starts hidden, and showGrid or showAlone brings
// it up. The playback tile gets neither the zoom nor the menu connection, as both slots look up
// live tiles by index.
void WgtVideoArea::createTiles() {
    const auto makeTile = [this](VideoManagerPlus* manager) {
        auto* tile = new WgtVideoItem(m_video, manager->GetPlayerIndex());
        tile->SetVideoManager(manager);
        tile->hide();
        return tile;
    };
    for (int index = 0; index < zr::kLiveTileCount; ++index) {
        m_liveTiles[index] = makeTile(m_core->GetVideoManager(index));
        connect(m_liveTiles[index], &WgtVideoItem::signalZoom, this, &WgtVideoArea::slotZoomVideo);
        connect(m_liveTiles[index], &WgtVideoItem::signalShowVideoFeature, this, &WgtVideoArea::slotShowVideoFeature);
    }
    m_playbackTile = makeTile(m_core->GetPlaybackVideoManager());
}

// Must run after createTiles, because the playback tile is connected here as a receiver.
void WgtVideoArea::connectLayout() {
    connect(&m_settleTimer, &QTimer::timeout, this, &WgtVideoArea::slotShowVideoItem);
    connect(m_core, &ZrCore::signalSplitScreenModeChange, this, &WgtVideoArea::showGrid);
    connect(m_core, &ZrCore::signalVideoModeChange, this, &WgtVideoArea::slotSwitchVideoMode);
    connect(m_core, &ZrCore::signalDeviceAlreadyPlayInIndex, this, &WgtVideoArea::slotDeviceAlreadyPlayInIndex);
    connect(m_core, &ZrCore::signalDeviceAlreadyPlayback, m_playbackTile, &WgtVideoItem::ShowAlreadyPlayedTip);
    // Both the tile that was current and the one that now is must change their border, so all live
    // tiles are refreshed.
    connect(m_core, &ZrCore::signalCurrentVideoChange, this, [this] {
        for (WgtVideoItem* tile : m_liveTiles)
            tile->RefreshSelectionBorder();
    });

    const PopupVideoFeature* menu = m_menu->m_pWidget;
    connect(menu, &PopupVideoFeature::signalShowSettings, this, &WgtVideoArea::signalShowSettings);
    connect(menu, &PopupVideoFeature::signalShowNormalScreen, m_video, &WgtFullScreenHelper::ExitFullScreen);
    connect(menu, &PopupVideoFeature::signalFullScreen, this,
            [this] { m_video->IsFullScreen() ? m_video->ExitFullScreen() : m_video->EnterFullScreen(); });
}

void WgtVideoArea::connectNotices() {
    connect(m_core, &ZrCore::signalScreenShotFinish, this, &WgtVideoArea::slotScreenShotFinish);
    connect(m_core, &ZrCore::signalUIOpenAlreadySaveFile, this, &WgtVideoArea::slotOpenAlreadySaveFile);
    connect(m_core, &ZrCore::signalUIOpenDownloadAlreadySaveFile, this, [this](const QString& folder) {
        // Both notices stand in the same corner, so showing one hides the other.
        m_savedNotice->hide();
        m_downloadNotice->SetFilePath(folder);
        m_downloadNotice->ShowNotice();
    });
    connect(m_core, &ZrCore::signalUIOpenFileFailed, this, [this](const QString& path) {
        CommonUIProxy::Instance()->ShowMessageBox(ZrMessageBox::Warning, tr("Tip"),
                                                  tr("The folder could not be opened: %1").arg(path), this, false);
    });
    // Nothing of the last user's session stays up: the notices go and the video leaves full
    // screen.
    connect(m_core, &ZrCore::signalLogout, this, [this] {
        m_savedNotice->hide();
        m_downloadNotice->hide();
        m_video->ExitFullScreen();
    });
}

// Routes the results of recording, talk and download to messages. Successful results arrive by the
// same signals and are passed on as well, since reportFailure stays silent for them.
void WgtVideoArea::connectFailures() {
    connect(m_core, &ZrCore::signalRecordStatusChange, this, [this](bool start, ZrStatus status, const QString& path) {
        // These two get their own message, as part of the recording may have been saved, and the
        // user needs its path.
        if (status == zr::kErrorDiskFull || status == zr::kErrorRecordNotWritten)
            return tellRecordingCut(status, path);
        if (status == zr::kErrorRecordBeforeKeyFrame)
            return reportFailure(status, tr("Nothing was recorded: the camera had not yet sent a whole picture to "
                                            "begin the file with."));
        reportFailure(status, start ? tr("Start record fail") : tr("Stop record fail"));
    });
    connect(m_core, &ZrCore::signalUIHasDeviceRecord, this,
            [this] { reportFailure(zr::kStatusFailed, tr("There is still a device in record status")); });
    connect(m_core, &ZrCore::signalTalkStatusChange, this, [this](bool start, ZrStatus status) {
        // A microphone that goes during talk ends it.
        const QString failure = start ? tr("Start talk fail") : tr("Stop talk fail");
        reportFailure(status, status == zr::kErrorNoMicrophone ? tr("No microphone") : failure);
    });

    const VideoManagerPlus* playback = m_core->GetPlaybackVideoManager();
    connect(playback, &VideoManagerPlus::signalUIDownloadVideoStatusChange, this, [this](bool start, ZrStatus status) {
        reportFailure(status, start ? tr("Start download fail") : tr("Stop download fail"));
    });
    connect(playback, &VideoManagerPlus::signalUIDownloadVideoError, this, [this](ZrStatus status) {
        reportFailure(status, tr("Download failed, please check the networking status of your computer."));
    });
}

void WgtVideoArea::tellRecordingCut(ZrStatus why, const QString& savedFile) {
    // Recordings that a full disk ends together are saved in one folder: one message tells of them all.
    if (std::exchange(m_tellingCut, true))
        return;
    const bool full = why == zr::kErrorDiskFull;
    // An empty path means that nothing was saved, so the text then names no file.
    const QString text =
        savedFile.isEmpty()
            ? (full ? tr("The disk is full, so the recording has stopped. Nothing of it could be saved.")
                    : tr("The recording has stopped, as its file could not be written. Nothing of it could be saved."))
            : (full ? tr("The disk is full, so the recording has stopped. What was recorded until then is saved as %1.")
                    : tr("The recording has stopped, as its file could not be written. What was recorded until then "
                         "is saved as %1."))
                  .arg(savedFile);
    // After the others that hear of the end, such as the record button, have shown it, which a box opened here would
    // hold up until it closed.
    QTimer::singleShot(0, this, [this, text] {
        CommonUIProxy::Instance()->ShowMessageBox(ZrMessageBox::Error, tr("Tip"), text, this, false);
        // Cleared only after the box call has returned. If four recordings are cut together, the
        // first opens the box and the other three return at the top of the method, so the message
        // names the first file.
        m_tellingCut = false;
    });
}

// Does nothing for kStatusOk, so callers can hand over any status unchecked.
void WgtVideoArea::reportFailure(ZrStatus status, const QString& text) {
    if (status != zr::kStatusOk)
        CommonUIProxy::Instance()->ShowErrorTip(text, this);
}

// Takes every tile out of the grid and stops its rendering. The layout gives up each item it hands
// out, so the pointer deletes it; the tile itself belongs to m_video and lives on. The cast holds
// because only tiles are ever added to this grid.
void WgtVideoArea::emptyGrid() {
    m_zoomedTile = nullptr;
    while (const std::unique_ptr<QLayoutItem> item{m_grid->takeAt(0)}) {
        auto* tile = static_cast<WgtVideoItem*>(item->widget());
        tile->hide();
        tile->SetRenderVisible(false);
    }
}

// The mode's value is the number of tiles along one side. With 2, four tiles are shown, and index
// 3 goes to row 3 / 2 = 1 and column 3 % 2 = 1. kLiveTileCount must cover the square of the
// largest mode.
void WgtVideoArea::showGrid() {
    emptyGrid();
    const int side = m_core->GetCurrentSplitScreenMode();
    for (int index = 0; index < side * side; ++index) {
        m_grid->addWidget(m_liveTiles[index], index / side, index % side);
        m_liveTiles[index]->show();
    }
    m_settleTimer.start();
}

void WgtVideoArea::showAlone(WgtVideoItem* tile) {
    emptyGrid();
    m_grid->addWidget(tile, 0, 0);
    tile->show();
    m_settleTimer.start();
}

// Goes by what the grid holds when the timer fires, so a tile taken out during the wait stays
// without rendering.
void WgtVideoArea::slotShowVideoItem() {
    for (int item = 0; item < m_grid->count(); ++item)
        static_cast<WgtVideoItem*>(m_grid->itemAt(item)->widget())->SetRenderVisible(true);
}

// While a tile is zoomed, any zoom request undoes it, whatever its index. In a grid of one there
// is nothing to enlarge, so the request is ignored.
void WgtVideoArea::slotZoomVideo(int index) {
    if (m_zoomedTile)
        return unzoom();
    if (m_core->GetCurrentSplitScreenMode() == SPLIT_SCREEN_ONE)
        return;
    m_core->GetVideoManager(index)->AutoSwitchVideoQuality(true);
    showAlone(m_liveTiles[index]);
    // Set after showAlone, whose emptyGrid clears it.
    m_zoomedTile = m_liveTiles[index];
}

// The quality is switched back first, because showGrid clears m_zoomedTile, which tells whose
// quality it is.
void WgtVideoArea::unzoom() {
    m_core->GetVideoManager(m_zoomedTile->GetPlayerIndex())->AutoSwitchVideoQuality(false);
    showGrid();
}

void WgtVideoArea::slotSwitchVideoMode(VIDEO_MODE mode) {
    m_strip->setCurrentIndex(mode);
    if (mode == VIDEO_MODE_LIVE)
        return showGrid();
    m_timeline->ResetPlaybackTime();
    showAlone(m_playbackTile);
    // The playback tile may render at once; the timer that showAlone started only repeats this.
    m_playbackTile->SetRenderVisible(true);
}

// If another tile is zoomed, the one meant is not in the grid and its tip would not be seen, so
// the grid comes back first. If it is itself the zoomed one, the zoom stays.
void WgtVideoArea::slotDeviceAlreadyPlayInIndex(int index) {
    if (m_zoomedTile && m_zoomedTile != m_liveTiles[index]) {
        unzoom();
        m_grid->activate(); // the tip centres itself on the tile
    }
    m_liveTiles[index]->ShowAlreadyPlayedTip();
}

// A tile that plays nothing has no menu. The entries are set first, as they decide the menu's
// size, which adjustSize then carries over to the pop-up before it is moved to the pointer and
// shown.
void WgtVideoArea::slotShowVideoFeature(int index) {
    if (!m_core->GetVideoManager(index)->IsPlaying())
        return;
    m_menu->m_pWidget->SetVideoIndex(index);
    m_menu->m_pWidget->SetFullScreenState(m_video->IsFullScreen());
    m_menu->adjustSize();
    m_menu->move(QCursor::pos());
    m_menu->show();
}

void WgtVideoArea::slotShowVideoFullScreen() {
    m_video->EnterFullScreen();
}

void WgtVideoArea::slotResetCalanderTime() {
    m_timeline->ResetCalendarDate();
}

void WgtVideoArea::slotScreenShotFinish(ZrStatus status, const QString& path) {
    if (status == zr::kStatusOk)
        slotOpenAlreadySaveFile(QFileInfo(path).absolutePath(), path);
    else
        reportFailure(status, GlobalObj::GetErrorText(status));
}

void WgtVideoArea::slotOpenAlreadySaveFile(const QString& folder, const QString& thumbnail) {
    m_downloadNotice->hide();
    // A file that cannot be read as a picture gives a null pixmap, and the notice then shows its
    // placeholder.
    m_savedNotice->setPixmap(QPixmap::fromImage(QImage(thumbnail)));
    m_savedNotice->SetFilePath(folder);
    m_savedNotice->ShowNotice();
}

bool WgtVideoArea::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        // Hidden notices are moved too, so they are in place when shown. In a video 600 high, the
        // notice of height 48 goes to 600 - 48 - 16 = 536.
        for (QWidget* notice : std::initializer_list<QWidget*>{m_savedNotice, m_downloadNotice})
            notice->move(kNoticeInset, m_video->height() - notice->height() - kNoticeInset);
    }
    // The event is only watched, so the video still handles its own resizing.
    return false;
}

void WgtVideoArea::keyPressEvent(QKeyEvent* event) {
    // Ctrl+T shows the test panels and Ctrl+R hides them. The search also reaches tiles outside
    // the grid, including the playback tile.
    if (event->modifiers() == Qt::ControlModifier && (event->key() == Qt::Key_T || event->key() == Qt::Key_R)) {
        for (WgtVideoItem* tile : findChildren<WgtVideoItem*>())
            tile->SetTestPanelVisible(event->key() == Qt::Key_T);
    }
    QWidget::keyPressEvent(event);
}

// Hands the render windows to the core once, at the first showing. By then this widget sits in its
// real top-level window, which the tiles are to watch; in the constructor window() could still be
// another widget.
void WgtVideoArea::showEvent(QShowEvent*) {
    if (std::exchange(m_windowsHandedOver, true))
        return;
    for (WgtVideoItem* tile : m_liveTiles) {
        m_core->SetLivePlayWnd(tile->GetPlayerIndex(), tile->GetRenderWinId());
        tile->WatchWindowEvents(window());
    }
    m_core->SetPlaybackPlayWnd(m_playbackTile->GetRenderWinId());
    m_playbackTile->WatchWindowEvents(window());
}
