#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;
class QMovie;

/// The surface on which the user draws the one counting region over a picture of the camera. The picture is stretched
/// over the whole surface, so per-mille of the surface is per-mille of the camera's picture. GUI thread only.
///
/// It waits (an animation) until it has a picture. Each SetDrawEnabled(true) allows one drag, which replaces the
/// region; until then GetRegion() gives back what SetRegion() stored, so that a region the user has not touched is
/// saved as the camera sent it.
class QDrawRegionWgt : public QWidget {
    Q_OBJECT

public:
    explicit QDrawRegionWgt(QWidget* parent);

    /// Per-mille of the picture. An empty region is none; the user's drawing is forgotten.
    void SetRegion(int x, int y, int width, int height);
    /// A null picture brings the waiting animation back.
    void SetSnapshot(const QPixmap& picture);
    /// No picture is coming: the surface stops waiting, says so, and can still be drawn on.
    void ShowSnapshotFailed();
    /// Per-mille. A drawn rectangle takes both corner pixels in, so it is never empty: no region reads as (0,0,1,1).
    QRect GetRegion() const;
    void SetDrawEnabled(bool enabled) { m_drawEnabled = enabled; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Picture { Waiting, Shown, Failed };

    void placePointsFromRegion();
    QPoint clamped(QPoint point) const;
    void showWaiting(bool waiting);

    bool m_drawEnabled = false;
    bool m_pressed = false;
    /// Drawn by the user since the region was last set.
    bool m_drawn = false;
    QPoint m_start;
    QPoint m_end;
    QPixmap m_snapshot;
    Picture m_picture = Picture::Waiting;
    QRect m_region;
    QMovie* m_animation;
    QLabel* m_waiting;
};
