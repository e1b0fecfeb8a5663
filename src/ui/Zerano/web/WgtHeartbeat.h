#pragma once

#include <QTimer>
#include <QWidget>

class PageView;

/// Never shown. Between `Start` and `Stop` it loads the heartbeat page at intervals, which keeps the pages' session
/// alive.
class WgtHeartbeat : public QWidget {
    Q_OBJECT

public:
    explicit WgtHeartbeat(QWidget* parent, std::chrono::milliseconds interval = std::chrono::minutes(1));

    /// The first beat comes one interval later.
    void Start() { m_timer.start(); }
    void Stop() { m_timer.stop(); }

private:
    void slotTimeout();

    PageView* m_view;
    QTimer m_timer;
};
