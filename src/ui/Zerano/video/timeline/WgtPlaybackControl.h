#pragma once

#include "TimeAxis.h"
#include "src/ui/Zerano/devices/PlayTypes.h"
#include "src/ui/Zerano/widgets/calendar/QCalendarDateWidget.h"
#include "src/ui/Zerano/widgets/frames/WgtPopup.h"

#include <optional>
#include <vector>

class QPushButton;
class VideoManagerPlus;
class WgtTimelineTip;

/// The timeline under the playback tile: one day of recordings and events, in the camera's time zone, with the play
/// position in the middle. Dragging and stepping ask the core for a seek; the calendar asks it for another day.
class WgtPlaybackControl : public QWidget {
    Q_OBJECT

public:
    explicit WgtPlaybackControl(QWidget* parent);

    /// Goes to noon of the camera's today.
    void ResetPlaybackTime();
    void ResetCalendarDate();

signals:
    void signalChangePlaybackTime(ZrInt64 time, bool eventPlay);

public slots:
    /// Both lists newest first.
    void slotGetSectionAndEventListFinish(const std::vector<SPECIFIC_REGION>& sections,
                                          const std::vector<SPECIFIC_REGION>& events);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Drag {
        int pressX;
        ZrInt64 pressTime;
    };

    void buildButtons();
    void connectCore();

    void seekTo(ZrInt64 time);
    void slotPickDate();
    void slotUtcOffsetChange(int seconds);
    void clearRecordings();
    QDate camerasToday() const;
    int FindEventType() const;
    void refreshTip();

    /// The space between the backward and the forward button, which alone shows recordings and hours.
    int bandLeft() const;
    int bandRight() const;
    void paintRegions(QPainter& painter, const std::vector<SPECIFIC_REGION>& regions, QRgb colour) const;
    void paintScale(QPainter& painter) const;

    VideoManagerPlus* const m_player;
    TimeAxis m_axis;
    std::optional<Drag> m_drag;
    std::vector<SPECIFIC_REGION> m_sections;
    std::vector<SPECIFIC_REGION> m_events;
    QPushButton* m_datePicker = nullptr;
    WgtPopup<QCalendarDateWidget>* m_calendar;
    WgtTimelineTip* m_tip;
};
