#pragma once

#include "src/ui/Zerano/devices/ZrTypes.h"

#include <QFrame>
#include <QTime>
#include <QTimer>

class QDateTime;
class QLabel;
class QMovie;
class QProgressBar;
class QPushButton;

/// Something shown over video. It is a native window, because nothing else can lie above the one that the player
/// draws into. Created hidden; whoever owns it places it.
class VideoOverlay : public QFrame {
    Q_OBJECT

public:
    explicit VideoOverlay(QWidget* parent);

    void setVisible(bool visible) override;
};

/// Covers a tile while it connects. All of them share one animation, which runs while any of them waits.
class WgtVideoWaiting : public VideoOverlay {
    Q_OBJECT

public:
    explicit WgtVideoWaiting(QWidget* parent);
    ~WgtVideoWaiting() override;

    void SetText(const QString& text);
    void ShowWaiting();
    void HideWaiting();

private:
    std::shared_ptr<QMovie> m_animation;
    QLabel* m_text;
};

/// Covers a tile whose play failed or ended.
class WgtVideoError : public VideoOverlay {
    Q_OBJECT

public:
    explicit WgtVideoError(QWidget* parent);

    void SetError(const QString& text, bool showRetry, bool finished);

signals:
    void signalRefresh();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitText();

    QString m_fullText;
    QPushButton* m_icon;
    QLabel* m_text;
    QPushButton* m_retry;
};

class WgtVideoInRecording : public VideoOverlay {
    Q_OBJECT

public:
    explicit WgtVideoInRecording(QWidget* parent);

    void StartRecording();
    void UpdateRecordTime(qint64 seconds);
    void HideRecording() { hide(); }

signals:
    void signalStopRecord();

private:
    QLabel* m_time;
};

class WgtVideoInTalk : public VideoOverlay {
    Q_OBJECT

public:
    explicit WgtVideoInTalk(QWidget* parent);

    void StartTalk(bool duplex);
    void StopTalk();

signals:
    void signalStopTalk();

private:
    QPushButton* m_hangUp;
    QLabel* m_time;
    qint64 m_seconds = 0;
    QTimer m_timer;
};

/// Its button stops the playback tile's download.
class WgtVideoDownloadStatus : public VideoOverlay {
    Q_OBJECT

public:
    explicit WgtVideoDownloadStatus(QWidget* parent);

    void slotSetProgress(ZrUInt32 percent);

private:
    QProgressBar* m_progress;
};

/// A window for a time at a tile's bottom right corner. No screen shows it.
class WgtOsdTime : public QWidget {
    Q_OBJECT

public:
    WgtOsdTime();

    void PlaceAtCorner(const QWidget* tile);
    void SetTime(const QDateTime& time);

private:
    QLabel* m_time;
};
