#pragma once

#include "src/ui/Zerano/devices/ZrTypes.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

class VideoManagerPlus;
class WgtVideoTest;

/// Runs the loops that a test panel asks for, each on a thread of its own. A child of the panel. The runs end early
/// when the application quits or the panel goes; the manager must last until then.
class EnduranceRuns : public QObject {
public:
    /// `manager` gives the tile's manager at the start of each run; without one the run does nothing.
    EnduranceRuns(WgtVideoTest* panel, std::function<VideoManagerPlus*()> manager);
    ~EnduranceRuns() override { stopAll(); }

    /// What counts as a second in the pauses of later runs.
    void setSecond(std::chrono::milliseconds second) { m_second = second; }
    /// The runs that have not yet done all their loops. Any thread.
    int activeRuns() const { return m_activeRuns; }

private:
    /// Writes `before` to the debug output, acts, writes `after`, and pauses.
    struct Step {
        const char* before;
        std::function<void(int iteration)> action;
        const char* after;
        int pauseSeconds;
    };
    using Steps = std::vector<Step>;

    // What one loop of each run does with that manager.
    static Steps stopSteps(VideoManagerPlus* manager);
    static Steps recordSteps(VideoManagerPlus* manager);
    static Steps snapshotSteps(VideoManagerPlus* manager);
    static Steps downloadSteps(VideoManagerPlus* manager, ZrInt64 startSeconds, int totalSeconds);
    static Steps seekSteps(VideoManagerPlus* manager, ZrInt64 startSeconds);
    static Steps talkSteps(VideoManagerPlus* manager);

    using Plan = std::function<std::vector<Steps>(VideoManagerPlus* manager)>;
    void start(int count, const Plan& plan);
    static void perform(const Step& step, int playerIndex, int iteration);
    void stopAll() { m_threads.clear(); }

    std::function<VideoManagerPlus*()> m_manager;
    std::chrono::milliseconds m_second{1000};
    std::atomic<int> m_activeRuns{0};
    std::vector<std::jthread> m_threads;
};
