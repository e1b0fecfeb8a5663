/*
 * Polls the player's position on a thread of its own, stores it in the tile and emits it. setEnd()
 * and seek() stop that thread before they change what it reads, so those fields need no lock.
 * Reporting resumes only with the next start().
 */
#include "TimelineTicker.h"

#include "Tile.h"
#include "src/ui/Zerano/core/support/Periodic.h"

namespace {

constexpr std::chrono::milliseconds kTickPeriod{250};
constexpr ZrInt64 kEndToleranceMs = 800;
/// Until the first picture the player reports a small number that is no calendar time.
constexpr ZrInt64 kEarliestTimeMs = 10'000'000;

} // namespace

void TimelineTicker::setEnd(ZrInt64 end) {
    stop();
    m_end = end;
}

void TimelineTicker::seek(ZrInt64 time) {
    stop();
    // A GB28181 device sends its own recordings as one stream without the gaps, and without an end.
    const ZR_DEVICE_INFO device = m_tile.device();
    if (m_tile.index == zr::kPlaybackPlayerIndex && device.isGbDevice && !device.isSupportFullRelay)
        m_sections.emplace(m_tile.context, time);
    else
        m_sections.reset();
}

void TimelineTicker::start() {
    TILE_LOG(info, m_tile, "_StartGetTimeLinePool");
    if (m_thread.joinable())
        return;
    TILE_LOG(info, m_tile, "_StartGetTimeLinePool,start thread");
    m_thread = std::jthread([this](const std::stop_token& stop) {
        while (tick(stop) && zr::sleepUnlessStopped(stop, kTickPeriod)) {
        }
    });
}

void TimelineTicker::stop() {
    if (m_thread.joinable())
        TILE_LOG(info, m_tile, "_StopGetTimeLinePool,start thread");
    // Assigning an empty jthread requests a stop and joins the old thread, so no tick is still
    // running afterwards.
    m_thread = {};
}

bool TimelineTicker::tick(const std::stop_token& stop) {
    ZrInt64 time = zr::GetPlayPosition(m_tile.controller());
    if (time < kEarliestTimeMs)
        return true;

    if (m_sections) {
        time = m_sections->calendarTime(time);
        // With 800 ms left the play counts as ended; with 801 ms it goes on.
        if (m_end - time <= kEndToleranceMs) {
            // Posted because a stop() made on this thread would have it join itself. The token
            // drops the task if a stop comes before it runs.
            m_tile.queue.post([this, stop] {
                if (!stop.stop_requested())
                    m_onEnd();
            });
            return false;
        }
    }
    // A position past the end is not reported, but the ticking goes on.
    if (time <= m_end) {
        m_tile.set(&TileData::position, time);
        emit m_tile.owner.signalUIChangeTimelineTime(time);
    }
    return true;
}
