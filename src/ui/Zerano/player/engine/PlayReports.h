#pragma once

#include "EngineStatus.h"
#include "engine/include/QM2Setting.h"

#include <functional>
#include <optional>
#include <string>

/// Measures how a play went (time to the first picture, buffering, the first error) and writes the two
/// data-collection reports, "playerprepared" and "playerstop". Not thread-safe. Ticks are milliseconds.
class PlayReports {
public:
    /// Asks the engine's player for one figure.
    using Figures = std::function<void(const QM2Query&)>;

    void opened(std::uint32_t tick);
    /// Notes what holds whether or not data is being collected.
    void observe(const QM2PlayerCallbackData& engine, std::uint32_t tick);
    void trackBuffering(const QM2PlayerCallbackData& engine, std::uint32_t tick);

    /// -1 before the first picture.
    int firstVideoTime() const { return m_firstVideoTime; }

    std::string preparedReport(const Figures& figures) const;
    std::string stopReport(const Figures& figures, bool liveDynamicBuffer) const;

private:
    void beginBuffering(std::uint32_t tick);
    void endBuffering(std::uint32_t tick, bool byMessage);

    std::optional<std::uint32_t> m_openTick;
    int m_firstVideoTime = -1;
    int m_firstStopError = 0;

    std::optional<std::uint32_t> m_bufferingSince;
    std::uint32_t m_bufferingTime = 0;
    int m_bufferingCount = 0;
};
