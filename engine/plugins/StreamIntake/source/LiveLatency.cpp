#include "LiveLatency.h"

#include "engine/include/QM2Status.h"

#include <algorithm>
#include <utility>

namespace intake {
namespace {

struct SpeedWindow {
    std::uint32_t beginMs;
    std::uint32_t stopMs;
};

constexpr SpeedWindow kUnbuffered{160, 50};
constexpr SpeedWindow kAfterBuffering{800, 200};
constexpr std::uint32_t kBehindPatienceMs = 2000;

constexpr std::uint32_t kVideoStallMs = 300;
constexpr std::uint32_t kStallWindowMs = 5000;
constexpr std::uint32_t kStallsToGrow = 4;
constexpr std::uint32_t kCalmMs = 30000;
constexpr std::uint32_t kGrowMs = 600;
constexpr std::uint32_t kShrinkMs = 300;

constexpr std::uint32_t kAssumedGopSpanMs = 4000;
constexpr std::uint32_t kKeyStallsToGrow = 5;
constexpr std::uint32_t kGopToleranceMs = 1000;
constexpr std::uint32_t kMaxKeyBufferMs = 2000;

} // namespace

std::uint32_t LiveLatency::flushLimitMs() const {
    constexpr std::uint32_t kMarginMs = 500;
    return _dwMaxLiveDynamicBufLen * 3 / 2 + kMarginMs;
}

bool LiveLatency::setNeedBuffer(bool need) {
    if (!need && (_bLiveNeedBufferDecode || _dwBufferLen4IFrame != 0))
        return false;
    _bLiveNeedBuffer = need;
    m_levels._bReadFrameImmediately = !need;
    if (need) {
        // The player may still be fast from before, whatever this side believes: it is told in any case.
        _bSpeedAudioStart = false;
        m_send(QM2_MESSAGE_AUDIO_SPEED_NORMAL);
        fitSpeedWindow();
    } else {
        _dwFastPlayTimeBegin = kUnbuffered.beginMs;
        _dwFastPlayTimeStop = kUnbuffered.stopMs;
    }
    return true;
}

void LiveLatency::needBufferForDecoding() {
    setNeedBuffer(true);
    _bLiveNeedBufferDecode = true;
}

void LiveLatency::fitSpeedWindow() {
    _dwFastPlayTimeBegin = m_levels._dwAArrayCanPlayLen * 3 / 2;
    _dwFastPlayTimeStop = m_levels._dwAArrayCanPlayLen * 4 / 3;
}

// ---- Stalls ----

void LiveLatency::bufferingBegan(std::uint32_t now) {
    slowDown();
    if (!std::exchange(m_buffering, true))
        countStall(now);
}

void LiveLatency::videoRead(bool available, std::uint32_t now) {
    if (available) {
        m_videoMissingSince.reset();
        return;
    }
    slowDown();
    m_videoMissingSince = m_videoMissingSince.value_or(now);
    if (now - *m_videoMissingSince > kVideoStallMs) {
        countStall(now);
        countKeyStall(now);
        m_videoMissingSince.reset();
    }
}

void LiveLatency::countStall(std::uint32_t now) {
    ++_dwBufferingCount;
    m_calmSince = now;
}

void LiveLatency::countKeyStall(std::uint32_t now) {
    ++m_keyStalls.count;
    if (const auto previous = std::exchange(m_keyStalls.last, now); previous && *previous != now)
        m_keyStalls.shortestInterval =
            std::min(m_keyStalls.shortestInterval.value_or(now - *previous), now - *previous);
}

// ---- The buffer's length ----

void LiveLatency::adaptBuffer(std::uint32_t now, std::uint32_t gopSpanMs) {
    adaptToKeyFrames(now, gopSpanMs != 0 ? gopSpanMs : kAssumedGopSpanMs);
    m_calmSince = m_calmSince.value_or(now);
    m_windowStart = m_windowStart.value_or(now);

    if (_dwBufferingCount >= kStallsToGrow || now - *m_windowStart > kStallWindowMs) {
        if (_dwBufferingCount >= kStallsToGrow && _bLiveNeedBuffer)
            growBuffer();
        else if (_dwBufferingCount >= kStallsToGrow)
            setNeedBuffer(true);
        _dwBufferingCount = 0;
        m_windowStart = now;
    }
    if (_dwBufferingCount == 0 && now - *m_calmSince > kCalmMs) {
        m_calmSince = now;
        if (_bLiveNeedBuffer)
            shrinkBuffer();
    }
    if (_bLiveNeedBuffer)
        fitSpeedWindow();
}

void LiveLatency::adaptToKeyFrames(std::uint32_t now, std::uint32_t gopSpanMs) {
    if (m_keyStalls.count == 0)
        m_keyStalls.windowStart = now;
    if (m_keyStalls.count < kKeyStallsToGrow && now - m_keyStalls.windowStart <= kKeyStallsToGrow * gopSpanMs)
        return;

    if (m_keyStalls.count >= kKeyStallsToGrow &&
        m_keyStalls.shortestInterval.value_or(gopSpanMs) + kGopToleranceMs >= gopSpanMs) {
        if (_dwBufferLen4IFrame < kMaxKeyBufferMs)
            _dwBufferLen4IFrame += kGrowMs;
        if (_bLiveNeedBuffer && growBuffer())
            m_calmSince.reset(); // The calm that may shrink it again starts now.
        else if (!_bLiveNeedBuffer)
            needBufferForDecoding();
    }
    m_keyStalls = {};
    m_videoMissingSince.reset();
}

bool LiveLatency::growBuffer() {
    if (m_levels._dwAArrayCanPlayLen >= _dwMaxLiveDynamicBufLen)
        return false;
    m_levels._dwAArrayCanPlayLen += kGrowMs;
    m_levels._dwVArrayCanPlayLen += kGrowMs;
    return true;
}

void LiveLatency::shrinkBuffer() {
    if (m_levels._dwAArrayCanPlayLen > BufferLevels::kDefaultCanPlay) {
        for (std::uint32_t* length : {&m_levels._dwAArrayCanPlayLen, &m_levels._dwVArrayCanPlayLen}) {
            if (*length > std::max(_dwBufferLen4IFrame, kShrinkMs))
                *length -= kShrinkMs;
        }
    } else if (setNeedBuffer(false)) {
        _dwFastPlayTimeBegin = kAfterBuffering.beginMs;
        _dwFastPlayTimeStop = kAfterBuffering.stopMs;
    }
}

// ---- The speed ----

void LiveLatency::adaptSpeed(std::uint32_t now, std::optional<std::uint32_t> audioSpanMs,
                             std::optional<std::uint32_t> videoSpanMs) {
    if (!audioSpanMs || !videoSpanMs || *videoSpanMs < _dwFastPlayTimeStop) {
        if (_bSpeedAudioStart)
            m_behindSince.reset();
        slowDown();
    } else if (*audioSpanMs >= _dwFastPlayTimeBegin) {
        m_behindSince = m_behindSince.value_or(now);
        if (now - *m_behindSince > kBehindPatienceMs && !std::exchange(_bSpeedAudioStart, true))
            m_send(QM2_MESSAGE_AUDIO_SPEED_UP);
    } else if (*audioSpanMs < _dwFastPlayTimeStop) {
        m_behindSince.reset();
        slowDown();
    }
}

void LiveLatency::slowDown() {
    if (std::exchange(_bSpeedAudioStart, false))
        m_send(QM2_MESSAGE_AUDIO_SPEED_NORMAL);
}

} // namespace intake
