#pragma once

#include "SectionClock.h"

#include <functional>
#include <optional>
#include <thread>

struct Tile;

/// Reports a playback's position four times a second, from a thread of its own. Called on the tile's thread.
class TimelineTicker {
public:
    /// `onEnd` runs on the tile's thread when a playback that never ends by itself reaches its end.
    TimelineTicker(Tile& tile, std::function<void()> onEnd) : m_tile(tile), m_onEnd(std::move(onEnd)) {}

    /// Stops, and takes the end of the range that is reported.
    void setEnd(ZrInt64 end);
    ZrInt64 end() const { return m_end; }
    /// Stops, and prepares for a play that starts at `time`.
    void seek(ZrInt64 time);
    /// Does nothing while it runs.
    void start();
    /// Nothing is reported after it returns.
    void stop();

private:
    bool tick(const std::stop_token& stop);

    Tile& m_tile;
    const std::function<void()> m_onEnd;
    // These two change only while the thread is stopped.
    ZrInt64 m_end = 0;
    std::optional<SectionClock> m_sections;
    std::jthread m_thread;
};
