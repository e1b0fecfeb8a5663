/*
 * Decides how much of a live stream is held back and when faster play is asked for. bufferingBegan
 * and videoRead count stalls; adaptBuffer weighs the counts over time windows and turns buffering
 * on, lengthens it, shortens it or turns it off. It writes the lengths straight into the source's
 * BufferLevels and fits the speed window to them, which adaptSpeed then compares with the buffered
 * spans. Ticks are unsigned, so their differences stay right when the counter wraps.
 */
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

// At the maximum length, dropping starts above the fast-play threshold: 3000 gives a threshold of
// 4500 and a limit of 5000.
std::uint32_t LiveLatency::flushLimitMs() const {
    constexpr std::uint32_t kMarginMs = 500;
    return _dwMaxLiveDynamicBufLen * 3 / 2 + kMarginMs;
}

bool LiveLatency::setNeedBuffer(bool need) {
    // Nothing in this class clears either mark, so once decoding or key frames have claimed the
    // buffer, it stays on.
    if (!need && (_bLiveNeedBufferDecode || _dwBufferLen4IFrame != 0))
        return false;
    _bLiveNeedBuffer = need;
    m_levels._bReadFrameImmediately = !need;
    if (need) {
        // The player may still be fast from before, whatever this side believes: it is told in any case.
        _bSpeedAudioStart = false;
        sendSlowDown();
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

// A length of 1200 ms gives 1800 and 1600. Both lie above the length, so fast play ends before it
// eats into the buffer meant to be kept.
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
        m_log.info("IBaseSource::_with_videoBufferingCount, _dwBufferingCount =%d \r\n", _dwBufferingCount + 1);
        countStall(now);
        countKeyStall(now);
        // Timing starts over at the next failed read, so one long gap counts again each time it
        // exceeds 300 ms.
        m_videoMissingSince.reset();
    }
}

void LiveLatency::countStall(std::uint32_t now) {
    ++_dwBufferingCount;
    m_calmSince = now;
    m_log.info("IBaseSource::_withBufferingCount, _dwBufferingCount:%d \r\n", _dwBufferingCount);
}

void LiveLatency::countKeyStall(std::uint32_t now) {
    ++m_keyStalls.count;
    // The first stall has no predecessor. Two in one tick would give an interval of 0, which could
    // hide the once-per-group pattern.
    if (const auto previous = std::exchange(m_keyStalls.last, now); previous && *previous != now) {
        m_keyStalls.shortestInterval =
            std::min(m_keyStalls.shortestInterval.value_or(now - *previous), now - *previous);
        m_log.info("IBaseSource::_with_keyBufferingCount, lInterval =%d \r\n", now - *previous);
    }
}

// ---- The buffer's length ----

void LiveLatency::adaptBuffer(std::uint32_t now, std::uint32_t gopSpanMs) {
    // Must come first: it may empty m_calmSince, which the next line fills again before it is
    // dereferenced below.
    adaptToKeyFrames(now, gopSpanMs != 0 ? gopSpanMs : kAssumedGopSpanMs);
    m_calmSince = m_calmSince.value_or(now);
    m_windowStart = m_windowStart.value_or(now);

    // A window ends at the fourth stall or after 5 s; fewer stalls are then forgotten. The first
    // four only turn buffering on, and four more in a later window lengthen it.
    if (_dwBufferingCount >= kStallsToGrow || now - *m_windowStart > kStallWindowMs) {
        if (_dwBufferingCount >= kStallsToGrow && _bLiveNeedBuffer) {
            growBuffer();
        } else if (_dwBufferingCount >= kStallsToGrow) {
            m_log.info("IBaseSource::_with_bufferUpDown, _dwBufferingCount = %d live need buffer\r\n",
                       _dwBufferingCount);
            setNeedBuffer(true);
        }
        m_log.info("IBaseSource::_with_bufferUpDown, _dwBufferingCount =%d, _bLiveNeedBuffer:%d restart "
                   "count,_dwFastPlayTimeBegin:%d, _dwFastPlayTimeStop:%d\r\n",
                   _dwBufferingCount, _bLiveNeedBuffer, _dwFastPlayTimeBegin, _dwFastPlayTimeStop);
        _dwBufferingCount = 0;
        m_windowStart = now;
    }
    // Moving m_calmSince up makes each further reduction wait for another 30 s without a stall.
    if (_dwBufferingCount == 0 && now - *m_calmSince > kCalmMs) {
        m_calmSince = now;
        if (_bLiveNeedBuffer)
            shrinkBuffer();
    }
    if (_bLiveNeedBuffer)
        fitSpeedWindow();
}

void LiveLatency::adaptToKeyFrames(std::uint32_t now, std::uint32_t gopSpanMs) {
    // The start moves along until the first stall is counted. With groups of 4000 ms the window
    // lasts 20 s, enough for five stalls one group apart, which span 16 s.
    if (m_keyStalls.count == 0)
        m_keyStalls.windowStart = now;
    if (m_keyStalls.count < kKeyStallsToGrow && now - m_keyStalls.windowStart <= kKeyStallsToGrow * gopSpanMs)
        return;

    // Stalls much closer than a group are not blamed on key frames: with groups of 4000 ms, a
    // shortest interval of 3000 passes and 2500 does not.
    if (m_keyStalls.count >= kKeyStallsToGrow &&
        m_keyStalls.shortestInterval.value_or(gopSpanMs) + kGopToleranceMs >= gopSpanMs) {
        m_log.info("IBaseSource::_with_bufferUpDownKey, _dwKeyBufferingCount = %d key video\r\n", m_keyStalls.count);
        if (_dwBufferLen4IFrame < kMaxKeyBufferMs)
            _dwBufferLen4IFrame += kGrowMs;
        m_log.info("IBaseSource::_with_bufferUpDownKey, _dwKeyBufferingCount = %d, _dwBufferLen4IFrame:%d, "
                   "_dwCalcUpDurationBufKeyV = %d key video \r\n",
                   m_keyStalls.count, _dwBufferLen4IFrame, kKeyStallsToGrow * gopSpanMs);
        if (_bLiveNeedBuffer && growBuffer())
            m_calmSince.reset(); // The calm that may shrink it again starts now.
        else if (!_bLiveNeedBuffer)
            needBufferForDecoding();
    }
    m_keyStalls = {};
    m_videoMissingSince.reset();
}

bool LiveLatency::growBuffer() {
    // Tested before the step, so the maximum can be passed by less than 600 ms: with 3000, a
    // length of 2900 still grows to 3500.
    if (m_levels._dwAArrayCanPlayLen >= _dwMaxLiveDynamicBufLen) {
        m_log.info("IBaseSource::_with_bufferUpDown, _dwBufferingCount =%d, _dwAArrayCanPlayLen= %d, reach buffer len "
                   "increase\r\n",
                   _dwBufferingCount, m_levels._dwAArrayCanPlayLen);
        return false;
    }
    m_levels._dwAArrayCanPlayLen += kGrowMs;
    m_levels._dwVArrayCanPlayLen += kGrowMs;
    m_log.info("IBaseSource::_with_bufferUpDown, _dwBufferingCount =%d, _dwAArrayCanPlayLen= %d, buffer len "
               "increase\r\n",
               _dwBufferingCount, m_levels._dwAArrayCanPlayLen);
    return true;
}

void LiveLatency::shrinkBuffer() {
    if (m_levels._dwAArrayCanPlayLen > BufferLevels::kDefaultCanPlay) {
        for (std::uint32_t* length : {&m_levels._dwAArrayCanPlayLen, &m_levels._dwVArrayCanPlayLen}) {
            // The bound of kShrinkMs keeps the unsigned subtraction from wrapping; a length at or
            // below the key-frame reserve is left alone.
            if (*length > std::max(_dwBufferLen4IFrame, kShrinkMs))
                *length -= kShrinkMs;
        }
        m_log.info("IBaseSource::_with_bufferUpDown, _dwAArrayCanPlayLen:%d, _dwBufferLen4IFrame:%d buffer len "
                   "decrease\r\n",
                   m_levels._dwAArrayCanPlayLen, _dwBufferLen4IFrame);
    } else if (setNeedBuffer(false)) {
        m_log.info("IBaseSource::_with_bufferUpDown, _dwBufferingCount= %d live return to without buffer\r\n",
                   _dwBufferingCount);
        // Replaces the narrower window that setNeedBuffer has just set, under which the sound left
        // over from buffering would count as a backlog from 160 ms on.
        _dwFastPlayTimeBegin = kAfterBuffering.beginMs;
        _dwFastPlayTimeStop = kAfterBuffering.stopMs;
    } else {
        m_log.info("IBaseSource::_with_bufferUpDown, _dwBufferingCount= %d live can not return to without buffer\r\n",
                   _dwBufferingCount);
    }
}

// ---- The speed ----

void LiveLatency::adaptSpeed(std::uint32_t now, std::optional<std::uint32_t> audioSpanMs,
                             std::optional<std::uint32_t> videoSpanMs) {
    // Short video ends fast play however much sound there is: with 160 and 50, sound of 300 and
    // video of 40 slow down.
    if (!audioSpanMs || !videoSpanMs || *videoSpanMs < _dwFastPlayTimeStop) {
        if (_bSpeedAudioStart)
            m_behindSince.reset();
        slowDown();
    } else if (*audioSpanMs >= _dwFastPlayTimeBegin) {
        m_behindSince = m_behindSince.value_or(now);
        // The exchange sends one message per speed-up. Between the marks no branch runs, so with
        // 160 and 50 a sound span of 100 keeps the current speed.
        if (now - *m_behindSince > kBehindPatienceMs && !std::exchange(_bSpeedAudioStart, true)) {
            m_log.info("IBaseSource::_with_sendAudioSpeedChangeMsg, send msg speed audio 0x%x\r\n",
                       QM2_MESSAGE_AUDIO_SPEED_UP);
            m_send(QM2_MESSAGE_AUDIO_SPEED_UP);
        }
    } else if (*audioSpanMs < _dwFastPlayTimeStop) {
        m_behindSince.reset();
        slowDown();
    }
}

void LiveLatency::slowDown() {
    if (std::exchange(_bSpeedAudioStart, false))
        sendSlowDown();
}

void LiveLatency::sendSlowDown() {
    m_log.info("IBaseSource::_with_sendAudioSpeedDown, send msg speed audio 0x%x\r\n", QM2_MESSAGE_AUDIO_SPEED_NORMAL);
    m_send(QM2_MESSAGE_AUDIO_SPEED_NORMAL);
}

} // namespace intake
