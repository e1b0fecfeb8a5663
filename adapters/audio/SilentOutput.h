#pragma once

#include "Output.h"

#include <condition_variable>
#include <mutex>
#include <optional>

namespace audio {

/// Consumes sound at its natural pace, by the system's clock, and plays nothing.
class SilentOutput final : public Output {
public:
    SilentOutput(const Format& format, milliseconds buffer) : m_format(format), m_buffer(buffer) {}

    bool waitForRoom(milliseconds limit) override;
    void wake() override;
    void write(std::span<const uint8_t> pcm) override;
    microseconds latency() override;
    void pause() override;
    void resume() override;
    void flush() override;
    void setVolume(unsigned) override {}
    bool isAudible() override { return false; }

private:
    using Clock = std::chrono::steady_clock;

    Clock::time_point playhead() const { return m_pausedAt.value_or(Clock::now()); }

    const Format m_format;
    const milliseconds m_buffer;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    Clock::time_point m_drainedAt; ///< when the playhead reaches the end of what was written
    std::optional<Clock::time_point> m_pausedAt;
    bool m_woken = false;
};

} // namespace audio
