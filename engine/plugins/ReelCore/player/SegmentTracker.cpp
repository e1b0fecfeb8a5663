#include "SegmentTracker.h"

#include <algorithm>

#include "engine/include/QM2Config.h"
#include "engine/plugins/ReelCore/support/Log.h"

namespace {

/// Early enough for the last picture of the advertisement to carry the news.
constexpr uint32_t kEndNoticeLeadMs = 200;

bool covers(const QM2Segment& segment, uint32_t totalMs) {
    return totalMs >= segment.dwTotalOffset && totalMs - segment.dwTotalOffset < segment.dwDuration;
}

uint32_t playedOf(const QM2Segment& segment, uint32_t totalMs) {
    return std::min(totalMs - std::min(totalMs, segment.dwTotalOffset), segment.dwDuration);
}

} // namespace

void SegmentTracker::setSegments(QM2SegmentList segments) {
    std::erase_if(segments, [](const QM2Segment& segment) { return segment.dwMode != QM2Segment::Advertisement; });
    const std::lock_guard lock(m_mutex);
    m_advertisements = std::move(segments);
}

uint32_t SegmentTracker::GetMediaPosition(uint32_t totalMs) const {
    const std::lock_guard lock(m_mutex);
    uint32_t mediaMs = totalMs;
    for (const QM2Segment& advertisement : m_advertisements) {
        mediaMs -= std::min(mediaMs, playedOf(advertisement, totalMs));
    }
    return mediaMs;
}

uint32_t SegmentTracker::totalPosition(uint32_t mediaMs) const {
    const std::lock_guard lock(m_mutex);
    uint32_t totalMs = mediaMs;
    for (const QM2Segment& advertisement : m_advertisements) {
        if (advertisement.dwMediaOffset <= mediaMs)
            totalMs += advertisement.dwDuration;
    }
    return totalMs;
}

uint32_t SegmentTracker::advertisementTotal() const {
    const std::lock_guard lock(m_mutex);
    uint64_t totalMs = 0;
    for (const QM2Segment& advertisement : m_advertisements)
        totalMs += advertisement.dwDuration;
    return static_cast<uint32_t>(std::min<uint64_t>(totalMs, QM2_TIME_UNKNOWN));
}

bool SegmentTracker::isInAdvertisement() const {
    const std::lock_guard lock(m_mutex);
    return m_currentBreak.has_value();
}

std::optional<QM2Segment> SegmentTracker::breakAt(uint32_t totalMs) const {
    const auto hit = std::ranges::find_if(m_advertisements, [&](const auto& each) { return covers(each, totalMs); });
    if (hit == m_advertisements.end())
        return std::nullopt;
    QM2Segment whole = *hit;
    whole.dwDuration = 0;
    for (const QM2Segment& advertisement : m_advertisements) {
        if (advertisement.dwMediaOffset != hit->dwMediaOffset)
            continue;
        whole.dwTotalOffset = std::min(whole.dwTotalOffset, advertisement.dwTotalOffset);
        whole.dwDuration += advertisement.dwDuration;
    }
    return whole;
}

void SegmentTracker::UpdateCurrentSourceInfo(uint32_t totalMs) {
    const std::lock_guard lock(m_mutex);
    const bool wasInBreak = m_currentBreak.has_value();
    m_currentBreak = breakAt(totalMs);
    if (m_currentBreak) {
        if (!wasInBreak)
            m_reporter.postNotice(MESSAGE_INFO_ADVSEGMENT_ENTER, 0);
        CheckMultiSrcPlayingStatus(totalMs);
    } else if (wasInBreak) {
        endAdvertisement(MESSAGE_INFO_ADVSEGMENT_PLAY_COMPLETE);
        m_reporter.postNotice(MESSAGE_INFO_MEDIASEGMENT_ENTER, 0);
    }
}

void SegmentTracker::CheckMultiSrcPlayingStatus(uint32_t totalMs) {
    if (!covers(m_announced, totalMs + kEndNoticeLeadMs))
        endAdvertisement(MESSAGE_INFO_ADVSEGMENT_PLAY_COMPLETE);
    if (m_announcedIsPlaying)
        return;
    for (const QM2Segment& advertisement : m_advertisements) {
        // One that is entered past its middle is not worth announcing.
        if (totalMs > advertisement.dwTotalOffset && covers(advertisement, totalMs + kEndNoticeLeadMs) &&
            playedOf(advertisement, totalMs) <= advertisement.dwDuration / 2) {
            m_announced = advertisement;
            m_announcedIsPlaying = true;
            m_reporter.postNotice(MESSAGE_INFO_ADVSEGMENT_PLAY_START, 0);
            return;
        }
    }
}

void SegmentTracker::finish(bool completed) {
    const std::lock_guard lock(m_mutex);
    if (!completed && m_announcedIsPlaying)
        PLAYER_LOG("do stop in send MESSAGE_INFO_ADVSEGMENT_PLAY_UNCOMPLETE ");
    endAdvertisement(completed ? MESSAGE_INFO_ADVSEGMENT_PLAY_COMPLETE : MESSAGE_INFO_ADVSEGMENT_PLAY_UNCOMPLETE);
}

void SegmentTracker::endAdvertisement(uint32_t how) {
    if (m_announcedIsPlaying)
        m_reporter.postNotice(MESSAGE_INFO_ADVSEGMENT_PLAY_END, how);
    m_announcedIsPlaying = false;
}

QM2Result SegmentTracker::GetConfig(const QM2Query& query, uint32_t totalMs) const {
    const std::lock_guard lock(m_mutex);
    switch (query.id()) {
    case QM2_CFG_PLAYER_CURRENT_ADSDURATION:
        return query.answer(QM2_CFG_PLAYER_CURRENT_ADSDURATION, m_currentBreak ? m_currentBreak->dwDuration : 0);
    case QM2_CFG_PLAYER_CURRENT_ADS_POSITION:
        return query.answer(QM2_CFG_PLAYER_CURRENT_ADS_POSITION,
                            m_currentBreak ? playedOf(*m_currentBreak, totalMs) : 0);
    case QM2_CFG_PLAYER_CURRENT_ADS_VERID: return query.answer(QM2_CFG_PLAYER_CURRENT_ADS_VERID, m_announced.versionId);
    case QM2_CFG_PLAYER_CURRENT_ADS_SINGLEDURATION:
        return query.answer(QM2_CFG_PLAYER_CURRENT_ADS_SINGLEDURATION, m_announced.dwDuration);
    default: return QM2_ERR_UNSUPPORTED;
    }
}
