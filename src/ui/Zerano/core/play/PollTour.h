#pragma once

#include "src/ui/Zerano/devices/PlayTypes.h"

#include <QTimer>

#include <atomic>
#include <vector>

class LiveGrid;
class Stage;

/// Cycles a list of cameras through the visible live tiles.
class PollTour {
public:
    PollTour(Stage& stage, LiveGrid& grid);

    /// The devices of the cycle that starts at `position`: up to `tiles` of them, wrapping round the list at most once,
    /// none twice.
    static std::vector<QString> cycleAt(const std::vector<QString>& devices, size_t position, size_t tiles);

    // Called from the stage's decisions.

    /// The first cycle follows at once.
    void begin(int intervalSeconds, std::vector<QString> devices, bool fromLanList);
    /// Ends the tour and empties the live tiles.
    void end();
    /// Ends the tour and leaves the tiles alone.
    void forget();

    // Any thread.

    bool exists() const { return m_exists; }
    /// Queues a cycle, unless one is waiting already.
    void requestCycle();

    // GUI thread.

    void pause() { m_timer.stop(); }
    void resume();
    void setInterval(POLL_TIME_E interval);
    const QTimer& timer() const { return m_timer; }

private:
    void cycle();
    void show(const QString& deviceId, int index);

    Stage& m_stage;
    LiveGrid& m_grid;
    std::vector<QString> m_devices;
    size_t m_position = 0;
    bool m_fromLanList = false;
    std::atomic<bool> m_exists{false};
    std::atomic<bool> m_cycleWaiting{false};
    QTimer m_timer;
};
