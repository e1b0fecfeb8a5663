#pragma once

#include "src/ui/Zerano/core/tile/VideoManagerPlus.h"

#include <QPointer>
#include <QWidget>

class EnduranceRuns;
class WgtOsdTime;
class WgtVideoDownloadStatus;
class WgtVideoError;
class WgtVideoInRecording;
class WgtVideoInTalk;
class WgtVideoTest;
class WgtVideoWaiting;
class ZrTip;

/// One video tile: the native window that a player draws into, and the overlays that tell what the player is doing.
/// It keeps no play state; it mirrors the signals of the manager that it is bound to.
///
/// A tile with an index of 0 or more has a selection ring and takes clicks; the others fill their rectangle.
class WgtVideoItem : public QWidget {
    Q_OBJECT

public:
    WgtVideoItem(QWidget* parent, int playerIndex);
    ~WgtVideoItem() override;

    /// Call it once.
    void SetVideoManager(VideoManagerPlus* manager);
    /// Should Qt replace that window later, the tile tells its manager.
    WId GetRenderWinId();
    int GetPlayerIndex() const { return m_playerIndex; }
    void SetRenderVisible(bool visible);

    void ShowAlreadyPlayedTip();
    void RefreshSelectionBorder();
    /// Follows the top-level window, so that the tile's own small windows do not stay behind when it moves.
    void WatchWindowEvents(QObject* window);
    bool IsWaitingHidden() const;

    /// The endurance-test panel. The program never creates one, and without one the switch does nothing.
    EnduranceRuns* CreateTestPanel();
    void SetTestPanelVisible(bool visible);

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void signalZoom(int playerIndex);
    void signalShowVideoFeature(int playerIndex);

public slots:
    void slotPlayStatusChange(PLAY_STATUS_E status, const QVariant& reason);
    void slotDownloadVideoStatusChange(ZrBoolean start, ZrStatus status);
    void slotPlayRecord(bool start, ZrStatus status);
    void slotUpdateRecordTime(ZrInt64 seconds);
    void slotPlayTalk(bool start, ZrStatus status);
    /// Leaves the render surface to the player.
    void slotPlayStart();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool isGridTile() const { return m_playerIndex >= 0; }
    void showWaiting(const QString& text);
    void showFailure(int code);
    void hideActivity();
    void followRenderWindow();

    const int m_playerIndex;
    QPointer<VideoManagerPlus> m_manager;
    QWidget* m_surface;
    WgtVideoError* m_error;
    WgtVideoWaiting* m_waiting;
    WgtVideoInRecording* m_recording;
    WgtVideoInTalk* m_talk;
    WgtVideoDownloadStatus* m_download;
    std::unique_ptr<WgtOsdTime> m_osdTime;
    ZrTip* m_alreadyPlayedTip;
    WgtVideoTest* m_testPanel = nullptr;
};
