#pragma once

#include <atomic>

#include "AudioQueue.h"
#include "VideoPacer.h"

/// Stands between an output stream and the player: keeps the audio queue filled, has the pictures
/// paced, carries out seeks, and knows which tracks are still playing. A track that fails for good
/// is switched off, and the other plays on.
///
/// Player thread only, except for audioQueue() and hasAudioEnded(), which the audio output uses.
class CQM2MediaOutputStreamMgr {
public:
    explicit CQM2MediaOutputStreamMgr(IQM2MediaOutputStream& stream) : m_stream(stream) {}

    /// Fails when neither track can be played between the two positions.
    QM2Result Start(uint32_t startMs, uint32_t endMs);
    void Stop();
    bool isStarted() const { return m_started; }

    bool isVideoOn() const { return m_videoOn; }
    /// Stays true until the last of the sound has been taken from the queue.
    bool isAudioOn() const { return m_audioOn && !(m_audioEnded && m_queue.isEmpty()); }
    /// QM2_DISABLE_ bits; 0 enables both again for the next start or seek.
    void DisableTracks(uint32_t mask);
    void SetEndPosition(uint32_t endMs) { m_endMs = std::min(m_endMs, endMs); }

    /// Reads sound ahead. QM2_ERR_FILESTREAM_READ when a failure has left nothing to play.
    QM2Result UpdateBuffer();
    AudioQueue& audioQueue() { return m_queue; }
    /// No more sound will be queued.
    bool hasAudioEnded() const { return m_audioEnded; }
    /// The end of the newest sound read.
    uint32_t audioPosition() const { return m_dwCurAudioPosInBuffer; }
    void ResetAudioQueue() { m_queue.clear(); }
    /// Takes the place of an output that plays nothing, so that the source does not clog up.
    void DiscardExcessAudio(uint32_t clockMs);

    /// Makes the next GetVideoFrame deliver a picture without waiting for its time.
    void PrePareVideoFrame() { m_pacer.showNextAtOnce(); }
    /// As VideoPacer::next; QM2_ERR_PLAYER_VIDEO_UNDERFLOW when the video is off.
    QM2Result GetVideoFrame(uint32_t clockMs, QM2Picture& picture, uint32_t& pictureTimeMs);
    std::optional<uint32_t> nextPictureTime() { return m_videoOn ? m_pacer.position() : std::nullopt; }

    /// Playback has run dry, and the source has nothing yet.
    bool IsWaitingForRemoteSeek() const;
    /// Where playback would go on from.
    std::optional<uint32_t> GetPosition();

    /// Moves the tracks named; `positionMs` comes back as the position reached. The audio output
    /// must be stopped. QM2_ERR_ASYNC_PROC when the data has to be fetched first.
    QM2Result Seek(uint32_t& positionMs, bool audio, bool video);

    void SetForwardFactor(float factor);
    void RegisterForwardFactorCallback(SpeedGovernor::Callback callback);
    uint32_t announcedSpeed() const { return m_governor.announcedSpeed(); }
    QM2FrameCounters counters() const { return m_pacer.counters(); }

    QM2Result SetConfig(const QM2Setting& setting);
    /// Whether the audio queue already has the size that `factor` needs. SetForwardFactor resizes it.
    bool isAudioQueueFor(float factor);

private:
    size_t audioUnitsFor(float factor);
    QM2Result switchTracksOn();
    QM2Result readDurations();
    QM2Result InitialAudio();
    void ReallocAudioBuffer();
    QM2Result ReadAudio();
    QM2Result readAudioUnit();
    QM2Result seekVideo(uint32_t& positionMs);
    QM2Result seekAudio(uint32_t positionMs);
    bool isPastEnd(uint32_t timeMs) const { return !m_unboundedTimeline && timeMs > m_endMs; }

    IQM2MediaOutputStream& m_stream;
    SpeedGovernor m_governor;
    VideoPacer m_pacer{m_stream, m_governor};
    AudioQueue m_queue;
    AudioUnit m_unit;
    audio::Format m_audioFormat;

    bool m_started = false;
    bool m_videoOn = false;
    bool m_audioOn = false;
    std::atomic<bool> m_audioEnded = false;
    uint32_t m_disabled = 0;
    QM2Result m_lastVideoResult = QM2_OK;
    QM2Result m_lastAudioResult = QM2_OK;
    uint32_t m_dwCurAudioPosInBuffer = 0;

    uint32_t m_endMs = QM2_TIME_UNKNOWN;
    uint32_t m_videoDurationMs = QM2_TIME_UNKNOWN;
    uint32_t m_audioDurationMs = QM2_TIME_UNKNOWN;
    bool m_unboundedTimeline = false;

    float m_fForwardFactor = 1;
    bool m_freeRunning = false;
    uint32_t m_dwSTBModel = 0;
    uint32_t m_dwABufferUnitLenMin = 80;
};
