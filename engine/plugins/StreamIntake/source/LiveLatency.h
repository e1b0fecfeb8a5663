#pragma once

#include "BufferLevels.h"
#include "engine/plugins/StreamIntake/base/SourceLog.h"

#include <functional>
#include <optional>

namespace intake {

/// Keeps a live view as near to its camera as the network allows. It buffers more after repeated stalls and less after
/// a calm spell, and has the player play faster while too much is buffered.
///
/// Not thread-safe: the source calls it under its lock. Times are ticks in ms.
class LiveLatency {
public:
    /// Gets QM2_MESSAGE_AUDIO_SPEED_UP and QM2_MESSAGE_AUDIO_SPEED_NORMAL.
    using Send = std::function<void(std::uint32_t message)>;

    /// `levels` and `log` are the source's, and must outlive this.
    LiveLatency(BufferLevels& levels, const SourceLog& log, Send send)
        : m_levels(levels), m_log(log), m_send(std::move(send)) {}

    void setMaxBuffer(std::uint32_t lengthMs) { _dwMaxLiveDynamicBufLen = lengthMs; }
    /// The backlog from which whole groups of pictures are dropped.
    std::uint32_t flushLimitMs() const;

    bool needsBuffer() const { return _bLiveNeedBuffer; }
    /// The buffered sound beyond which the player is asked to play faster.
    std::uint32_t fastPlayBeginMs() const { return _dwFastPlayTimeBegin; }
    /// False when the buffer cannot be given up.
    bool setNeedBuffer(bool need);
    /// The decoder cannot keep up without a buffer, however calm the network is.
    void needBufferForDecoding();

    void bufferingBegan(std::uint32_t now);
    void bufferingEnded() { m_buffering = false; }
    void videoRead(bool available, std::uint32_t now);

    /// Call often. `gopSpanMs` is 0 while unknown.
    void adaptBuffer(std::uint32_t now, std::uint32_t gopSpanMs);
    /// Call often while playing. A span is missing when its track has nothing buffered.
    void adaptSpeed(std::uint32_t now, std::optional<std::uint32_t> audioSpanMs,
                    std::optional<std::uint32_t> videoSpanMs);

private:
    void countStall(std::uint32_t now);
    void countKeyStall(std::uint32_t now);
    void adaptToKeyFrames(std::uint32_t now, std::uint32_t gopSpanMs);
    /// False at the most.
    bool growBuffer();
    void shrinkBuffer();
    void fitSpeedWindow();
    void slowDown();
    void sendSlowDown();

    BufferLevels& m_levels;
    const SourceLog& m_log;
    Send m_send;
    std::uint32_t _dwMaxLiveDynamicBufLen = 3000;
    bool _bLiveNeedBuffer = false;
    bool _bLiveNeedBufferDecode = false;

    // Two thresholds, so that jitter around one of them cannot make the sound flutter.
    std::uint32_t _dwFastPlayTimeBegin = 160;
    std::uint32_t _dwFastPlayTimeStop = 50;
    std::optional<std::uint32_t> m_behindSince;
    bool _bSpeedAudioStart = false;

    std::uint32_t _dwBufferingCount = 0;
    std::optional<std::uint32_t> m_windowStart;
    std::optional<std::uint32_t> m_calmSince;
    std::optional<std::uint32_t> m_videoMissingSince;
    bool m_buffering = false;

    // Stalls that come once in each group of pictures: the link is too slow for the key frames.
    struct KeyStalls {
        std::uint32_t count = 0;
        std::uint32_t windowStart = 0;
        std::optional<std::uint32_t> last;
        std::optional<std::uint32_t> shortestInterval;
    } m_keyStalls;
    std::uint32_t _dwBufferLen4IFrame = 0;
};

} // namespace intake
