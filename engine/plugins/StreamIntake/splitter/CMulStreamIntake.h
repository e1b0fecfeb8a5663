#pragma once

#include "engine/include/QM2Spliter.h"
#include "engine/plugins/StreamIntake/base/SourceGlobalConfig.h"
#include "engine/plugins/StreamIntake/source/multi/MultiSourceUnitList.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace intake {

class IBaseSource;

/// The splitter of a list of units ("multisource://" and a list file, or a medium with its advertisement file): main
/// media with advertisements that play inside them, as one stream on one timeline. A main medium is told where its
/// next advertisement starts; reading goes over to the advertisement there, and later the main medium resumes where
/// it stopped. Runs of advertisements at one place play through one multi-media source.
///
/// It holds at most two sources: the current one, which is read, and the next one, opened ahead so that the switch
/// leaves no gap. Every source plays its own media's times; the splitter moves them by the source's base time.
/// Opening, closing, switching and seeking the sources are commands that its own thread carries out in order.
///
/// Open and Close come from one thread; reads, seeks and queries from any. The source lock guards the slots, the
/// unit list and the status query; the queue lock, which is never held while waiting for the source lock, guards the
/// commands.
class CMulStreamIntake final : public IQM2Spliter, public MQM2MediaSourceController {
public:
    /// The longest `Open` text taken; a longer one is refused.
    static constexpr std::size_t kMaxUrlLength = 8191;

    ~CMulStreamIntake() override;

    /// 13 once the first open is queued; 1 while a source is current, for an empty or too long URL or a list of one
    /// unit; 0 when there is nothing to play; a list file's error as the list reader gives it.
    QM2Result Open(const std::string& url) override;
    QM2Result Close() override;
    QM2Result Reset() override;
    QM2Result GetClipInfo(QM2ClipInfo& info) override;
    QM2Result GetAudioInfo(QM2AudioInfo& info) override;
    QM2Result GetVideoInfo(QM2VideoInfo& info) override;
    QM2Result GetTextInfo(QM2TextInfo&) override { return QM2_OK; }
    /// 0x4013 where the current source hands over to the next, and once on each track after a seek that replaced
    /// the current source; 5 while the hand-over is under way.
    QM2Result ReadAudioFrame(std::span<uint8_t> buffer, QM2FrameInfo& frame) override;
    QM2Result ReadVideoFrame(std::span<uint8_t> buffer, QM2FrameInfo& frame) override;
    QM2Result ReadTextFrame(std::span<uint8_t>, QM2FrameInfo&) override { return QM2_OK; }
    /// Timeline positions; 13 while the thread seeks, 2 at or beyond the end.
    QM2Result SeekVideoFrame(bool toKeyFrame, uint32_t& positionMs) override;
    QM2Result SeekAudioFrame(uint32_t& positionMs) override;
    QM2Result SeekTextFrame(uint32_t&) override { return QM2_OK; }
    bool IsSeekable() override;
    QM2Result GetSourceControl(MQM2MediaSourceController*& controller) override;
    QM2Result GetConfig(const QM2Query& query) override;
    QM2Result SetConfig(const QM2Setting& setting) override;

    QM2Result Start() override;
    QM2Result Pause() override;
    QM2Result Stop() override;
    /// Also finishes the set-up: the advertisement file once the medium's length is known, and the second source.
    QM2Result QueryStatus(QM2SourceStatus& status, uint32_t& bufferingPercent) override;

    /// What the sources in the two slots play, first the current one; for tests.
    struct SlotView {
        std::size_t unit = 0;
        std::size_t units = 0;
        bool advertisement = false;
        std::int64_t baseTimeMs = 0;
    };
    std::vector<SlotView> slots() const;
    /// The units as they stand, corrections included; for tests.
    MultiSourceUnitList units() const;

private:
    enum class Code : std::uint32_t { Open = 1280, Switch = 1281, SwitchReady = 1282, Seek = 1283, Close = 1284 };
    struct Command {
        Code code = Code::Open;
        std::size_t unit = 0;
        bool relative = false;     ///< `unit` counts from the last unit opened.
        std::size_t unitCount = 0; ///< Open: what the list held when it was queued.
        std::uint32_t positionMs = 0;
        bool flag = false; ///< Switch: the source ended. Close: the last close. Seek: the video track.
    };
    enum Track { kAudio, kVideo };

    /// A source and where it stands on the timeline.
    struct Slot {
        std::shared_ptr<IBaseSource> source;
        std::size_t unit = 0;
        std::size_t units = 1; ///< Advertisements merged into one source.
        bool advertisement = false;
        std::int64_t baseTimeMs = 0;
        std::uint32_t resumeMs = 0; ///< In its media.
        explicit operator bool() const { return source != nullptr; }
    };

    // The thread and its commands.
    void post(Command command);
    void run();
    void execute(const Command& command);
    QM2Result OpenSource(const Command& command);
    void CloseSource(const Command& command);
    void SwitchSource(bool ended);
    QM2Result SeekSource(const Command& command);
    QM2Result waitForSeek(Slot& candidate, const Command& command, std::uint32_t& reachedMs);

    // Helpers under the source lock.
    QM2Result openList(const std::string& rest);
    void setUp(QM2SourceStatus& status, QM2Result& result);
    void setUpAdvertisements(std::uint32_t mediaMs);
    void handOutSwitch(Slot& slot, std::uint32_t fromMs, bool always);
    /// Closes the source of the unit; the one opened ahead becomes current, placed where it resumes.
    void closeUnit(std::size_t unit);
    std::int64_t resumedBaseTime(std::size_t unit, std::uint32_t mediaMs) const;
    QM2Result read(Track track, std::span<uint8_t> buffer, QM2FrameInfo& frame);
    bool everyTrackReached() const;
    /// An open is queued or under way: the source that follows may still come.
    bool isOpening();
    static bool hasTrack(IBaseSource& source, Track track);

    mutable std::mutex m_mutex; ///< The source lock: everything down to the queue.
    SourceGlobalConfig m_settings;
    std::shared_ptr<MultiSourceUnitList> m_units = std::make_shared<MultiSourceUnitList>();
    std::uint32_t m_unitsId = 0;
    std::string m_advertisementFile;
    std::uint32_t m_resumeMs = 0; ///< 0 for none.
    Slot m_first;                 ///< The current source, when there is one.
    Slot m_second;
    std::optional<std::size_t> m_lastOpened;
    std::optional<std::uint32_t> m_lastSwitchMs;
    bool m_multi = false;
    bool m_advertisementsRead = false;
    bool m_setupDone = false;
    bool m_reached[2] = {false, false}; ///< The track has read to where the next source takes over.
    bool m_sourceEnded = false;         ///< It got there by ending.
    bool m_changedReport[2] = {false, false};
    bool m_switchReady = true;
    std::uint32_t m_largestMs[2] = {0, 0}; ///< Of the current main medium, in its own times.
    std::optional<std::uint32_t> m_lastSeekMs;
    bool m_openFailed = false;
    bool m_stopping = false;

    std::mutex m_queueMutex; ///< The queue and the flags below.
    std::condition_variable m_wake;
    std::deque<Command> m_commands;
    std::uint32_t m_seeks = 0; ///< Queued and not yet done.
    bool m_opening = false;    ///< The thread is carrying out an open.
    bool m_stopped = false;    ///< The thread ran the last close.
    bool m_exit = false;
    std::thread m_thread;
};

} // namespace intake
