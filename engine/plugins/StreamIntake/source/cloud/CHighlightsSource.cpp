#include "CHighlightsSource.h"

#include "engine/plugins/StreamIntake/parser/cloud/CPushHighlightsParser.h"

#include <algorithm>
#include <utility>

namespace intake {

CPushHighlightsParser* CHighlightsSource::parser() const {
    return dynamic_cast<CPushHighlightsParser*>(m_parser.get());
}

QM2Result CHighlightsSource::doOpen(const std::string& url) {
    m_pszUrlNoTime = url;
    const TimelineItem* item = currentItem();
    if (httpPartOf(url).empty() || (item ? item->EndTime < item->StartTime : !takeWindowFromUrl(url)))
        return QM2_ERR_INVALID_PARAM;

    _tagCommandParam start = makeStart(item, true);
    const QM2Result result = IBaseSource::doOpen(start.url);
    if (isAccepted(result))
        _pushcommand(std::move(start), true);
    return result;
}

_tagCommandParam CHighlightsSource::makeStart(const TimelineItem* item, bool byTime) {
    _tagCommandParam start{SourceCommand::Start, std::string(httpPartOf(m_pszUrlNoTime)), ParserType::Highlights};
    start.basicTimeMs = m_llBasicTime;
    if (item) {
        m_window = item->range();
        start.url += byTime                ? queryPart("time", item->StartTime)
                     : item->NextRawID > 0 ? queryPart("id", item->NextRawID)
                                           : queryPart("time", item->EndTime);
    }
    return start;
}

QM2Result CHighlightsSource::OpenNext(const _tagCommandParam&) {
    if (!CloudSource::IsHasNextMedia())
        return QM2_ERR_UNKOWN;
    if (parser())
        m_llBasicTime = parser()->endOfPieceMs();
    ++m_curMediaIndex;
    switchMedia(makeStart(currentItem(), false));
    return QM2_OK;
}

void CHighlightsSource::PacketOpenParserParam(const _tagCommandParam&, ParserOpenParam& param) {
    packWindow(param);
    param.journal = &m_journal;
    param.firstOfTimeline = std::exchange(m_firstOpen, false);
    param.timelineStartMs = m_llTimelineStartTime;
    param.basicTimeMs = m_llBasicTime;
}

void CHighlightsSource::parserOpened() {
    if (_dwPlayStatus == QM2_SOURCESTATUS_OPENING)
        m_bIsNewTimelineMode = m_bIsNewTimelineMode && parser()->isOpenEnded();
}

QM2Result CHighlightsSource::Active() {
    followAnnouncedItem();
    return QM2_OK;
}

bool CHighlightsSource::IsHasNextMedia() {
    followAnnouncedItem();
    return CloudSource::IsHasNextMedia();
}

void CHighlightsSource::followAnnouncedItem() {
    // One answer may hold several pieces, each naming the next. Only the last one's successor is still to be fetched.
    if (!m_bIsNewTimelineMode || _dwStatus != ss_Finish || !parser())
        return;
    if (const auto item = parser()->announcedItem(); item && item->EndTime != 0 && item->NextRawID != 0)
        appendAnnounced(*item);
}

bool CHighlightsSource::takesVideoSpan(QM2FrameInfo& frame) {
    m_pieceNumber = std::exchange(frame.dwTimeSpan, 0);
    auto& differences = m_journal.differences;
    const auto match = std::ranges::find(differences, frame.dwTimeStart, &HighlightsJournal::DiffTimeItem::videoTimeMs);
    if (match != differences.end()) {
        m_differenceMs = match->differenceMs;
        differences.erase(differences.begin(), match + 1);
    }
    return true;
}

QM2Result CHighlightsSource::doSeekVideo(std::uint32_t& positionMs) {
    const TimelineItem* item = currentItem();
    const bool inCurrentItem = !item || (positionMs >= item->StartTime && positionMs < item->EndTime);
    if (positionMs != QM2_TIME_UNKNOWN && !inCurrentItem)
        return seekToItem(positionMs);

    const QM2Result result = IBaseSource::doSeekVideo(positionMs);
    if (result == QM2_ERR_ASYNC_PROC)
        _pushcommand({.id = SourceCommand::Seek, .position = positionMs + m_window.start}, true);
    return result;
}

QM2Result CHighlightsSource::seekToItem(std::uint32_t positionMs) {
    const auto index = GetTimelineItemByTime(positionMs);
    if (!index)
        return QM2_ERR_UNKOWN;
    m_curMediaIndex = *index;
    TimelineItem rest = *currentItem();
    rest.StartTime = std::max<std::int64_t>(rest.StartTime, positionMs);
    m_llBasicTime = rest.StartTime;

    _tagCommandParam start = makeStart(&rest, true);
    start.forSeek = true;
    _clearcommand();
    switchMedia(std::move(start));
    return beginRemoteSeek();
}

QM2Result CHighlightsSource::doSetConfig(const QM2Setting& setting) {
    if (setting.id() != QM2_CFG_SPLITTER_IPCAMERA_TIMELINE)
        return IBaseSource::doSetConfig(setting);

    // One update adds one item at most.
    const QM2Timeline& timeline = setting.get(QM2_CFG_SPLITTER_IPCAMERA_TIMELINE);
    const auto fresh = std::ranges::find_if(
        timeline, [this](const QM2TimeRange& range) { return m_items.empty() || range != m_items.back().range(); });
    if (fresh != timeline.end()) {
        m_bIsNewTimelineMode = m_bIsNewTimelineMode || m_items.empty();
        m_items.push_back({fresh->start, fresh->end});
        m_llTimelineStartTime = m_items.front().StartTime;
    }
    return QM2_OK;
}

QM2Result CHighlightsSource::doGetConfig(const QM2Query& query) {
    if (query.id() == QM2_CFG_SPLITTER_TIMELINE_STARTTIME_DIFF)
        return query.answer(QM2_CFG_SPLITTER_TIMELINE_STARTTIME_DIFF, m_differenceMs);
    if (query.id() != QM2_CFG_SPLITTER_CURRENT_HIGHLIGHTS_ID)
        return IBaseSource::doGetConfig(query);

    const bool known = m_pieceNumber != 0 && m_pieceNumber <= m_journal.ids.size();
    query.answer(QM2_CFG_SPLITTER_CURRENT_HIGHLIGHTS_ID, known ? m_journal.ids[m_pieceNumber - 1] : 0);
    return known ? QM2_OK : QM2_ERR_UNKOWN;
}

} // namespace intake
