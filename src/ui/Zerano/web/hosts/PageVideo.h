#pragma once

#include "src/ui/Zerano/devices/PlayTypes.h"

#include <QTimer>

class PageView;
class VideoManagerPlus;
class WgtVideoItem;

/// The video tile that floats above a page. Pages play, stop, place, show and hide it through the bridge, and while it
/// plays the page is told the play time once a second. The core has one player for it, so there is one of these.
class PageVideo : public QObject {
    Q_OBJECT

public:
    /// `host` owns this object and the tile, whose place is given in its coordinates.
    PageVideo(QWidget* host, PageView* page);

    void slotHideVideoWnd();

private:
    void slotPlayVideo(const QString& strParam);
    void slotStopVideo();
    void slotMoveVideoWnd(const QString& strParam);
    void slotPlayStatusChange(PLAY_STATUS_E aStatus);
    void reportPlayTime();

    PageView* m_page;
    VideoManagerPlus* m_player;
    WgtVideoItem* m_tile;
    QTimer m_liveTime;
};
