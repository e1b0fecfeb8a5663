#pragma once

#include "CloudSource.h"

namespace intake {

class CPushHighlightsParser;

/// Plays a camera's highlights, short recorded pieces that the service chains by id: "highlights://" and its address.
class CHighlightsSource final : public CloudSource {
public:
    CHighlightsSource() : CloudSource(st_Highlights) {}

private:
    QM2Result doOpen(const std::string& url) override;
    QM2Result doSeekVideo(std::uint32_t& positionMs) override;
    QM2Result doGetConfig(const QM2Query& query) override;
    QM2Result doSetConfig(const QM2Setting& setting) override;
    QM2Result Active() override;
    void PacketOpenParserParam(const _tagCommandParam& command, ParserOpenParam& param) override;
    void parserOpened() override;
    bool IsHasNextMedia() override;
    QM2Result OpenNext(const _tagCommandParam& command) override;
    bool takesVideoSpan(QM2FrameInfo& frame) override;

    CPushHighlightsParser* parser() const;
    _tagCommandParam makeStart(const TimelineItem* item, bool byTime);
    QM2Result seekToItem(std::uint32_t positionMs);
    void followAnnouncedItem();

    HighlightsJournal m_journal;
    std::int32_t m_differenceMs = 0; ///< Of the last picture read.
    std::uint32_t m_pieceNumber = 0; ///< Likewise; the first is 1.
    bool m_firstOpen = true;
};

} // namespace intake
