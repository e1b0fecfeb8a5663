/*
 * Decides when a playback that lags should drop more pictures or run slower, and when it may run
 * faster again. update() drives this with a timer that each step clears, so the next step has to
 * wait anew. Speeds are only proposed through the callback; m_factor changes in setFactor() alone.
 */
#include "SpeedGovernor.h"

#include <algorithm>

#include "engine/plugins/ReelCore/support/Log.h"

namespace {

constexpr uint32_t kStepDownAfterMs = 5000;
constexpr uint32_t kStepUpAfterMs = 10'000;
constexpr float kStepDown = 0.4F;
constexpr float kStepUp = 0.2F;
constexpr float kSlowestRestored = 1.1F;

} // namespace

void SpeedGovernor::setFactor(float factor) {
    m_factor = factor;
    if (factor == 1)
        m_dwMaxSkipCnt = kUsualSkipCount;
}

void SpeedGovernor::onSpeedAnnounced(uint32_t speed) {
    if (speed == 0 || speed == m_dwLastPlaybackSpeed)
        return;
    PLAYER_LOG("CQM2MediaOutputStreamMgr::ReadAudio change Forward Factor current:%u", speed);
    m_dwLastPlaybackSpeed = speed;
    if (m_callback)
        m_callback(std::min(static_cast<float>(speed), m_ceiling));
}

void SpeedGovernor::update(bool farBehind) {
    if (!m_lastChangeTick)
        m_lastChangeTick = m_ticksMs();
    const uint32_t waitedMs = m_ticksMs() - *m_lastChangeTick;
    if (farBehind && waitedMs > kStepDownAfterMs) {
        stepDown();
    } else if (!farBehind && waitedMs > kStepUpAfterMs && maySpeedUp()) {
        propose(m_highSpeed ? static_cast<float>(m_dwLastPlaybackSpeed) : m_factor + kStepUp);
    }
}

void SpeedGovernor::stepDown() {
    // The skip count climbs from 3 to 10, one for each step; the step after that lowers the speed
    // by 0.4 and starts again at 3.
    if (isExhausted()) {
        m_dwMaxSkipCnt = kUsualSkipCount;
        propose(m_highSpeed ? std::min(m_factor - kStepDown, m_ceiling) : m_factor - kStepDown);
        return;
    }
    ++m_dwMaxSkipCnt;
    m_lastChangeTick.reset();
    PLAYER_LOG("decrease Forward Factor m_dwMaxSkipCnt:%u", m_dwMaxSkipCnt);
}

bool SpeedGovernor::maySpeedUp() const {
    return m_dwLastPlaybackSpeed == 1 ? m_factor >= kSlowestRestored
                                      : m_factor < static_cast<float>(m_dwLastPlaybackSpeed);
}

void SpeedGovernor::propose(float factor) {
    // Also caps speeds announced later: after 3.6 is proposed, an announced 8 is passed on as 3.6.
    m_ceiling = factor;
    m_lastChangeTick.reset();
    if (m_callback)
        m_callback(factor);
}
