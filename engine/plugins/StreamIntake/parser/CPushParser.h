#pragma once

#include "IBaseParser.h"
#include "KeyFrameRepeater.h"
#include "RecordBodies.h"
#include "engine/common/buffers/CMRingBuffer.h"

namespace intake {

/// The core of every parser of record streams. It buffers the bytes, cuts them into records, finds the tracks, follows
/// changes of the picture and puts all frames on one clock that starts at 0. A subclass says what the record types
/// mean in its stream, and which frames to keep.
class CPushParser : public IBaseParser {
public:
    QM2Result Initialization(const ParserOpenParam& param) override;
    QM2Result Open() override;
    QM2Result ReadFrame(ParsedFrame& frame) override;
    void Flush() override { m_bEnd = true; }

    std::span<std::uint8_t> writeBuffer() override;
    void commit(std::size_t length) override;
    std::size_t bufferedBytes() const override { return m_ring.GetDataLength(); }

protected:
    static constexpr std::uint32_t kDefaultBufferSize = 0xA00000;
    static constexpr std::uint32_t kRepeatIntervalMs = 66;
    /// From the record hooks: go on with the next record.
    static constexpr QM2Result kNextRecord = QERR_BUFFER_UNDERFLOW;

    struct Record {
        TRB::StreamFrameHeader header;
        std::span<std::uint8_t> bytes; ///< All of it, framing included.
        std::span<std::uint8_t> body;
        bool scanned = false; ///< The search for the tracks has seen it before.
    };

    /// What the front of the unread bytes announces.
    struct Framing {
        TRB::StreamFrameHeader header;
        std::size_t bodyOffset = 0;
        std::uint64_t size = 0;
    };

    /// `name` heads the log lines.
    explicit CPushParser(const char* name) : m_name(name) {}

    virtual std::uint32_t bufferSize() const { return kDefaultBufferSize; }
    /// Nothing while the bytes are too few to tell.
    virtual std::optional<Framing> framingOf(ByteView bytes) const;
    virtual bool isValidType(TRB::RecordType type) const = 0;

    /// Looks at the next record while opening: QM2_OK once the tracks are known.
    virtual QM2Result scanRecord(const Record& record) = 0;
    virtual QM2Result scanHeader();
    virtual bool hasOpenTimeout() const { return true; }
    virtual bool hasDefaultAudio() const { return true; }
    /// What Open answers when the search for the tracks fails with `result`.
    virtual QM2Result scanFailed(QM2Result result) { return result; }

    /// Takes the next record while playing: QM2_OK with a frame on the stream's clock.
    virtual QM2Result parseRecord(const Record& record, ParsedFrame& frame) = 0;
    /// Put a frame on the player's clock; false drops it.
    virtual bool stampAudio(ParsedFrame& frame) = 0;
    virtual bool stampVideo(ParsedFrame& frame) = 0;
    virtual KeyFrameRepeater::Situation repeatSituation() const;
    /// Asked whenever every byte is parsed.
    virtual bool hasRunOut() { return false; }
    /// A frame of the record, stamped, is on its way to the source.
    virtual void delivered(const Record&, const ParsedFrame&) {}

    // Steps for the hooks above.
    QM2Result scanConfig(const Record& record, std::optional<ConfigBody> config, bool takeAudio);
    void announceVideo(QM2FourCC codec);
    void announceAudio(QM2FourCC codec);
    void setPendingVideo(QM2FourCC codec, ByteView parameterSets);
    void followVideoConfig(const TRB::StreamFrameHeader& header, const ConfigBody& config);
    void followRotation(const TRB::StreamFrameHeader& header);
    void adoptPendingVideo();
    void appendKeyFrameTable(const Record& record);
    QM2Result takeMedia(const Record& record, ParsedFrame& frame);
    QM2Result takeFaces(const Record& record, ParsedFrame& frame);

    /// False before the first key frame.
    bool startVideo(const ParsedFrame& frame);
    void startAudio(const ParsedFrame& frame);
    std::uint32_t rebase(std::uint32_t timeMs, std::uint32_t baseMs) const;
    /// Forgets the bytes and the clock, for data from another position.
    void restart();

    std::span<std::uint8_t> unread();
    void consume(std::size_t length);
    QM2Result awaitInput(QM2Result result);
    QM2Result finish();

    const char* const m_name;
    ParserOpenParam m_param;
    KeyFrameTable m_keyFrames;
    KeyFrameRepeater m_repeater;
    std::optional<std::uint32_t> m_audioBase;
    std::optional<std::uint32_t> m_dwVBaseTimestamp;
    std::uint32_t m_dwLastAudioTimeStamp = 0;
    std::uint32_t m_dwLastVideoTimeStamp = 0;
    bool m_videoStarted = false;
    bool m_keepsScannedRecords = false; ///< From the first configuration on, the media met while opening is played.
    bool m_followsKeyFrameSets = true;
    bool m_bEnd = false;

private:
    QM2Result cutRecord(std::size_t offset, Record& record);
    QM2Result nextFrame(ParsedFrame& frame);
    bool stamp(ParsedFrame& frame);
    bool repeatKeyFrame(ParsedFrame& frame, bool awaitingInput);
    bool lacksCodecData() const;
    QM2Result waitOrGiveUp();

    CMRingBuffer m_ring;
    Bytes m_faces;
    std::size_t m_scannedBytes = 0;
    std::optional<std::uint32_t> m_openTick;
    bool m_starved = true;
    bool m_open = false;
};

/// `timeMs - baseMs` on a 32-bit clock that may have wrapped in between.
std::int64_t elapsedMs(std::uint32_t timeMs, std::uint32_t baseMs);

} // namespace intake
