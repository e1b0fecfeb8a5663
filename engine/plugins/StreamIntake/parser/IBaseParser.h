#pragma once

#include "ParserOpenParam.h"

#include "engine/plugins/StreamIntake/base/SourceLog.h"
#include <array>

namespace intake {

/// Turns the bytes of an input into frames of up to three tracks, and describes those tracks.
///
/// The source calls Initialization, then Open until it answers something other than QERR_HTTP_NOBUFFERS, then
/// ReadFrame; between any two calls it may hand over bytes. No call blocks. Not thread-safe: the source calls it under
/// its lock.
class IBaseParser {
public:
    IBaseParser() = default;
    IBaseParser(const IBaseParser&) = delete;
    IBaseParser& operator=(const IBaseParser&) = delete;
    virtual ~IBaseParser() = default;

    virtual QM2Result Initialization(const ParserOpenParam& param) = 0;
    virtual QM2Result Open() = 0;
    /// QERR_HTTP_DATA_NOT_READY when there is no frame now, and also at the end, which the two "ended" queries tell.
    virtual QM2Result ReadFrame(ParsedFrame& frame) = 0;
    /// QERR_HTTP_DATA_NOT_READY asks the source to reposition the input too.
    virtual QM2Result Seek(std::int64_t& positionMs) = 0;
    virtual bool IsSeekable() const = 0;
    /// No more bytes will come.
    virtual void Flush() = 0;
    virtual void Reset() {}

    /// Where the next input bytes go; empty while the parser has enough. Valid until commit.
    virtual std::span<std::uint8_t> writeBuffer() = 0;
    virtual void commit(std::size_t length) = 0;
    virtual std::size_t bufferedBytes() const { return 0; }

    /// Queries that the source passes through. An unknown one stays unanswered.
    virtual QM2Result GetConfig(const QM2Query&) { return QM2_OK; }
    /// Two values that a container keeps of what has been played, first and second; all ones when it keeps none.
    virtual std::array<std::uint32_t, 2> playedValues() const { return {UINT32_MAX, UINT32_MAX}; }
    /// The option word of the splitter's settings, which a parser keeps for its own use.
    void setOption(std::uint32_t option) { m_option = option; }
    std::uint32_t option() const { return m_option; }
    /// An offset added to every time stamp.
    virtual void SetBasicTime(std::int64_t timeMs) { m_llBasicTime = timeMs; }

    // For inputs of known length, which can be resumed and repositioned.
    virtual void setTotalLength(std::int64_t) {}
    virtual std::optional<std::int64_t> totalLength() const { return std::nullopt; }
    virtual std::optional<std::int64_t> receivedLength() const { return std::nullopt; }
    /// The byte at which the input must go on after a Seek.
    virtual std::optional<std::int64_t> seekOffset() const { return std::nullopt; }

    struct ByteRange {
        std::int64_t offset = 0;
        std::uint32_t size = 0;
    };
    /// After a read answered QERR_HTTP_DATA_NOT_READY: the input must go on from receivedLength(). Asked once.
    virtual bool takeRepositionRequest() { return false; }

    /// After Open answered SOURCE_ERR_NEED_INDEX: the next table to fetch.
    virtual std::optional<ByteRange> nextIndexTable() { return std::nullopt; }

    void setLog(SourceLog log) { m_log = log; }
    void setSegment(std::uint32_t index, std::uint32_t total) { m_lastSegment = index == total; }

    const std::optional<VideoFormat>& video() const { return m_video; }
    const std::optional<AudioFormat>& audio() const { return m_audio; }
    const std::optional<TextFormat>& text() const { return m_text; }
    void dropVideo() { m_video.reset(); }
    void dropAudio() { m_audio.reset(); }

    /// What the video will be from the next key frame on. Its codec is 0 in a parser that follows no changes.
    const VideoFormat& pendingVideo() const { return m_pendingVideo; }
    const QM2FishEyeParam& fisheye() const { return m_fisheye; }
    const QM2FishEyeParam& pendingFisheye() const { return m_pendingFisheye; }
    /// The latest switch of the region zoom, once the frames' clock is known.
    const std::optional<FocalZoomInfo>& focalZoom() const { return m_FocalZoomInfo; }

    bool audioEnded() const { return !m_audio || m_audioEnded; }
    bool videoEnded() const { return !m_video || m_videoEnded; }
    /// The track has had its last frames by its own length while others go on: a full buffer need not wait for it.
    bool audioRanOut() const { return audioEnded() || m_audioRanOut; }
    bool videoRanOut() const { return videoEnded() || m_videoRanOut; }
    bool isLastSegment() const { return m_lastSegment; }
    std::uint32_t durationMs() const;
    QM2FourCC fileType() const { return m_fileType; }
    std::uint32_t statusCode() const { return m_statusCode; }
    /// The distance between key frames; 0 until it is measured.
    std::uint32_t gopSpanMs() const { return m_dwGopSpan; }
    /// The code of the last QM2_ERR_SPLITER_TIMELINE_SPEED_CHANGED.
    std::uint32_t playbackSpeed() const { return m_dwPlaybackSpeed; }
    /// The stream brings no sound for its audio track, so the source must supply silence.
    bool needsSilence() const { return m_bIsNeedMuteAudio; }
    const std::optional<QM2KeyFrameTable>& keyFrameTableRecord() const { return m_keyFrameTableRecord; }

protected:
    /// Gives a stream that announced no sound a silent track of `codec`, so that it plays by the audio clock like any
    /// other.
    void ConfigAudioSpec(QM2FourCC codec);
    void endTracks() { m_audioEnded = m_videoEnded = true; }

    SourceLog m_log;
    std::optional<VideoFormat> m_video;
    std::optional<AudioFormat> m_audio;
    std::optional<TextFormat> m_text;
    VideoFormat m_pendingVideo;
    QM2FishEyeParam m_fisheye{};
    QM2FishEyeParam m_pendingFisheye{};
    std::optional<FocalZoomInfo> m_FocalZoomInfo;
    std::optional<QM2KeyFrameTable> m_keyFrameTableRecord;
    std::int64_t m_llBasicTime = 0;
    std::uint32_t m_option = 0;
    QM2FourCC m_fileType = 0;
    std::uint32_t m_statusCode = 0;
    std::uint32_t m_dwGopSpan = 0;
    std::uint32_t m_dwPlaybackSpeed = 0;
    bool m_audioEnded = false;
    bool m_videoEnded = false;
    bool m_audioRanOut = false;
    bool m_videoRanOut = false;
    bool m_bIsNeedMuteAudio = false;

private:
    bool m_lastSegment = true;
};

/// An AudioSpecificConfig (ISO/IEC 14496-3, 1.6.2.1) with object type 0: how G.711 streams state their rate and
/// channels.
Bytes makeAudioSpec(std::uint32_t samplingRate, std::uint32_t channels);

} // namespace intake
