#pragma once

#include "CMediaProbe.h"
#include "engine/include/QM2Spliter.h"
#include "engine/platform/CQM2Thread.h"

namespace intake {

class IBaseSource;

/// The splitter of a single URL. It picks the source class by the URL, gives the source the settings made so far and
/// passes every call on to it. A local file is opened on the caller's thread; anything else on a worker, which then
/// drives the source.
///
/// Open and Close come from one thread, the other operations from any.
class CStreamIntake final : public IQM2Spliter, public MQM2MediaSourceController, private CQM2Thread {
public:
    ~CStreamIntake() override;

    QM2Result Open(const std::string& url) override;
    QM2Result Close() override;
    QM2Result Reset() override;
    QM2Result GetClipInfo(QM2ClipInfo& info) override;
    QM2Result GetAudioInfo(QM2AudioInfo& info) override;
    QM2Result GetVideoInfo(QM2VideoInfo& info) override;
    QM2Result GetTextInfo(QM2TextInfo& info) override;
    QM2Result ReadAudioFrame(std::span<uint8_t> buffer, QM2FrameInfo& frame) override;
    QM2Result ReadVideoFrame(std::span<uint8_t> buffer, QM2FrameInfo& frame) override;
    QM2Result ReadTextFrame(std::span<uint8_t> buffer, QM2FrameInfo& frame) override;
    QM2Result SeekVideoFrame(bool toKeyFrame, uint32_t& positionMs) override;
    QM2Result SeekAudioFrame(uint32_t& positionMs) override;
    QM2Result SeekTextFrame(uint32_t& positionMs) override;
    bool IsSeekable() override;
    QM2Result GetSourceControl(MQM2MediaSourceController*& controller) override;
    QM2Result GetConfig(const QM2Query& query) override;
    QM2Result SetConfig(const QM2Setting& setting) override;

    QM2Result Start() override;
    QM2Result Pause() override;
    QM2Result Stop() override;
    QM2Result QueryStatus(QM2SourceStatus& status, uint32_t& bufferingPercent) override;

private:
    /// What the preset file knows of the media, which spares the probe.
    struct MediaPreset {
        bool _bMediaM3u8 = false;
        QM2FourCC format = 0;
    };

    /// False while an earlier open is under way or has made its source.
    bool forgetFailedOpen();
    unsigned Run() override;
    QM2Result openOnWorker();
    int logLevel() const;
    static std::optional<MediaPreset> initFileFormatInfo(const SourceGlobalConfig& settings, const SourceLog& log);
    QM2Result openSource(SourceType type, QM2FourCC fileType, bool onWorker);
    std::shared_ptr<IBaseSource> source() const;
    template <class Operation, class... Arguments>
    QM2Result forward(QM2Result withoutSource, Operation operation, Arguments&... arguments);

    // Set by Open before the worker starts.
    std::string m_url;
    std::uint32_t m_openTick = 0;
    std::unique_ptr<CMediaProbe> m_probe;

    mutable std::mutex m_mutex;
    std::condition_variable m_openSettled;
    SourceGlobalConfig m_settings;
    std::shared_ptr<IBaseSource> m_pBaseSource;
    QM2Result m_openError = QM2_OK;
    std::uint32_t m_httpStatus = 0;
    bool m_closing = false;
};

} // namespace intake
