#include "TransportSource.h"

#include "engine/plugins/StreamIntake/parser/live/CPushLiveViewParser.h"

#include <utility>

namespace intake {
namespace {

constexpr std::uint32_t kDryPatienceMs = 1000;

std::optional<std::uint32_t> spanOf(const FrameArray& array) {
    return array.frameCount() != 0 ? std::optional(array.spanMs()) : std::nullopt;
}

} // namespace

TransportSource::TransportSource(SourceType type) : IBaseSource(type) {
    m_live = true;
    m_levels._bReadFrameImmediately = true;
}

CPushLiveViewParser* TransportSource::parser() const {
    return dynamic_cast<CPushLiveViewParser*>(m_parser.get());
}

QM2Result TransportSource::openStream(std::string_view url, _tagCommandParam start) {
    if (m_type == st_RTPLiveView)
        m_log.info("CLiveRTPSource::Open, In,%s, %ld, %ld, _dwFastPlayTimeBegin:%d\r\n", start.url.c_str(), 0L, 0L,
                   m_latency.fastPlayBeginMs());
    else
        m_log.info("CLiveViewSource::Open, In _dwFastPlayTimeBegin:%d\r\n", m_latency.fastPlayBeginMs());
    m_handle = static_cast<std::int32_t>(numberAfter(start.url, "tcphandle=").value_or(0));
    // Anywhere, even inside another word such as a camera's name.
    _bRelayP2PAuto = contains(url, "auto");
    m_log.info("%s::Open, _bRelayP2PAuto:%d\r\n", className(), _bRelayP2PAuto);
    m_countsStalls = m_config.liveDynamicBuffer;
    if (m_config.liveNeedBuffer)
        m_latency.setNeedBuffer(true);

    const QM2Result result = IBaseSource::doOpen(start.url);
    if (m_type == st_RTPLiveView)
        m_log.info("CLiveRTPSource::Open, Out, %s, 0x%08x\r\n", start.url.c_str(), result);
    else
        m_log.info("CLiveViewSource::Open, Out, 0x%08x\r\n", result);
    if (isAccepted(result))
        _pushcommand(std::move(start), true);
    return result;
}

void TransportSource::PacketOpenIoParam(const _tagCommandParam& command, IoOpenParam& param) {
    IBaseSource::PacketOpenIoParam(command, param);
    param.streamHandle = m_handle;
}

void TransportSource::PacketOpenParserParam(const _tagCommandParam&, ParserOpenParam& param) {
    param.openTimeoutMs = m_config.connectTimeoutMs;
    param.live = m_live;
    param.seekable = !m_live;
    param.dataCollection = m_config.dataCollection;
    param.dumpConvert = m_config.dumpConvert;
    param.eventDurationMs = m_eventDurationMs;
    m_timelineMoved = false;
}

void TransportSource::doPause(bool paused) {
    if (parser())
        parser()->setPaused(paused);
    if (m_io)
        m_io->setPaused(paused);
}

QM2Result TransportSource::doSetConfig(const QM2Setting& setting) {
    if (setting.id() != QM2_CFG_SPLITTER_IPCAMERA_TIMELINE)
        return IBaseSource::doSetConfig(setting);
    if (const QM2Timeline& timeline = setting.get(QM2_CFG_SPLITTER_IPCAMERA_TIMELINE); timeline.size() == 1)
        UpdateTimelineInfo(timeline);
    return QM2_OK;
}

void TransportSource::UpdateTimelineInfo(const QM2Timeline& timeline) {
    const auto [start, end] = timeline.front();
    m_llStartTime = start;
    m_llEndTime = end;
    m_live = start == 0 || end == 0;
    m_levels._bReadFrameImmediately = m_live && !m_latency.needsBuffer();
    m_timelineMoved = true;
    if (m_live || start != end)
        m_eventDurationMs = m_live ? 0 : static_cast<std::uint32_t>(end - start);
    if (m_type == st_tcpliveview)
        m_seekable = !m_live;
    const bool eventPlayback = !m_live && start != end;
    if (m_type == st_RTPLiveView)
        m_log.info("CLiveRTPSource::UpdateTimelineInfo out, m_llStartTime = %lld, m_llEndTime = %lld, "
                   "m_bEventPlayback = %d.\r\n",
                   static_cast<long long>(start), static_cast<long long>(end), eventPlayback);
    else
        m_log.info("CLiveViewSource::UpdateTimelineInfo out, m_llStartTime = %lld, m_llEndTime = %lld, "
                   "m_bSDRelayPlayback= %d, m_bEventPlayback = %d.\r\n",
                   static_cast<long long>(start), static_cast<long long>(end), sdRelayPlayback(), eventPlayback);
}

QM2Result TransportSource::doGetConfig(const QM2Query& query) {
    const bool isForParser = query.id() == QM2_CFG_COMMON_DATA_COLLECT_LOST_VIDEO_COUNT ||
                             query.id() == QM2_CFG_COMMON_DATA_COLLECT_LOST_VIDEO_LENGTH;
    return isForParser && m_parser ? m_parser->GetConfig(query) : IBaseSource::doGetConfig(query);
}

QM2Result TransportSource::doSeekVideo(std::uint32_t& positionMs) {
    // The client seeks to 0 as it opens. That is where the stream stands, and the camera sends no mark of new data for
    // it.
    if (!isPlayable() || (positionMs == 0 && !hasDelivered() && !m_timelineMoved))
        return QM2_OK;

    // Time 0 is the start of what the client has just asked the camera for.
    const std::uint32_t requestedMs = positionMs;
    const QM2Result result = requestedMs == 0 ? beginRemoteSeek() : IBaseSource::doSeekVideo(positionMs);
    if (result == QM2_ERR_ASYNC_PROC) {
        m_timelineMoved = false;
        _pushcommand({.id = SourceCommand::Seek, .url = m_url, .position = requestedMs}, true);
        if (parser())
            parser()->setEventDuration(m_eventDurationMs);
    }
    m_log.info("%s::SeekVideoFrame, Out, 0x%08x, _dwPlayStatus:%d\r\n", className(), result, _dwPlayStatus);
    return result;
}

bool TransportSource::takesVideoSpan(QM2FrameInfo& frame) {
    // With neither sound nor a buffer, a picture has time 0 and its time in its span. Only on the way out, since the
    // buffer is measured by the times.
    if (hasAudio() || !m_levels._bReadFrameImmediately)
        return false;
    frame.dwTimeSpan = std::exchange(frame.dwTimeStart, 0);
    return true;
}

// ---- Running dry ----

bool TransportSource::watchesForDrought() const {
    return m_live && !m_latency.needsBuffer() &&
           (_dwPlayStatus == QM2_SOURCESTATUS_PLAYING || _dwPlayStatus == QM2_SOURCESTATUS_BUFFERING);
}

std::optional<std::uint32_t> TransportSource::framesToWatch() const {
    const auto frames = buffered(false);
    if (m_freeRunning && frames.hasAudio && frames.hasVideo)
        return std::nullopt;
    return frames.audio + frames.video;
}

bool TransportSource::IsNeedBuffer() {
    if (const auto frames = watchesForDrought() ? framesToWatch() : std::nullopt;
        frames && *frames <= m_dryLevels.needBuffer) {
        const std::uint32_t now = PlatGetTickCount();
        m_dryStart = m_dryStart.value_or(now);
        if (now - *m_dryStart > kDryPatienceMs && !std::exchange(m_bufferingStartSent, true)) {
            m_log.info("%s::IsNeedBuffer, send msg bufferstart \r\n", className());
            sendMessage(QM2_MESSAGE_KIND_INFO, QM2_MESSAGE_BUFFERING_START);
        }
    }
    return IBaseSource::IsNeedBuffer();
}

bool TransportSource::IsNeedPlay() {
    if (m_live && m_countsStalls)
        m_latency.adaptBuffer(PlatGetTickCount(), m_parser ? m_parser->gopSpanMs() : 0);

    const bool enough = IBaseSource::IsNeedPlay();
    if (m_live && (m_latency.needsBuffer() ? enough : !m_freeRunning))
        catchUp();

    const bool flowsAgain = watchesForDrought() && framesToWatch().value_or(0) > m_dryLevels.needPlay;
    if (flowsAgain || enough) {
        m_dryStart.reset();
        if (std::exchange(m_bufferingStartSent, false)) {
            m_log.info("%s::IsNeedPlay, send msg bufferend \r\n", className());
            sendMessage(QM2_MESSAGE_KIND_INFO, QM2_MESSAGE_BUFFERING_END);
        }
    }
    return flowsAgain || enough;
}

void TransportSource::catchUp() {
    if (_dwPlayStatus == QM2_SOURCESTATUS_PLAYING)
        m_latency.adaptSpeed(PlatGetTickCount(), spanOf(m_frames.audio), spanOf(m_frames.video));
}

} // namespace intake
