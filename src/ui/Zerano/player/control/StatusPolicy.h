#pragma once

#include "src/ui/Zerano/player/engine/EngineStatus.h"

/// A controller's state, and what each status from the engine asks it to do. Not thread-safe.
class StatusPolicy {
public:
    enum class Action {
        Report,
        PlayAndReport,
        NextSectionOrReport,
        Retry,
        Ignore,
    };

    explicit StatusPolicy(int retryLimit) : m_retryLimit(retryLimit) {}

    Action update(const PlayerStatusInfo& info, bool live, bool sectionsDone);

    PlayerState state() const { return m_state; }
    /// Retries since the last picture or the last reported failure.
    int retryCount() const { return m_retryCount; }

private:
    Action onStopped(int reason, bool live, bool sectionsDone);
    Action onMessage(int message);

    const int m_retryLimit;
    PlayerState m_state = kPlayerStateIdle;
    int m_retryCount = 0;
};
