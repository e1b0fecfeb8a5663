#pragma once

#include "src/ui/Zerano/devices/DeviceInfo.h"
#include "src/ui/Zerano/video/controls/Selectors.h"
#include "src/ui/Zerano/widgets/frames/WgtPopup.h"

#include <QDateTime>
#include <QDialog>
#include <QPointer>

class ClipTitleBar;
class QLabel;
class QPushButton;
class QVideoTimeBar;
class VideoManagerPlus;
class WgtFullScreenHelper;
class WgtVideoItem;

/// A dialog that Escape and Return leave alone.
class QBaseDialog : public QDialog {
public:
    using QDialog::QDialog;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

/// The window that plays one event's recording on the core's event-list tile. Set it up, then exec() it: the clip
/// starts when it is first shown, and stops however it is closed.
class WgtPlayBack : public QBaseDialog {
    Q_OBJECT

public:
    explicit WgtPlayBack(QWidget* parent = nullptr);
    ~WgtPlayBack() override;

    void SetTitle(const QString& title);
    /// An empty id means the current tile's camera, whose name then becomes the title.
    void SetDeviceId(const QString& deviceId);
    /// The clip's camera as far as its id tells: the id, and whether it is a GB28181 device.
    const ZR_DEVICE_INFO& device() const { return m_device; }
    /// Local times, "yyyy-MM-dd HH:mm:ss". Without an end, or with the start as its end, the clip lasts 30 seconds.
    void SetTimeRange(const QString& start, const QString& end);
    void SetEventType(int type);
    void SetSpeedButtonVisible(bool visible);

    void StartPlay();
    /// Ignored unless `seconds` lies within the clip.
    void UpdateProgress(int seconds, int total);

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildTitleBar();
    QWidget* buildBottomBar();
    void connectPlayer();

    void toggleMaximized();
    void togglePlay();
    void slotVideoSeek(const QDateTime& time);
    void setMuted(bool muted);
    void showSpeed(VIDEO_SPEED speed);
    void stopPlay();

    QPointer<VideoManagerPlus> m_player;
    ClipTitleBar* m_titleBar;
    WgtFullScreenHelper* m_video;
    WgtVideoItem* m_tile;
    QVideoTimeBar* m_timeBar;
    WgtPopup<WgtSelectVideoSpeed>* m_speedPopup;
    WgtPopup<WgtSelectVideoQuality>* m_qualityPopup;
    QPushButton* m_maximize = nullptr;
    QPushButton* m_playButton = nullptr; ///< its "status" is "play", "pause" or "replay"
    QPushButton* m_muteButton = nullptr;
    QPushButton* m_speedButton = nullptr;
    QLabel* m_progress = nullptr;

    ZR_DEVICE_INFO m_device;
    QDateTime m_start;
    int m_totalSeconds = 0;
    VIDEO_SPEED m_speed = VIDEO_SPEED_NORMAL;
    bool m_started = false;
};
