#pragma once

#include "PopupVideoFeature.h"
#include "src/ui/Zerano/devices/PlayTypes.h"
#include "src/ui/Zerano/widgets/frames/WgtPopup.h"

#include <QTimer>

#include <array>

class QGridLayout;
class QStackedWidget;
class WgtAlreadySave;
class WgtDownloadAlreadySave;
class WgtFullScreenHelper;
class WgtPlaybackControl;
class WgtVideoItem;
class ZrCore;

/// The grid of video tiles and the strip under it. The core decides what plays where; the area lays the tiles out and
/// shows the outcome of the core's operations. Its seventeen tiles are made once, and only move in and out of the grid.
class WgtVideoArea : public QWidget {
    Q_OBJECT

public:
    explicit WgtVideoArea(QWidget* parent);

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void signalShowSettings(const std::string& deviceId, const std::string& name, const std::string& token);

public slots:
    void slotShowVideoFullScreen();
    void slotResetCalanderTime();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void createTiles();
    void connectLayout();
    void connectNotices();
    void connectFailures();

    void emptyGrid();
    void showGrid();
    void showAlone(WgtVideoItem* tile);
    void slotShowVideoItem();
    void slotZoomVideo(int index);
    void unzoom();
    void slotSwitchVideoMode(VIDEO_MODE mode);
    void slotDeviceAlreadyPlayInIndex(int index);
    void slotShowVideoFeature(int index);

    void slotScreenShotFinish(ZrStatus status, const QString& path);
    void slotOpenAlreadySaveFile(const QString& folder, const QString& thumbnail);
    void reportFailure(ZrStatus status, const QString& text);
    /// Of a recording that ended by itself: why, and what was kept.
    void tellRecordingCut(ZrStatus why, const QString& savedFile);

    ZrCore* const m_core;
    WgtFullScreenHelper* m_video;
    QGridLayout* m_grid;
    QStackedWidget* m_strip; ///< its page is the VIDEO_MODE
    WgtPlaybackControl* m_timeline;
    WgtAlreadySave* m_savedNotice;
    WgtDownloadAlreadySave* m_downloadNotice;
    WgtPopup<PopupVideoFeature>* m_menu;
    std::array<WgtVideoItem*, zr::kLiveTileCount> m_liveTiles{};
    WgtVideoItem* m_playbackTile = nullptr;
    WgtVideoItem* m_zoomedTile = nullptr;
    bool m_windowsHandedOver = false;
    bool m_tellingCut = false;
    /// Render surfaces are hidden while the tiles move, and come back when the layout has settled.
    QTimer m_settleTimer;
};
