#include "PlayPlan.h"

void PlayPlan::reset(std::int64_t start, std::int64_t end) {
    m_startTime = start;
    m_endTime = end;
    m_sectionHost.clear();
    m_localPath.clear();
    m_sectionQueue.clear();
}

void PlayPlan::planLive() {
    reset(0, 0);
    m_playMode = PlayMode::Live;
}

void PlayPlan::planFile(const std::string& path) {
    reset(0, 0);
    m_localPath = path;
    m_playMode = PlayMode::Window;
}

void PlayPlan::planPlayback(const std::string& host, std::int64_t start, std::int64_t end) {
    reset(start, end);
    m_sectionHost = host;
    if (host.empty())
        findGbSections();
}

void PlayPlan::planSeek(const std::optional<std::string>& playUrl, std::int64_t position, std::int64_t end) {
    const bool wantsCloud = playUrl && !playUrl->empty();
    const bool seeksRecordings =
        position != 0 && !m_source.isGb28181Device() && (!m_relayOnly || m_source.isRtpStream() || wantsCloud);

    if (seeksRecordings) {
        planPlayback(std::string(playUrl ? m_sectionHost : ""), position, end);
        m_playMode = wantsCloud ? PlayMode::CloudSections : PlayMode::CameraPlayback;
        if (wantsCloud)
            m_sectionQueue = m_source.getRecordSections(position, end);
        advance();
    } else if (position <= 0 && !m_relayOnly) {
        planLive();
    } else {
        planPlayback({}, position, end);
        m_playMode = PlayMode::Window;
    }
}

/// The play starts in the first region with the whole window.
void PlayPlan::findGbSections() {
    if (!m_source.isSectionPlayback() || !m_source.isGb28181Device())
        return;
    m_sectionQueue = m_source.getRecordSections(m_startTime, m_endTime);
    if (m_sectionQueue.empty())
        return;
    m_sectionHost = m_sectionQueue.front().url;
    m_sectionQueue.pop_front();
}

std::optional<RecordSection> PlayPlan::advance() {
    if (m_sectionQueue.empty())
        return std::nullopt;
    const RecordSection section = m_sectionQueue.front();
    m_sectionQueue.pop_front();
    m_startTime = section.start;
    m_endTime = section.end;
    m_sectionHost = section.url;
    return section;
}

std::string PlayPlan::url() const {
    if (!m_sectionHost.empty())
        return m_source.getSectionPlayUrl(m_sectionHost);
    if (!m_localPath.empty())
        return m_localPath;
    if (m_source.isGb28181Device())
        return m_source.getTcpLiveUrl();

    const bool fromCamera = m_playMode != PlayMode::Live && m_startTime > 0;
    const bool rtp =
        m_source.isRtpStream() || fromCamera || (!m_relayOnly && m_source.getStreamKind() == StreamKind::Rtp);
    return rtp ? m_source.getRtpLiveUrl() : m_source.getTcpLiveUrl();
}
