#pragma once

#include "CloudSource.h"

namespace intake {

class CPushRecordingParser;

/// Plays a camera's cloud recordings along a timeline: "ipcamera://" or "fastipcamera://" and the signed address of the
/// section download. To move, the caller sets a new timeline of one range and then seeks.
///
/// With "drmipcamera://" the URL carries ";key=", and the caller supplies the URL of each further piece.
class CRecordViewSource final : public CloudSource {
public:
    explicit CRecordViewSource(SourceType type) : CloudSource(type), m_bDRMPlayback(type == st_DrmRecordView) {}

private:
    QM2Result doOpen(const std::string& url) override;
    QM2Result doSeekVideo(std::uint32_t& positionMs) override;
    QM2Result doGetConfig(const QM2Query& query) override;
    QM2Result doSetConfig(const QM2Setting& setting) override;
    QM2Result Active() override;
    void PacketOpenIoParam(const _tagCommandParam& command, IoOpenParam& param) override;
    void PacketOpenParserParam(const _tagCommandParam& command, ParserOpenParam& param) override;
    void parserOpened() override;
    void PlayerStatusChanged(QM2SourceStatus status) override;
    bool _needread() override;
    bool IsHasNextMedia() override;
    QM2Result OpenNext(const _tagCommandParam& command) override;
    bool takesVideoSpan(QM2FrameInfo& frame) override;

    CPushRecordingParser* parser() const;
    QM2Result updateTimeline(const QM2Timeline& timeline);
    void appendRange(QM2TimeRange range);
    void rootTimeline(QM2TimeRange range);
    bool resumeAt(std::uint32_t positionMs);
    void followAnnouncedItem();
    void sendNearEnd();

    QM2Result makeStart(_tagCommandParam& start);
    QM2Result takeKeyFromUrl();
    std::string itemQuery(const TimelineItem& item);
    std::string openEndedQuery(const TimelineItem& item);
    std::string gopQuery(const TimelineItem& item) const;
    std::string takeSectionQuery();
    bool isFast() const;

    std::optional<QM2TimeRange> m_newRange; ///< Set while playing: where the next seek goes.
    std::int64_t m_timelineEnd = 0;
    bool m_bPlayTimelineWithEndTime = false;
    bool m_firstRequest = true;    ///< It names the section, where later ones name what the stream announced.
    bool m_firstOfTimeline = true; ///< The next segment's first frame is time 0.
    bool m_bNearEndMsgSent = false;

    // From the first segment.
    std::int32_t m_lStartTimeDiff = 0;
    std::int64_t m_llFirstRawId = 0;
    std::int64_t m_llFirstRawStartTime = 0;
    std::int64_t m_llSessionId = 0;

    std::int32_t m_lLoopDuration = 0;
    std::int32_t m_closedHolesMs = 0; ///< Up to the last picture read, in a recording without sound.
    std::uint32_t m_dwLastRawDuration = 0;
    std::int64_t m_lastRawEndMs = 0; ///< Of the segment before, in the same stream.
    std::uint32_t m_lastVideoReadMs = 0;
    float m_fTotalReadSize = 0; ///< KiB of the earlier items.

    bool m_bDRMPlayback;
    bool m_newUrlOpened = false; ///< Its near-end message not sent yet.
    std::string m_key;
    std::deque<std::string> m_pendingUrls;
    QM2Timeline m_pTimelineList;
};

} // namespace intake
