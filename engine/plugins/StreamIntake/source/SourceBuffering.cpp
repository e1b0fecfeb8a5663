// When a source reads, when it holds its player back, and what it reports of that.
#include "IBaseSource.h"

#include <algorithm>

namespace intake {
namespace {

// With high-speed playback, fewer pictures than this never make IsMaxBuffer() report full, unless
// the store itself is overfull.
constexpr std::uint32_t kHighSpeedMinFrames = 300;
// The refinement needs more frames than this, so that a tenth of them is at least one: 11 / 10 =
// 1.
constexpr std::uint32_t kMinAudioFramesToRefine = 10;

} // namespace

// Measures both tracks in one unit, milliseconds or frames, to match the unit of the level that
// the caller compares with.
BufferLevels::Amounts IBaseSource::buffered(bool asSpans) const {
    const auto amountOf = [asSpans](const FrameArray& array) { return asSpans ? array.spanMs() : array.frameCount(); };
    BufferLevels::Amounts amounts{m_hasAudio, m_hasVideo, amountOf(m_frames.audio), amountOf(m_frames.video)};
    // The newest picture of a sparse stream is shown until the next one is due.
    if (asSpans && (!m_frames.video.empty() || awaitsPicture()))
        amounts.video += m_cadence.sparseIntervalMs(m_levels._dwVArrayCanBufLen);
    return amounts;
}

// An empty video array is no shortage while the cadence says that the next picture is not due yet.
bool IBaseSource::awaitsPicture() const {
    return m_frames.video.empty() && m_cadence.awaitsNext(m_levels._dwVArrayCanBufLen, PlatGetTickCount());
}

void IBaseSource::updatePlayStatus() {
    if (!isPlayable() || _dwStatus == ss_Err)
        return;
    // Counted in frames, the sound that goes with enough pictures is enough sound.
    const auto frames = buffered(false);
    // Sound buffered alongside enough pictures becomes its own threshold. With 45 audio frames,
    // can-play becomes 45 and can-buffer 4, so the checks below already use the new levels.
    if (!m_levels.timeBased && _dwPlayStatus == QM2_SOURCESTATUS_BUFFERING &&
        frames.video >= m_levels._dwVArrayCanPlayLen && frames.audio > kMinAudioFramesToRefine) {
        m_levels._dwAArrayCanPlayLen = frames.audio;
        m_levels._dwAArrayCanBufLen = frames.audio / 10;
        m_log.info("IBaseSource::run(), dwVideoFrameCount == _dwVArrayCanPlayLen, lASize:%d, lVSize:%d, "
                   "_dwAArrayCanPlayLen:%d, _dwAArrayCanBufLen:%d\r\n",
                   frames.audio, frames.video, m_levels._dwAArrayCanPlayLen, m_levels._dwAArrayCanBufLen);
    }

    // The order matters: where both checks hold, as with a low but full buffer, playing is set
    // last and wins.
    if (IsNeedBuffer())
        setPlayStatus(QM2_SOURCESTATUS_BUFFERING);
    if (IsNeedPlay())
        setPlayStatus(QM2_SOURCESTATUS_PLAYING);
}

bool IBaseSource::IsNeedBuffer() {
    if (m_levels._bReadFrameImmediately || isAllRead())
        return false;
    // Only a live source that counts stalls lets its latency record influence the buffer level.
    const bool countsStall = m_live && m_countsStalls && m_latency.needsBuffer();
    const bool low = m_levels.isLow(awaited(m_levels.timeBased), countsStall);
    // Starts the stall's clock; IsNeedPlay() ends it once the level is enough again.
    if (low && countsStall)
        m_latency.bufferingBegan(PlatGetTickCount());
    return low;
}

bool IBaseSource::IsNeedPlay() {
    if (!m_levels._bReadFrameImmediately) {
        // Tracks that have run out are left out, or the player would wait for frames that cannot
        // come.
        const bool enough = m_levels.isEnough(awaited(m_levels.timeBased));
        if (enough)
            m_latency.bufferingEnded();
        // A full buffer plays: no more is read that could make it enough.
        return enough || isAllRead() || IsMaxBuffer();
    }
    // With immediate reading, play begins once, out of the opened state; later shortages do not
    // hold the player back.
    if (_dwPlayStatus != QM2_SOURCESTATUS_OPENED)
        return false;
    // Without a wait for codec data, the first packet of either track is enough to start.
    if (!m_waitsForCodecData)
        return !m_frames.audio.empty() || !m_frames.video.empty();
    // The parser test must come first, because hasCodecData() uses the parser unchecked.
    const bool ready = hasOpenParser() && hasCodecData();
    if (ready) {
        _setparserdata();
        m_log.info("IBaseSource::IsNeedPlay, _setparserdata & playing, auido %d, video %d \r\n", m_hasAudio,
                   m_hasVideo);
    }
    return ready;
}

// A track has run out only when no later segment or media can continue it, so a pause between
// segments does not count.
bool IBaseSource::audioRanOut() {
    return m_parser && m_parser->audio() && m_parser->audioRanOut() && m_parser->isLastSegment() && !IsHasNextMedia();
}

bool IBaseSource::videoRanOut() {
    return m_parser && m_parser->video() && m_parser->videoRanOut() && m_parser->isLastSegment() && !IsHasNextMedia();
}

BufferLevels::Amounts IBaseSource::awaited(bool asSpans) {
    auto amounts = buffered(asSpans);
    amounts.hasAudio = amounts.hasAudio && !audioRanOut();
    amounts.hasVideo = amounts.hasVideo && !videoRanOut();
    return amounts;
}

bool IBaseSource::isAllRead() {
    return _dwStatus == ss_Finish && m_parser->isLastSegment() && !IsHasNextMedia();
}

// Needs a parser. A track that the parser does not have cannot hold up the start, so it counts as
// ready.
bool IBaseSource::hasCodecData() const {
    return (!m_parser->audio() || !m_parser->audio()->data.empty()) &&
           (!m_parser->video() || !m_parser->video()->data.empty());
}

// In every play status: a stream that never reaches its can-play level must not buffer without end. A track that
// holds nothing yet is read for, though: a gap in a recording makes a few pictures span minutes, and only reading on
// brings the sound that the player waits for. A track that has run out brings nothing more, and weighs nothing.
bool IBaseSource::IsMaxBuffer() const {
    // Tested ahead of the exceptions below, so that an empty track or high-speed playback cannot
    // make an overfull store grow further.
    if (m_frames.isOverfull())
        return true;
    // Unlike audioRanOut(), this ignores later segments and asks that the array be empty, so sound
    // still buffered keeps its weight.
    const bool audioRanOut = m_parser && m_parser->audioRanOut() && m_frames.audio.empty();
    const bool videoRanOut = m_parser && m_parser->videoRanOut() && m_frames.video.empty();
    if ((_bHighSpeedPlayback && m_frames.video.frameCount() < kHighSpeedMinFrames) ||
        (m_hasAudio && m_frames.audio.empty() && !audioRanOut) ||
        (m_hasVideo && m_frames.video.empty() && !videoRanOut))
        return false;
    auto amounts = buffered(m_levels.fullIsTimeBased());
    amounts.hasAudio = amounts.hasAudio && !audioRanOut;
    amounts.hasVideo = amounts.hasVideo && !videoRanOut;
    return m_levels.isFull(amounts);
}

// The time limit applies only while playing and only with a known byte rate; in other cases
// reading goes on.
bool IBaseSource::_needread() {
    if (m_levels.maxBufferMs == 0 || _dwPlayStatus != QM2_SOURCESTATUS_PLAYING)
        return true;
    const auto byteRate = clipByteRate();
    if (!byteRate)
        return true;
    auto amounts = buffered(true);
    // Bytes that the parser holds but has not yet turned into frames count as time too: 250000
    // bytes at 125000 bytes per second add 2000 ms. The byte rate exists only with a parser, so
    // the pointer is valid here.
    amounts.video += static_cast<std::uint32_t>(m_parser->bufferedBytes() * 1000 / *byteRate);
    return !m_levels.isFull(amounts);
}

std::optional<std::uint32_t> IBaseSource::clipByteRate() const {
    const std::uint32_t durationMs = m_video.durationMs != 0 ? m_video.durationMs : m_audio.durationMs;
    if (durationMs == 0 || !m_parser)
        return std::nullopt;
    const auto length = m_parser->totalLength();
    // A known length gives the average rate: 12000000 bytes over 60000 ms are 200000 bytes per
    // second. Otherwise the bit rates of both tracks are added and divided by 8.
    const auto rate =
        length ? static_cast<std::uint32_t>(*length * 1000 / durationMs) : (m_audio.bitrate + m_video.bitrate) / 8;
    // A rate of zero becomes no rate, which keeps _needread() from dividing by zero.
    return rate != 0 ? std::optional(rate) : std::nullopt;
}

void IBaseSource::_flushLiveData() {
    // Only a player with a clock can follow the jump.
    if (!m_live || m_config.disableAvSync || !m_config.clock)
        return;
    // Empty when nothing was cut; otherwise the milliseconds removed, which go into the
    // statistics.
    const auto cutMs = m_frames.flushLive(m_latency.flushLimitMs(), m_video.codec);
    if (!cutMs)
        return;
    m_log.info("_flushLiveData video from %d to %d \r\n", m_frames.lastCut().fromMs, m_frames.lastCut().toMs);
    if (m_config.dataCollection) {
        ++m_statistics.flushCount;
        m_statistics.flushedMs += *cutMs;
    }
}

QM2SourceStatus IBaseSource::reportedStatus() {
    if (_dwPlayStatus != QM2_SOURCESTATUS_PLAYING)
        return _dwPlayStatus;
    // A dry track is reported as buffering even though the play status has not changed yet. A
    // picture that is not due, or a track that has run out, is no reason for it.
    const bool starved = (m_hasAudio && m_frames.audio.empty() && !audioRanOut()) ||
                         (m_hasVideo && m_frames.video.empty() && !awaitsPicture() && !videoRanOut());
    return isSeeking() || (starved && !m_levels._bReadFrameImmediately) ? QM2_SOURCESTATUS_BUFFERING
                                                                        : QM2_SOURCESTATUS_PLAYING;
}

QM2Result IBaseSource::QueryStatus(QM2SourceStatus& status, std::uint32_t& bufferingPercent) {
    const std::lock_guard lock(m_mutex);
    if (_dwStatus == ss_Err) {
        // A chained source tries again after an error, so its caller sees buffering and QM2_OK
        // instead of a failure. The percentage is left as it was.
        const bool retries = m_chained && isPlayable();
        status = retries ? QM2_SOURCESTATUS_BUFFERING : QM2_SOURCESTATUS_STOPPED;
        if (retries)
            return QM2_OK;
        m_log.error("IBaseSource::QueryStatus, Out, _dwStatus == ss_Err, _lLastErr = %d, _dwStatusCode = %d.\r\n",
                    _lLastErr, _dwStatusCode);
        // A stopped source must not answer QM2_OK, even if no error code was recorded.
        const QM2Result error = _lLastErr != QM2_OK ? _lLastErr : QM2_ERR_UNKOWN;
        m_log.error("IBaseSource::QueryStatus, Out, _lLastErr = %d\r\n", error);
        return error;
    }
    status = reportedStatus();
    // Statuses other than playing and buffering leave the caller's percentage untouched.
    if (status == QM2_SOURCESTATUS_PLAYING)
        bufferingPercent = 100;
    else if (status == QM2_SOURCESTATUS_BUFFERING)
        bufferingPercent = m_levels.percentOfEnough(awaited(m_levels.timeBased));
    return QM2_OK;
}

} // namespace intake
