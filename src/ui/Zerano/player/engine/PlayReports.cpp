#include "PlayReports.h"

#include "engine/include/QM2Config.h"
#include "engine/platform/PlatLog.h"

#include <fmt/core.h>

namespace {

constexpr const char* kPlayerVersion = "3.5.110.1.0.0.10";
constexpr std::uint32_t kMessageBufferingBegins = 0x800C;
constexpr std::uint32_t kMessageBufferingEnds = 0x800D;

template <typename Value>
Value read(const PlayReports::Figures& figures, QM2Key<Value> key) {
    Value value{};
    figures({key, value});
    return value;
}

float thousandths(std::uint32_t value) {
    return static_cast<float>(value) / 1000;
}

std::string reportHead(const char* action, const PlayReports::Figures& figures) {
    const auto session = static_cast<std::int64_t>(read(figures, QM2_CFG_COMMON_DATA_COLLECT_SESSION_ID));
    return fmt::format(R"({{"action":"{}","sessionid":"{}",)", action, session);
}

std::string collectorVersion(const PlayReports::Figures& figures) {
    const std::string version = read(figures, QM2_CFG_COMMON_DATA_COLLECT_VERSION);
    return version.empty() ? "" : fmt::format(R"("dcversion":"{}",)", version);
}

} // namespace

void PlayReports::opened(std::uint32_t tick) {
    if (!m_openTick)
        m_openTick = tick;
}

void PlayReports::observe(const QM2PlayerCallbackData& engine, std::uint32_t tick) {
    if (engine.dwStatus == QM2_STATE_PLAYER_STOPPED && m_firstStopError == 0) {
        m_firstStopError = mapEngineError(engine.resStatus);
    }
    if (engine.dwStatus == QM2_STATE_PLAYER_VIDEO_RENDERING && m_firstVideoTime < 0 && m_openTick) {
        m_firstVideoTime = static_cast<int>(tick - *m_openTick);
    }
}

void PlayReports::trackBuffering(const QM2PlayerCallbackData& engine, std::uint32_t tick) {
    if (engine.dwStatus == QM2_STATE_PLAYER_BUFFERING) {
        if (engine.dwParam1 == kBufferingBegins && !m_bufferingSince)
            beginBuffering(tick);
        if (engine.dwParam1 == kBufferingEnds)
            endBuffering(tick, false);
    } else if (engine.dwStatus == QM2_STATE_PLAYER_MESSAGE && engine.dwParam2 == QM2_MESSAGE_KIND_INFO) {
        if (engine.dwParam1 == kMessageBufferingBegins)
            beginBuffering(tick);
        if (engine.dwParam1 == kMessageBufferingEnds)
            endBuffering(tick, true);
    }
}

void PlayReports::beginBuffering(std::uint32_t tick) {
    ++m_bufferingCount;
    m_bufferingSince = tick;
}

void PlayReports::endBuffering(std::uint32_t tick, bool byMessage) {
    if (!m_bufferingSince)
        return;
    const std::uint32_t period = tick - *m_bufferingSince;
    m_bufferingTime += period;
    m_bufferingSince.reset();
    if (byMessage)
        PlatLogPrint("QM2_STATE_PLAYER_MESSAGE dwBufferingTimeLen: %d, m_dwBufferingTimeLen: %u", 0, m_bufferingTime);
    else
        PlatLogPrint("ENGINE_STATUS_BUFFERING dwBufferingTimeLen: %u, m_dwBufferingTimeLen: %u", period,
                     m_bufferingTime);
}

std::string PlayReports::preparedReport(const Figures& figures) const {
    return reportHead("playerprepared", figures) + fmt::format(R"("version":"{}",)", kPlayerVersion) +
           collectorVersion(figures) +
           fmt::format(R"("iocon":{},"opencost":{},"codecmod":{:d},"openglmod":{:d},"firstvid":{},)"
                       R"("videores":{},"videotyp":{},"audiotyp":{}}})",
                       read(figures, QM2_CFG_COMMON_DATA_COLLECT_IO_CONNECT),
                       read(figures, QM2_CFG_COMMON_DATA_COLLECT_SOURCE_OPENED_COST),
                       read(figures, QM2_CFG_COMMON_DATA_COLLECT_HW_CODEC),
                       read(figures, QM2_CFG_COMMON_DATA_COLLECT_OPENGL), m_firstVideoTime,
                       read(figures, QM2_CFG_COMMON_DATA_COLLECT_RESOLUTION),
                       read(figures, QM2_CFG_COMMON_DATA_COLLECT_VIDEO_TYPE),
                       read(figures, QM2_CFG_COMMON_DATA_COLLECT_AUDIO_TYPE));
}

std::string PlayReports::stopReport(const Figures& figures, bool liveDynamicBuffer) const {
    const std::uint32_t duration = read(figures, QM2_CFG_COMMON_DATA_COLLECT_PLAY_DURATION);
    const float bufferingShare = duration == 0 ? 0 : static_cast<float>(m_bufferingTime) / static_cast<float>(duration);
    return reportHead("playerstop", figures) + collectorVersion(figures) +
           fmt::format(R"("iotyp":{},"videodec":{:.3f},"livedelay":{},"fetype":{},"duration":{:.3f},"fps":{:.3f},)"
                       R"("livedynbuf":{:d},"bufcnt":{},"buftimelen":{:.3f},"bufrate":{:.2f},"stoperror":{}}})",
                       read(figures, QM2_CFG_COMMON_DATA_COLLECT_IO_TYPE),
                       thousandths(read(figures, QM2_CFG_COMMON_DATA_COLLECT_DECODE_PERFORMANCE)),
                       read(figures, QM2_CFG_COMMON_DATA_COLLECT_LIVE_DELAY),
                       read(figures, QM2_CFG_COMMON_DATA_COLLECT_FISHEYE_TYPE), thousandths(duration),
                       thousandths(read(figures, QM2_CFG_COMMON_DATA_COLLECT_FPS)), liveDynamicBuffer, m_bufferingCount,
                       thousandths(m_bufferingTime), bufferingShare, m_firstStopError);
}
