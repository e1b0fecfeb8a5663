#pragma once

#include "ControlBarForm.h"
#include "Selectors.h"
#include "src/ui/Zerano/widgets/frames/WgtPopup.h"

#include <QTimer>

class WgtPtz;
class ZrCore;

/// The bar under the video, with every command for the current tile. It keeps no play state: whenever the core
/// reports a change, it reads the tile's state back and sets its buttons from that.
class WgtVideoControl : public QFrame {
    Q_OBJECT

public:
    explicit WgtVideoControl(QWidget* parent);

signals:
    void signalShowFullScreen();
    void signalShowEventList();
    /// With the playback position, in ms since the epoch.
    void signalShowDownloadVideo(int64_t position);
    void signalResetCalanderTime();

private:
    void connectButtons();
    void connectSelectors();
    void connectPolling();
    void connectCore();

    void slotVideoInfoChange();
    void showDeviceControls();
    void slotPlayStatusChange(PLAY_STATUS_E status);
    void slotVideoModeChange(VIDEO_MODE mode, VIEW_TIMELINE_TYPE_E timeline);
    void showMode(VIDEO_MODE mode);
    void showQuality(VIDEO_QUALITY quality);
    void refreshToolTips();

    void switchMode(VIDEO_MODE mode);
    void toggleRecording(bool start);
    void slotDownloadVideo();
    void slotVolumeChange(int volume);
    void slotShowWgtSelectVideoSpeed();
    void slotShowWgtPtz();
    void setPaused(bool paused);
    void slotMainWindowStateChange(Qt::WindowStates state);

    ZrCore* const m_core;
    const ControlBarForm m_ui;
    WgtPopup<WgtSelectVideoSpeed>* m_speed;
    WgtPopup<WgtSelectVideoQuality>* m_quality;
    WgtPopup<FmSelectPollInterval>* m_pollInterval;
    WgtPopup<WgtSelectTimeLine>* m_timeline;
    WgtPtz* m_ptz;
    QButtonGroup m_modes;
    QTimer m_idleTimer;
};
