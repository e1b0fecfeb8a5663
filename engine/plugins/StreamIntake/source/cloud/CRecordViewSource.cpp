#include "CRecordViewSource.h"

#include "engine/plugins/StreamIntake/parser/cloud/CPushRecordingParser.h"

#include <algorithm>
#include <utility>

namespace intake {
namespace {

constexpr std::string_view kProtectedScheme = "drmipcamera://";
constexpr std::size_t kMaxKeyLength = 256;
constexpr float kFastSpeed = 4.001F;
constexpr float kNormalSpeed = 1.001F;

// At normal speed no more than this is read ahead.
constexpr std::uint32_t kReadAheadFrames = 10;
constexpr std::uint32_t kReadAheadMs = 4000;
/// The caller answers the near-end message with a seek, which drops what is buffered: so it is sent late.
constexpr std::uint32_t kNearEndMs = 500;

/// Precise requests start small, for a quick first picture.
std::uint32_t maxGopsAfter(std::uint32_t playedMs) {
    return playedMs > 18000 ? 8 : playedMs > 10000 ? 4 : 2;
}

std::string partWhenSet(std::string_view name, std::int64_t value) {
    return value > 0 ? queryPart(name, value) : std::string();
}

} // namespace

CPushRecordingParser* CRecordViewSource::parser() const {
    return dynamic_cast<CPushRecordingParser*>(m_parser.get());
}

// ---- Requests ----

QM2Result CRecordViewSource::doOpen(const std::string& url) {
    m_bDRMPlayback = contains(url, kProtectedScheme);
    _bHighSpeedPlayback = contains(url, "fastipcamera://");
    m_pszUrlNoTime = url;
    if (!m_bDRMPlayback) {
        if (const TimelineItem* item = currentItem())
            m_window = item->range();
        else if (httpPartOf(url).empty() || !takeWindowFromUrl(url))
            return QM2_ERR_INVALID_PARAM;
        if (m_window.end < m_window.start)
            return QM2_ERR_INVALID_PARAM;
    }

    _tagCommandParam start;
    QM2Result result = makeStart(start);
    if (result == QM2_OK)
        result = IBaseSource::doOpen(start.url);
    if (isAccepted(result))
        _pushcommand(std::move(start), true);
    return result;
}

QM2Result CRecordViewSource::OpenNext(const _tagCommandParam& command) {
    if (m_bDRMPlayback) {
        if (m_pendingUrls.empty())
            return QM2_ERR_UNKOWN;
        m_pszUrlNoTime = std::move(m_pendingUrls.front());
        m_pendingUrls.pop_front();
    } else {
        if (!CloudSource::IsHasNextMedia())
            return QM2_ERR_UNKOWN;
        ++m_curMediaIndex;
    }
    m_dwLastRawDuration = parser() && !command.forSeek ? parser()->lastTimeStamp() : 0;
    m_lastRawEndMs = parser() && !command.forSeek ? parser()->rawEndTime() : 0;
    m_fTotalReadSize += totalReadKiB();

    _tagCommandParam start{.forSeek = command.forSeek};
    const QM2Result result = makeStart(start);
    if (result == QM2_OK)
        switchMedia(std::move(start));
    return result;
}

QM2Result CRecordViewSource::makeStart(_tagCommandParam& start) {
    if (const QM2Result result = m_bDRMPlayback ? takeKeyFromUrl() : QM2_OK; result != QM2_OK)
        return result;
    start.url = httpPartOf(m_pszUrlNoTime);
    if (start.url.empty())
        return QM2_ERR_SOURCE_REFUSED;
    if (!m_bDRMPlayback && currentItem())
        start.url += itemQuery(*currentItem()) + (isFast() && !_bHighSpeedPlayback ? "&mode=2" : "");
    start.parserType = m_bDRMPlayback ? ParserType::DrmRecordView : ParserType::RecordView;
    start.ioType = IoType::Http;
    start.basicTimeMs = m_llBasicTime;
    return QM2_OK;
}

QM2Result CRecordViewSource::takeKeyFromUrl() {
    constexpr std::string_view kMark = ";key=";
    const auto mark = m_pszUrlNoTime.find(kMark);
    if (mark == std::string::npos)
        return QM2_OK;
    const auto begin = mark + kMark.size();
    const auto end = std::min(m_pszUrlNoTime.find(';', begin), m_pszUrlNoTime.size());
    if (end - begin > kMaxKeyLength)
        return QM2_ERR_INVALID_PARAM;
    m_key = m_pszUrlNoTime.substr(begin, end - begin);
    m_pszUrlNoTime.erase(mark, end - mark);
    return QM2_OK;
}

std::string CRecordViewSource::itemQuery(const TimelineItem& item) {
    if (m_bIsNewTimelineMode && !m_bPlayTimelineWithEndTime)
        return openEndedQuery(item);

    if (m_bIsNewTimelineMode && !m_firstRequest) {
        const std::string from = item.NextRawID > 0 ? queryPart("raw_id", item.NextRawID)
                                                    : queryPart("start_time", m_items.front().StartTime);
        return from + partWhenSet("section_id", item.NextSectionID) + gopQuery(item) +
               queryPart("end_time", m_timelineEnd) + partWhenSet("session_id", m_llSessionId);
    }

    m_llBasicTime = item.StartTime - m_items.front().StartTime;
    const std::string range = queryPart("start_time", item.StartTime) + queryPart("end_time", item.EndTime);
    return m_firstRequest ? range + gopQuery(item) + takeSectionQuery() : range;
}

std::string CRecordViewSource::openEndedQuery(const TimelineItem& item) {
    // The service has come round to the first recording again, and the times must go on rising.
    if (m_llFirstRawId != 0 && m_llFirstRawStartTime != 0 && item.NextRawID == m_llFirstRawId)
        m_lLoopDuration = static_cast<std::int32_t>(
            wrappingSum(m_lLoopDuration, wrappingDifference(item.EndTime, m_llFirstRawStartTime)));
    return queryPart("start_time", item.EndTime) + partWhenSet("section_id", item.NextSectionID) +
           partWhenSet("raw_id", item.NextRawID) + gopQuery(item) + takeSectionQuery();
}

std::string CRecordViewSource::gopQuery(const TimelineItem& item) const {
    if (isFast() || _bHighSpeedPlayback || !(m_config.enablePreciseRequest || m_config.enablePlaybackCache))
        return {};
    const std::string from = item.NextIndexID != TimelineItem::kNoIndex ? queryPart("gop_id", item.NextIndexID) : "";
    return from + queryPart("max_gop_size", maxGopsAfter(m_lastVideoReadMs));
}

std::string CRecordViewSource::takeSectionQuery() {
    return std::exchange(m_firstRequest, false) && !m_config.cloudSectionId.empty()
               ? "&section_id=" + m_config.cloudSectionId
               : "";
}

bool CRecordViewSource::isFast() const {
    return _playerMode.fParam > kFastSpeed;
}

void CRecordViewSource::PacketOpenIoParam(const _tagCommandParam& command, IoOpenParam& param) {
    IBaseSource::PacketOpenIoParam(command, param);
    param.sizeKnown = true;
}

void CRecordViewSource::PacketOpenParserParam(const _tagCommandParam& command, ParserOpenParam& param) {
    param.openTimeoutMs = m_config.connectTimeoutMs;
    param.firstOfTimeline = m_firstOfTimeline;
    param.timelineStartMs = m_llTimelineStartTime + m_lStartTimeDiff;
    if (m_bDRMPlayback) {
        param.key = m_key;
        param.ranges = m_pTimelineList;
        param.pieceStartMs = m_newRange ? m_newRange->start : m_llTimelineStartTime;
        return;
    }
    packWindow(param);
    // What the stream announced comes next; what the caller listed, or a seek, may lie anywhere.
    param.followsEndMs = m_bIsNewTimelineMode && !m_firstOfTimeline && !command.forSeek ? m_lastRawEndMs : 0;
    param.loopDurationMs = m_lLoopDuration;
    param.playedVideoMs = m_dwLastRawDuration;
}

bool CRecordViewSource::_needread() {
    const auto isAhead = [](const FrameArray& array) {
        return array.frameCount() > kReadAheadFrames && array.spanMs() > kReadAheadMs;
    };
    const bool normalPlay = !_bHighSpeedPlayback && !m_bDRMPlayback &&
                            (_playerMode.dwMode == QM2_PLAYER_MODE_BENCHMARK ||
                             (_playerMode.dwMode == QM2_PLAYER_MODE_NORMAL && _playerMode.fParam < kNormalSpeed));
    return !(normalPlay && isAhead(m_frames.video) && (!hasAudio() || isAhead(m_frames.audio))) &&
           IBaseSource::_needread();
}

// ---- Following the timeline ----

void CRecordViewSource::parserOpened() {
    const CPushRecordingParser& segment = *parser();
    if (std::exchange(m_firstOfTimeline, false) && !m_bDRMPlayback) {
        m_lStartTimeDiff = segment.startTimeDiff();
        m_llFirstRawId = segment.currentRawId();
        m_llFirstRawStartTime = segment.rawStartTime();
        m_llSessionId = segment.sessionId();
        // A caller that lists several ranges has planned the requests itself.
        m_bIsNewTimelineMode = segment.isOpenEnded() && (m_bIsNewTimelineMode || m_bPlayTimelineWithEndTime);
    }
    if (m_bDRMPlayback)
        m_newUrlOpened = true;
    else if (m_bIsNewTimelineMode)
        followAnnouncedItem();
}

void CRecordViewSource::PlayerStatusChanged(QM2SourceStatus status) {
    // The first segment's index cannot tell how long a growing list will play, and the player ends a track at its
    // duration.
    if (status == QM2_SOURCESTATUS_OPENED && m_bIsNewTimelineMode)
        forgetDuration();
    IBaseSource::PlayerStatusChanged(status);
}

void CRecordViewSource::followAnnouncedItem() {
    const auto item = parser()->announcedItem();
    if (!item || (item->EndTime == 0 && item->NextRawID == 0))
        return;
    if (!m_bPlayTimelineWithEndTime || item->NextRawID != 0)
        appendAnnounced(*item);
}

QM2Result CRecordViewSource::Active() {
    // The address of the next protected piece is due once this one is all in.
    if (m_bDRMPlayback && m_newUrlOpened && inputEnded()) {
        m_newUrlOpened = false;
        m_log.info("CRecordViewSource::Active Last URL download finished.\r\n");
        sendNearEnd();
    }
    const bool allFetched =
        m_bIsNewTimelineMode && m_bPlayTimelineWithEndTime && _dwStatus == ss_Finish && !IsHasNextMedia();
    const bool moving = m_newRange || isSeeking();
    if (allFetched && !moving && !m_bNearEndMsgSent && hasDelivered() && m_frames.video.spanMs() <= kNearEndMs)
        sendNearEnd();
    return QM2_OK;
}

void CRecordViewSource::sendNearEnd() {
    m_log.info("CRecordViewSource::Active play timeline with endtime, send near end message.\r\n");
    m_bNearEndMsgSent = true;
    sendMessage(QM2_MESSAGE_KIND_INFO, QM2_MESSAGE_TIMELINE_NEAR_END);
}

bool CRecordViewSource::IsHasNextMedia() {
    // A piece whose parser has not opened may still name the one after it.
    return m_bDRMPlayback ? !m_pendingUrls.empty() : CloudSource::IsHasNextMedia() || parserOpening();
}

bool CRecordViewSource::takesVideoSpan(QM2FrameInfo& frame) {
    m_lastVideoReadMs = frame.dwTimeStart;
    if (hasAudio())
        return false;
    m_closedHolesMs = static_cast<std::int32_t>(std::exchange(frame.dwTimeSpan, 0));
    return true;
}

// ---- Moving ----

QM2Result CRecordViewSource::updateTimeline(const QM2Timeline& timeline) {
    const bool isFirst = m_bDRMPlayback ? m_pTimelineList.empty() : m_items.empty();
    if (m_bDRMPlayback) {
        m_pTimelineList = timeline;
        if (isFirst && !timeline.empty())
            m_llTimelineStartTime = timeline.front().start;
    } else if (m_bIsNewTimelineMode && timeline.size() != 1) {
        return QM2_ERR_INVALID_PARAM;
    } else if (isFirst && timeline.size() == 1) {
        rootTimeline(timeline.front());
    } else if (m_bIsNewTimelineMode) {
        appendRange(timeline.front());
    } else {
        for (const QM2TimeRange& range : timeline) {
            if (m_items.empty() || m_items.back().range() != range)
                m_items.push_back({range.start, range.end});
        }
        if (isFirst && m_items.size() == 1)
            rootTimeline(m_items.front().range());
    }

    const bool repeatsRoot =
        !hasDelivered() && timeline.size() == 1 && !m_bDRMPlayback && m_items.front().range() == timeline.front();
    if (!timeline.empty() && !isFirst && !repeatsRoot)
        m_newRange = timeline.front();
    m_bNearEndMsgSent = false;
    return QM2_OK;
}

// Played after what the stream has announced so far, unless a seek makes it the root of a new timeline first.
void CRecordViewSource::appendRange(QM2TimeRange range) {
    if (!m_items.empty() && m_items.back().range() == range)
        return;
    if (range.end > range.start)
        m_timelineEnd = range.end;
    m_firstRequest = true;
    m_items.push_back({range.start, range.end});
}

void CRecordViewSource::rootTimeline(QM2TimeRange range) {
    m_items = {{range.start, range.end}};
    m_window = range;
    m_llTimelineStartTime = range.start;
    m_timelineEnd = range.end;
    m_bPlayTimelineWithEndTime = range.end > range.start;
    m_bIsNewTimelineMode = m_bIsNewTimelineMode || range.end == range.start;
    m_firstRequest = m_firstOfTimeline = true;
    m_lStartTimeDiff = m_lLoopDuration = m_closedHolesMs = 0;
}

bool CRecordViewSource::resumeAt(std::uint32_t positionMs) {
    if (m_bDRMPlayback || m_llTimelineStartTime == 0)
        return false;
    // The clock stays as it is, so that the frames come with the times that the player expects.
    const std::int64_t start = m_llTimelineStartTime + m_lStartTimeDiff + positionMs;
    m_items = {{start, m_bPlayTimelineWithEndTime ? m_timelineEnd : start}};
    m_firstRequest = true;
    return true;
}

QM2Result CRecordViewSource::doSeekVideo(std::uint32_t& positionMs) {
    // The client seeks to 0 as it opens, which is where the stream stands.
    if (!m_newRange && positionMs == 0 && !hasDelivered())
        return QM2_OK;
    const bool movesTimeline =
        m_newRange && positionMs != QM2_TIME_UNKNOWN && (!m_bDRMPlayback || !m_pendingUrls.empty());
    const QM2Result result = movesTimeline ? beginRemoteSeek() : IBaseSource::doSeekVideo(positionMs);
    if (result != QM2_ERR_ASYNC_PROC)
        return result;

    if (movesTimeline) {
        rootTimeline(*std::exchange(m_newRange, std::nullopt));
    } else if (!resumeAt(positionMs)) {
        _pushcommand({.id = SourceCommand::Seek, .position = positionMs}, true);
        return result;
    }
    m_curMediaIndex = -1;
    m_lastVideoReadMs = 0;
    m_bNearEndMsgSent = false;
    _clearcommand();
    _pushcommand({.id = SourceCommand::OpenNext, .forSeek = true});
    return result;
}

// ---- Configuration ----

QM2Result CRecordViewSource::doSetConfig(const QM2Setting& setting) {
    if (setting.id() == QM2_CFG_SPLITTER_IPCAMERA_TIMELINE)
        return updateTimeline(setting.get(QM2_CFG_SPLITTER_IPCAMERA_TIMELINE));
    if (setting.id() != QM2_CFG_SPLITTER_UPDATE_TIMELINE_URL)
        return IBaseSource::doSetConfig(setting);

    const std::string& url = setting.get(QM2_CFG_SPLITTER_UPDATE_TIMELINE_URL);
    if (!contains(url, kProtectedScheme))
        m_pszUrlNoTime = url;
    else if (std::ranges::count(m_pendingUrls, url) == 0)
        m_pendingUrls.push_back(url);
    // The piece before it may be through already.
    if (m_bDRMPlayback && _dwStatus == ss_Finish && !isSeeking() && IsHasNextMedia())
        _pushcommand({SourceCommand::OpenNext}, true);
    return QM2_OK;
}

QM2Result CRecordViewSource::doGetConfig(const QM2Query& query) {
    switch (query.id()) {
    case QM2_CFG_COMMON_DATA_COLLECT_TIMELINE_URL: return QM2_OK;
    case QM2_CFG_SPLITTER_TIMELINE_STARTTIME_DIFF:
        if (m_bDRMPlayback)
            return QM2_OK;
        return query.answer(
            QM2_CFG_SPLITTER_TIMELINE_STARTTIME_DIFF,
            m_llFirstRawId != 0 ? 0 : static_cast<std::int32_t>(std::int64_t{m_lStartTimeDiff} + m_closedHolesMs));
    case QM2_CFG_SPLITTER_TIMELINE_PLAYBACK:
        return _dwStatus == ss_Err || _dwPlayStatus >= QM2_SOURCESTATUS_STOPPING
                   ? QM2_OK
                   : query.answer(QM2_CFG_SPLITTER_TIMELINE_PLAYBACK, true);
    case QM2_CFG_SPLITTER_HIGH_SPEED_PLAYBACK:
        return query.answer(QM2_CFG_SPLITTER_HIGH_SPEED_PLAYBACK, _bHighSpeedPlayback);
    case QM2_CFG_SPLITTER_NEAR_END_SENT: return query.answer(QM2_CFG_SPLITTER_NEAR_END_SENT, m_bNearEndMsgSent);
    case QM2_CFG_TOTAL_READ_KIB: return query.answer(QM2_CFG_TOTAL_READ_KIB, m_fTotalReadSize + totalReadKiB());
    default: return IBaseSource::doGetConfig(query);
    }
}

} // namespace intake
