#pragma once

#include "src/ui/Zerano/devices/ZrTypes.h"

#include <QObject>

#include <functional>
#include <thread>
#include <vector>

class VideoManagerPlus;
class WgtVideoTest;

/// Runs the loops that a test panel asks for, each on a thread of its own. A child of the panel. The runs end early
/// when the application quits or the panel goes; the manager must last until then.
class EnduranceRuns : public QObject {
public:
    EnduranceRuns(WgtVideoTest* panel, VideoManagerPlus* manager);
    ~EnduranceRuns() override { stopAll(); }

    /// What counts as a second in the pauses of later runs.
    void setSecond(std::chrono::milliseconds second) { m_second = second; }

private:
    /// Writes `before` to the debug output, acts, writes `after`, and pauses.
    struct Step {
        const char* before;
        std::function<void(int iteration)> action;
        const char* after;
        int pauseSeconds;
    };
    using Steps = std::vector<Step>;

    Steps stopSteps() const;
    Steps recordSteps() const;
    Steps snapshotSteps() const;
    Steps downloadSteps(ZrInt64 startSeconds, int totalSeconds) const;
    Steps seekSteps(ZrInt64 startSeconds) const;
    Steps talkSteps() const;

    void start(int count, const std::vector<Steps>& parts);
    void perform(const Step& step, int iteration) const;
    void stopAll() { m_threads.clear(); }

    VideoManagerPlus* m_manager;
    std::chrono::milliseconds m_second{1000};
    std::vector<std::jthread> m_threads;
};
