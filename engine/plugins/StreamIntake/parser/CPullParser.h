#pragma once

#include "IBaseParser.h"
#include "TaggedInput.h"
#include "engine/plugins/StreamIntake/buffers/CPacketBuffer.h"
#include "engine/plugins/StreamIntake/mp4/SpliterFormat.h"

namespace intake {

/// The parser of container files. It keeps the input's bytes in a packet buffer, hands them to a demultiplexer behind
/// a table of functions (the MP4 one is the only format) and pulls packets out of it. When the demultiplexer jumps, to
/// a `moov` at the end or for a seek, it tells the source where the input must go on.
///
/// Besides passing packets on, it waits for the first key frame where asked, repeats a key frame every 2 s while a
/// long still picture lasts, follows parameter sets that key frames bring and marks gaps in the sound.
/// Not thread-safe: the source calls it under its lock.
class CPullParser final : public IBaseParser {
public:
    CPullParser();
    ~CPullParser() override;

    QM2Result Initialization(const ParserOpenParam& param) override;
    QM2Result Open() override;
    QM2Result ReadFrame(ParsedFrame& frame) override;
    QM2Result Seek(std::int64_t& positionMs) override;
    bool IsSeekable() const override;
    void Flush() override;
    void Reset() override { m_buffer.Reset(); }

    std::span<std::uint8_t> writeBuffer() override;
    void commit(std::size_t length) override;
    std::size_t bufferedBytes() const override;

    void setTotalLength(std::int64_t length) override;
    std::optional<std::int64_t> totalLength() const override;
    std::optional<std::int64_t> receivedLength() const override { return m_buffer.WritePos(); }
    std::optional<std::int64_t> seekOffset() const override { return m_buffer.WritePos(); }
    bool takeRepositionRequest() override { return std::exchange(m_repositionRequested, false); }
    std::array<std::uint32_t, 2> playedValues() const override;

private:
    struct TrackInfo {
        std::uint32_t id = 0;
        QM2FourCC handler = 0;
        std::uint32_t maxFrameSize = 0;
    };

    QM2Result GetSplitter(bool moreMayCome);
    QM2Result ParserSplitter();
    QM2Result describeVideo(TrackInfo& track);
    QM2Result describeAudio(TrackInfo& track);
    void describeText(TrackInfo& track);
    /// The track's decoder configuration as the demultiplexer keeps it, valid until the handle is closed.
    std::optional<ByteView> decoderConfig(std::uint32_t trackId) const;
    /// None when the demultiplexer has no table of the track's key frames.
    std::optional<QM2KeyFrameTable> keyFrameTable(std::uint32_t trackId) const;
    QM2Result readPacket(std::uint32_t& trackId, mp4::SpliterFrameInfo& info);
    QM2Result takeVideo(mp4::SpliterFrameInfo& info);
    QM2Result takeAudio(mp4::SpliterFrameInfo& info, ParsedFrame& frame);
    QM2Result redescribeSoundWithoutCodec(std::uint32_t trackId);
    std::optional<QM2Result> repeatStill(ParsedFrame& frame);
    static bool reachesTrackEnd(const mp4::SpliterFrameInfo& info, std::uint32_t trackMs);
    QM2Result needInput();
    /// Sends the input where the demultiplexer reads, unless those bytes are on their way; whether it moved.
    bool moveInput();
    /// Places every track at the key frame before the position, which it moves to the picture's time.
    QM2Result seekTracks(std::int64_t& positionMs);
    const TrackInfo* trackOf(std::uint32_t id) const;

    CPacketBuffer m_buffer;
    TaggedInput m_shifted{m_buffer};
    mp4::SpliterIoCallbacks m_io;
    const mp4::SpliterFormat* m_piFormat = nullptr;
    mp4::Mp4Demuxer* hParser = nullptr;
    ParserOpenParam m_param;

    std::uint64_t llParserSize = 0;
    std::uint32_t lParserCount = 0;
    std::uint32_t m_sizeStep = 0;
    std::uint32_t m_chunkSize = 0;
    std::uint64_t m_skipOffset = 0;
    std::int64_t m_totalLength = 0;
    bool m_repositionRequested = false;

    std::vector<TrackInfo> m_tracks; ///< As many as the file has.
    std::int64_t m_dwCurVideoTraceid = -1;
    std::int64_t m_dwCurAudioTraceid = -1;
    std::int64_t m_dwCurTextTraceid = -1;

    Bytes m_frameBuffer;
    std::uint32_t m_dwSeekTime = 0;
    std::optional<std::int64_t> m_pendingSeekMs;   ///< A seek whose place the bytes read so far do not tell.
    std::optional<std::int64_t> m_pendingSeekFrom; ///< Where the input went back to for it.
    bool m_bHasFirstIFrame = false;
    std::uint32_t m_lastAudioStart = 0;
    std::int32_t m_lStaticTagDuration = 0;
    struct SavedKeyFrame {
        Bytes data;
        std::uint32_t startMs = 0;
        std::uint32_t sync = 0;
    };
    std::optional<SavedKeyFrame> m_savedKeyFrame;
    mp4::SpliterTextStyle m_textStyle;
};

/// The largest frame that the pull parsers make room for, whatever size a file declares.
inline constexpr std::size_t kMaxFrameSize = 64u << 20;

/// A sound track as the demultiplexer describes it, without its decoder configuration.
AudioFormat audioFormatOf(const mp4::SpliterAudioInfo& info);

} // namespace intake
