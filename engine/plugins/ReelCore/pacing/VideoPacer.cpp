#include "VideoPacer.h"

#include <algorithm>

#include "engine/plugins/ReelCore/support/Log.h"

namespace {

constexpr int64_t kEarlySlackMs = 50;
constexpr int64_t kLateToleranceMs = 100;
constexpr int64_t kFarBehindMs = 500;
/// A live picture that is further ahead than this belongs to another run of time stamps.
constexpr int64_t kLiveBreakMs = 3000;
/// A step that came this late was held up by a busy machine.
constexpr int64_t kSlowStepMs = 150;
constexpr uint32_t kLongestGuessedSpanMs = 200;
/// Keeps one step short when the decoder swallows frame after frame.
constexpr int kMaxReadsPerPicture = 256;
constexpr uint32_t kDropsThatNeedBuffering = 3;

// Up to the first speed a lag is cut by a jump, from there on by dropping pictures. Hardware is
// left alone below the second, and above the third a jump is the last resort.
constexpr float kGovernedFactor = 1.3F;
constexpr float kHardwareGovernedFactor = 2.0F;
constexpr float kHighSpeedFactor = 4.0F;

int64_t distance(uint32_t fromMs, uint32_t toMs) {
    return int64_t{toMs} - fromMs;
}

bool asksForAnotherRead(QM2Result result) {
    return result == QM2_ERR_BUFFER_TOO_SMALL || result == QM2_ERR_PLAYER_WAIT_KEY_FRAME ||
           result == QM2_ERR_PLAYER_FRAME_SKIPPED || result == QM2_ERR_SPLITER_FACE_INFO;
}

} // namespace

void VideoPacer::restart(std::optional<uint32_t> positionMs) {
    m_dueMs = positionMs;
    m_pictureMs.reset();
    m_lastClockMs.reset();
    m_showAtOnce = true;
}

std::optional<uint32_t> VideoPacer::position() {
    if (m_dueMs)
        return m_dueMs;
    uint32_t timeMs = QM2_TIME_UNKNOWN;
    if (m_stream.GetConfig({QM2_CFG_SPLITER_FIRST_VIDEO_TIME, timeMs}) != QM2_OK || timeMs == QM2_TIME_UNKNOWN) {
        return std::nullopt;
    }
    return timeMs;
}

QM2FrameCounters VideoPacer::counters() const {
    return {.dropped = m_dropped, .seeks = m_syncSeeks, .positionMs = m_pictureMs.value_or(0)};
}

QM2Result VideoPacer::next(uint32_t clockMs, QM2Picture& picture, uint32_t& pictureTimeMs) {
    QM2Result result = QM2_ERR_PLAYER_SAME_VIDEO_FRAME;
    if (m_showAtOnce || m_freeRunning) {
        result = readPicture(picture);
    } else if (m_factor < 0) {
        result = readReverse(clockMs, picture);
    } else if (!isEarly(clockMs)) {
        catchUp(clockMs);
        result = readDropping(clockMs, picture);
    }
    m_lastClockMs = clockMs;
    if (result != QM2_OK)
        return result;
    m_showAtOnce = false;
    pictureTimeMs = *m_pictureMs;
    return QM2_OK;
}

bool VideoPacer::isEarly(uint32_t clockMs) {
    if (!m_dueMs)
        return false;
    const int64_t aheadMs = distance(clockMs, *m_dueMs);
    if (aheadMs > kLiveBreakMs && configValue(m_stream, QM2_CFG_SPLITTER_IS_LIVE))
        return false;
    return aheadMs > kEarlySlackMs + m_displayLatencyMs;
}

// Software shows every picture and makes up a lag step by step, but only for as long as the steps
// come faster than the pictures do.
bool VideoPacer::mayDrop(uint32_t clockMs) {
    if (m_lastClockMs && distance(*m_lastClockMs, clockMs) > m_spanMs)
        return true;
    return configValue(m_stream, QM2_CFG_PLAYER_CODEC_MODE);
}

void VideoPacer::catchUp(uint32_t clockMs) {
    const bool lagging = m_dueMs && distance(*m_dueMs, clockMs) >= kFarBehindMs && m_stream.CanSeek();
    const bool hardware = configValue(m_stream, QM2_CFG_PLAYER_CODEC_MODE);
    const auto keyFrameMs = lagging ? nextKeyFrame() : std::nullopt;
    const bool farBehind = keyFrameMs && *keyFrameMs > *m_dueMs && distance(clockMs, *keyFrameMs) < kFarBehindMs &&
                           (!hardware || m_factor >= kHardwareGovernedFactor);
    const bool lastResort = !hardware && m_factor > kHighSpeedFactor && m_governor.isExhausted();

    m_governor.update(farBehind && m_factor >= kGovernedFactor);
    if (farBehind && (m_factor < kGovernedFactor || lastResort))
        skipToKeyFrame(*keyFrameMs);
}

std::optional<uint32_t> VideoPacer::nextKeyFrame() {
    if (!m_hasKeyFrameQuery)
        return std::nullopt;
    uint32_t timeMs = QM2_TIME_UNKNOWN;
    const QM2Result result = m_stream.GetConfig({QM2_CFG_SPLITER_GETNEXTKEYTIME, timeMs});
    m_hasKeyFrameQuery = result != QM2_ERR_UNSUPPORTED;
    if (result != QM2_OK || timeMs == QM2_TIME_UNKNOWN)
        return std::nullopt;
    return timeMs;
}

// When the jump fails, the video simply goes on from where it is.
void VideoPacer::skipToKeyFrame(uint32_t keyFrameMs) {
    PLAYER_LOG("==SyncSeek0==, %u, %u", *m_dueMs, keyFrameMs);
    ++m_syncSeeks;
    if (configValue(m_stream, QM2_CFG_MEDIASTREAM_SPLITER_SUBTYPE) == fourcc::kStreamingSplitter) {
        m_stream.SetConfig({QM2_CFG_SPLITER_SKIP_TO_KEY_FRAME, keyFrameMs});
    } else if (uint32_t target = QM2_TIME_UNKNOWN; m_stream.SeekVideo(target) != QM2_OK) {
        return;
    }
    m_stream.SetConfig({QM2_CFG_MEDIAFILE_RESETVDECODE});
    m_dueMs = keyFrameMs;
    m_pictureMs.reset();
}

QM2Result VideoPacer::readDropping(uint32_t clockMs, QM2Picture& picture) {
    if (const QM2Result result = readPicture(picture); result != QM2_OK)
        return result;

    uint32_t drops = 0;
    while (distance(*m_pictureMs, clockMs) > kLateToleranceMs && drops < m_governor.maxSkipCount() &&
           mayDrop(clockMs)) {
        const QM2Result result = readPicture(picture);
        // With nothing to replace it, the late picture is still the best one.
        if (result == QM2_ERR_NOT_READY || result == QM2_ERR_PLAYER_SAME_VIDEO_FRAME ||
            result == QM2_ERR_MEDIASTREAM_VIDEOEND) {
            break;
        }
        if (result != QM2_OK)
            return result;
        ++drops;
    }
    m_dropped += drops;

    // Decoding is what holds a live stream up, so let the source keep a reserve from now on.
    if (drops >= kDropsThatNeedBuffering && !m_bufferingRequested && m_lastClockMs &&
        distance(*m_lastClockMs, clockMs) > kSlowStepMs && configValue(m_stream, QM2_CFG_PLAYER_CODEC_MODE) &&
        configValue(m_stream, QM2_CFG_SPLITTER_IS_LIVE)) {
        m_bufferingRequested = true;
        m_stream.SetConfig({QM2_CFG_SPLITTER_LIVE_NEED_BUFFER_DECODE, true});
    }
    return QM2_OK;
}

// Pictures decode only forwards, so reverse play hops from one key frame to the one before.
QM2Result VideoPacer::readReverse(uint32_t clockMs, QM2Picture& picture) {
    const uint32_t shownMs = m_pictureMs.value_or(QM2_TIME_UNKNOWN);
    if (clockMs >= shownMs)
        return clockMs == 0 ? QM2_ERR_FILESTREAM_END : QM2_ERR_PLAYER_SAME_VIDEO_FRAME;

    ++m_syncSeeks;
    uint32_t target = clockMs;
    if (const QM2Result result = m_stream.SeekVideo(target); result != QM2_OK)
        return result;
    m_stream.SetConfig({QM2_CFG_MEDIAFILE_RESETVDECODE});
    const QM2Result result = readPicture(picture);
    return result == QM2_OK && *m_pictureMs >= shownMs && clockMs == 0 ? QM2_ERR_FILESTREAM_END : result;
}

QM2Result VideoPacer::readPicture(QM2Picture& picture) {
    QM2FrameTime time;
    QM2Result result = m_stream.ReadVideoFrame(&picture, time);
    for (int reads = 1; asksForAnotherRead(result); ++reads) {
        if (reads == kMaxReadsPerPicture)
            return QM2_ERR_PLAYER_SAME_VIDEO_FRAME;
        result = m_stream.ReadVideoFrame(&picture, time);
    }
    if (result == QM2_ERR_SPLITER_SOURCE_CHANGED)
        m_dueMs.reset();
    if (result != QM2_OK)
        return result;

    // The distance between pictures is what counts: some sources give no span, or one of their own.
    const int64_t measuredMs = m_pictureMs ? distance(*m_pictureMs, time.dwTimeStart) : 0;
    if (measuredMs > 0 && measuredMs <= kLongestGuessedSpanMs) {
        m_spanMs = measuredMs;
    } else if (time.dwTimeSpan != 0) {
        m_spanMs = std::min(time.dwTimeSpan, kLongestGuessedSpanMs);
    }
    m_pictureMs = time.dwTimeStart;
    m_dueMs = time.dwTimeStart + (time.dwTimeSpan != 0 ? time.dwTimeSpan : m_spanMs);
    return QM2_OK;
}
