#pragma once

#include "engine/plugins/StreamIntake/source/IBaseSource.h"

namespace intake {

class CPushLiveViewParser;

/// What the two sources that read a stream-transport handle share. They play live, handing out frames as they come,
/// unless a timeline of one range says that the camera plays from its card.
class TransportSource : public IBaseSource {
protected:
    explicit TransportSource(SourceType type);

    /// The end of a subclass's doOpen, with the URL that it was given.
    QM2Result openStream(std::string_view url, _tagCommandParam start);
    /// Null until the worker has made it.
    CPushLiveViewParser* parser() const;
    /// Plays a card's recording through the relay, in segments.
    virtual bool sdRelayPlayback() const { return false; }
    /// For the log: the two share their lines.
    const char* className() const { return m_type == st_RTPLiveView ? "CLiveRTPSource" : "CLiveViewSource"; }

    QM2Result doSeekVideo(std::uint32_t& positionMs) override;
    QM2Result doGetConfig(const QM2Query& query) override;
    QM2Result doSetConfig(const QM2Setting& setting) override;
    void doPause(bool paused) override;
    void PacketOpenIoParam(const _tagCommandParam& command, IoOpenParam& param) override;
    void PacketOpenParserParam(const _tagCommandParam& command, ParserOpenParam& param) override;
    bool IsReconnect() override { return false; }
    bool IsNeedBuffer() override;
    bool IsNeedPlay() override;
    bool takesVideoSpan(QM2FrameInfo& frame) override;

    /// The counts of frames at which an unbuffered live view tells its player that it has run dry, and that it has not.
    struct DryLevels {
        std::uint32_t needBuffer = 0;
        std::uint32_t needPlay = 0;
    } m_dryLevels;
    bool m_freeRunning = false; ///< The player does not pace by the sound.
    /// Of the one range of the last timeline; 0 while live.
    std::int64_t m_llStartTime = 0;
    std::int64_t m_llEndTime = 0;

private:
    void UpdateTimelineInfo(const QM2Timeline& timeline);
    bool watchesForDrought() const;
    std::optional<std::uint32_t> framesToWatch() const;
    void catchUp();

    std::int32_t m_handle = 0;
    /// The URL says "auto": the transport chooses between the relay and a direct link by itself.
    bool _bRelayP2PAuto = false;
    std::uint32_t m_eventDurationMs = 0;
    std::optional<std::uint32_t> m_dryStart;
    bool m_bufferingStartSent = false;
    bool m_timelineMoved = false;
};

} // namespace intake
