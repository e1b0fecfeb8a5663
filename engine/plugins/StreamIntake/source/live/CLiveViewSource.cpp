#include "CLiveViewSource.h"

#include "engine/plugins/StreamIntake/parser/live/CPushLiveViewParser.h"

#include <algorithm>
#include <utility>

namespace intake {
namespace {

// A player that shows each picture as it comes needs a buffer to show them evenly.
constexpr std::uint32_t kFreeRunningCanPlayMs = 800;
constexpr std::uint32_t kFreeRunningDryFrames = 10;
constexpr std::uint32_t kFreeRunningPlayFrames = 40;

constexpr std::uint32_t kNextSegmentDueMs = 10000;

} // namespace

QM2Result CLiveViewSource::doOpen(const std::string& url) {
    if (!contains(url, "tcphandle="))
        return QM2_ERR_SOURCE_REFUSED;
    m_bSDRelayPlayback = contains(url, "corvane");
    m_freeRunning = m_config.disableAvSync;
    if (m_freeRunning)
        m_dryLevels = {kFreeRunningDryFrames, kFreeRunningPlayFrames};
    return openStream(url, {SourceCommand::Start, url});
}

void CLiveViewSource::PacketOpenParserParam(const _tagCommandParam& command, ParserOpenParam& param) {
    TransportSource::PacketOpenParserParam(command, param);
    param.multiPlay = numberAfter(command.url, "multiplay=").value_or(0) != 0;
    param.disableAvSync = m_config.disableAvSync;
}

QM2Result CLiveViewSource::Active() {
    // The transport asks for the card's next segment by itself, so this only leaves a trace of the wait.
    const bool due = m_bSDRelayPlayback && parser() && parser()->atSegmentEnd() &&
                     std::max(m_frames.audio.spanMs(), m_frames.video.spanMs()) < kNextSegmentDueMs;
    if (!std::exchange(m_awaitsSegment, due) && due)
        m_log.info("CLiveViewSource::Active, QM2_CFG_SPLITTER_P2P_SDCARD_START_AGAIN\r\n");
    return QM2_OK;
}

bool CLiveViewSource::IsNeedBuffer() {
    if (m_freeRunning && m_live && m_levels._bReadFrameImmediately && _dwPlayStatus == QM2_SOURCESTATUS_PLAYING) {
        m_levels._bReadFrameImmediately = false;
        m_levels.setCanPlay(kFreeRunningCanPlayMs);
    }
    return TransportSource::IsNeedBuffer();
}

} // namespace intake
