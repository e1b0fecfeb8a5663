#pragma once

#include "engine/include/QM2Spliter.h"
#include "engine/plugins/StreamIntake/base/SourceGlobalConfig.h"
#include "engine/plugins/StreamIntake/source/multi/MultiSourceUnitList.h"

#include <memory>
#include <mutex>

namespace intake {

class IBaseSource;

/// The splitter of a list of units ("multisource://" and a list file, or a medium with its advertisement file): main
/// media with advertisements that play inside them, as one stream on one timeline. A main medium is told where its
/// next advertisement starts; reading goes over to the advertisement there, and later the main medium resumes where
/// it stopped. Runs of advertisements at one place play through one multi-media source. The next stretch is opened
/// while the current one plays, so that the switch leaves no gap.
///
/// Open and Close come from one thread; reads, seeks and queries from any.
class CMulStreamIntake final : public IQM2Spliter, public MQM2MediaSourceController {
public:
    ~CMulStreamIntake() override;

    QM2Result Open(const std::string& url) override;
    QM2Result Close() override;
    QM2Result Reset() override { return QM2_OK; }
    QM2Result GetClipInfo(QM2ClipInfo& info) override;
    QM2Result GetAudioInfo(QM2AudioInfo& info) override;
    QM2Result GetVideoInfo(QM2VideoInfo& info) override;
    QM2Result GetTextInfo(QM2TextInfo&) override { return QM2_OK; }
    QM2Result ReadAudioFrame(std::span<uint8_t> buffer, QM2FrameInfo& frame) override;
    QM2Result ReadVideoFrame(std::span<uint8_t> buffer, QM2FrameInfo& frame) override;
    QM2Result ReadTextFrame(std::span<uint8_t>, QM2FrameInfo&) override { return QM2_OK; }
    QM2Result SeekVideoFrame(bool toKeyFrame, uint32_t& positionMs) override;
    QM2Result SeekAudioFrame(uint32_t& positionMs) override;
    QM2Result SeekTextFrame(uint32_t&) override { return QM2_OK; }
    bool IsSeekable() override { return true; }
    QM2Result GetSourceControl(MQM2MediaSourceController*& controller) override;
    QM2Result GetConfig(const QM2Query& query) override;
    QM2Result SetConfig(const QM2Setting& setting) override;

    QM2Result Start() override;
    QM2Result Pause() override;
    QM2Result Stop() override;
    QM2Result QueryStatus(QM2SourceStatus& status, uint32_t& bufferingPercent) override;

    /// A stretch of the timeline that one source plays.
    struct Stretch {
        std::size_t unit = 0;
        std::size_t units = 1; ///< Advertisements at one place play as one stretch.
        bool advertisement = false;
        std::string url;
        std::uint32_t startMs = 0;             ///< In its media.
        std::optional<std::uint32_t> switchMs; ///< In its media: where the next stretch takes over.
        std::int64_t baseTimeMs = 0;           ///< What its media times are moved by on the timeline.
    };
    /// The stretches in the order they play; for tests.
    std::vector<Stretch> stretches() const;

private:
    enum Track { kAudio, kVideo };

    std::vector<Stretch> planStretches() const;
    std::shared_ptr<IBaseSource> openStretch(std::size_t index, std::optional<std::uint32_t> fromMs);
    QM2Result read(Track track, std::span<uint8_t> buffer, QM2FrameInfo& frame);
    void switchToNext();
    void closeSources();

    mutable std::mutex m_mutex; ///< Everything below, and the calls into the sources.
    SourceGlobalConfig m_settings;
    std::shared_ptr<MultiSourceUnitList> m_units = std::make_shared<MultiSourceUnitList>();
    std::uint32_t m_unitsId = 0;
    std::vector<Stretch> m_stretches;
    std::size_t m_currentStretch = 0;
    std::shared_ptr<IBaseSource> m_current;
    std::shared_ptr<IBaseSource> m_second;
    bool m_reached[2] = {false, false}; ///< The track has read to the end of its stretch.
    bool m_openFailed = false;
    std::optional<std::uint32_t> m_lastSeekMs;
};

} // namespace intake
