#pragma once

#include "adapters/modulehub/Component.h"
#include "engine/include/QM2Codec.h"
#include "engine/include/QM2Recorder.h"

#include <atomic>

/// The sending end of a recorder. It cuts PCM into the encoder's frames, measures and encodes them, and gives them to
/// the frame callback or, without one, to the muxer. One thread at a time, though any may ask for the level.
class CQM3MediaInputStream final : public IQM3MediaInputStream {
public:
    ~CQM3MediaInputStream() override;

    /// Loads the muxer, unless `url` is empty, and the encoder. One that is missing shows when frames are recorded.
    QM2Result Create(const std::string& url) override;
    QM2Result Close() override;
    QM2Result SetClipInfo(const QM2ClipInfo& info) override;
    QM2Result SetVideoInfo(const QM2VideoInfo& info) override;
    QM2Result SetAudioInfo(const QM2AudioInfo& info) override;
    /// Takes any amount, and keeps what does not fill a frame.
    QM2Result RecordAudioFrame(std::span<const uint8_t> pcm) override;
    QM2Result GetWrittenSize(uint64_t& bytes) override;
    QM2Result QueryType(QM2FourCC& type) override;
    QM2Result SetConfig(const QM2Setting& setting) override;
    QM2Result GetConfig(const QM2Query& query) override;
    QM2Result SetFrameCallback(QM2FrameCallback callback) override;

private:
    static constexpr uint32_t kNoSizeLimit = 0xFFFFFFFF;

    void release();
    QM2Result LoadMuxer(const std::string& url);
    void LoadEncoder();
    bool configureEncoder();
    QM2Result encodeFrame(std::span<const uint8_t> pcm);
    uint32_t nextDurationMs();
    QM2Result writeFrame(std::span<const uint8_t> frame, uint32_t durationMs);
    QM2Result describeVideo();
    bool isForMuxer(QM2ConfigId id) const;

    QM2ModuleHub* m_hub = nullptr;
    QM2ClipInfo m_clip;
    QM2AudioInfo m_audio;
    QM2VideoInfo m_video;
    QM2FourCC m_inputCodec = fourcc::kPcm;
    uint32_t m_sizeLimit = kNoSizeLimit;
    QM2FrameCallback m_frameCallback;

    modulehub::Component<IQM2Muxer> m_muxer;
    modulehub::Component<IQM2Encoder> m_encoder;
    size_t m_frameBytes = 0;
    std::vector<uint8_t> m_partialFrame;
    std::vector<uint8_t> m_encoded;
    double m_frameMs = 0;
    double m_owedMs = 0; ///< the fractions that whole milliseconds have left out so far
    std::atomic<uint32_t> m_level = 0;
};
