#pragma once

#include "AudioTrack.h"
#include "UrlClass.h"
#include "VideoTrack.h"
#include "engine/include/QM2MediaOutputStream.h"

/// The splitter and the decoders of one clip. The decoders are loaded by the first call that
/// needs them, because a network source learns its tracks only some time after Open.
///
/// Any thread. The decoder lock is taken before the splitter lock, and the splitter's own
/// configuration needs only the latter, so it never waits for a picture to be decoded.
class CQM2MediaOutputStream : public IQM2MediaOutputStream {
public:
    CQM2MediaOutputStream();
    ~CQM2MediaOutputStream() override;

    /// Refused: only CQM2MediaOutputStreamEx knows URLs.
    QM2Result Open(const std::string& url) override;
    QM2Result OpenFromStream(void* stream, QM2FourCC splitterSubtype) override;
    QM2Result Close() override;
    QM2Result Reset() override;
    QM2Result ResetDecoders() override;

    QM2Result GetClipInfo(QM2ClipInfo& info) override;
    QM2Result GetAudioInfo(QM2AudioInfo& info) override;
    QM2Result GetVideoInfo(QM2VideoInfo& info) override;
    QM2Result GetTextInfo(QM2TextInfo& info) override;

    QM2Result ReadVideoFrame(QM2Picture* picture, QM2FrameTime& time) override;
    QM2Result ReadAudioFrame(std::span<uint8_t> buffer, QM2FrameInfo& frame) override;
    QM2Result ReadTextFrame(std::span<uint8_t> buffer, QM2FrameInfo& frame) override;

    bool CanSeek() override;
    QM2Result SeekVideo(uint32_t& positionMs) override;
    QM2Result SeekAudio(uint32_t positionMs) override;
    QM2Result SeekText(uint32_t positionMs) override;

    QM2Result QueryType(QM2FourCC& type) override;
    QM2Result SetConfig(const QM2Setting& setting) override;
    QM2Result GetConfig(const QM2Query& query) override;
    QM2Result GetSourceControl(MQM2MediaSourceController*& controller) override;

protected:
    QM2Result LoadSplitter(const std::string& url, UrlClass urlClass);

private:
    QM2Result createSplitter(QM2FourCC subtype);
    void configureSplitter(UrlClass urlClass);
    void replayIntoSplitter(std::span<const QM2ConfigId> ids);
    QM2Result finishOpen(QM2Result splitterResult);
    QM2Result LoadDecoder();
    void loadText();
    QM2Result prepareTrack(const bool& present);
    QM2Result prepareSeek(const bool& present, uint32_t positionMs);
    bool isPastEnd(uint32_t positionMs, uint32_t durationMs);

    QM2Result forward(const QM2Setting& setting, unsigned targets, QM2Result withoutTarget);
    QM2Result askSplitter(const QM2Query& query);
    QM2Result askDecoders(const QM2Query& query);
    QM2Result askReader(const QM2Query& query);
    void fillStatistics(QM2Statistics& statistics);

    SettingStore m_settings;
    StreamSource m_source{m_settings};
    CMBenchmark m_benchmark;
    std::atomic<QM2FourCC> m_dwSpliterSubType = 0;
    std::atomic<bool> m_bOpened = false;

    std::recursive_mutex m_decoderLock;
    VideoTrack m_video{m_source};
    AudioTrack m_audio{m_source, m_benchmark};
    std::string m_url;
    bool m_bDecoderLoaded = false;
    QM2ClipInfo m_ClipInfo;
    QM2TextInfo m_TextInfo;
    uint32_t m_textFrameSize = 0;
    bool m_textAtEnd = false;
};

/// The output stream that the plug-in hands out: it picks the splitter by the URL.
class CQM2MediaOutputStreamEx final : public CQM2MediaOutputStream {
public:
    QM2Result Open(const std::string& url) override { return LoadSplitter(url, GetProtocol(url)); }
};
