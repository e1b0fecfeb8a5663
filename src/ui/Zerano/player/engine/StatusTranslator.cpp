#include "StatusTranslator.h"

#include "engine/platform/PlatLog.h"
#include "engine/platform/PlatTime.h"

#include <fmt/core.h>

#include <map>
#include <utility>

namespace {

constexpr int kMessageCollectData = 90;

int clipDuration(IQM2Player* player) {
    QM2ClipInfo clip;
    if (player)
        player->GetClipInfo({}, clip);
    return static_cast<int>(clip.dwDuration);
}

std::string describeStop(const QM2PlayerCallbackData& engine) {
    if (engine.resStatus != QM2_OK)
        return fmt::format("ENGINE_STATUS_STOP error: {}", engine.resStatus);
    const char* cause = engine.dwParam1 == 1 ? "MEDIA_ERROR_SOURCE_COMPLETED" : "stopped by user";
    return fmt::format("ENGINE_STATUS_STOP {}: {}", cause, engine.dwParam1);
}

/// Empty for a status that is not worth a line.
std::string describe(const QM2PlayerCallbackData& engine, const PlayerStatusInfo& info) {
    static const std::map<int, const char*> kNames = {
        {kPlayerStatusReady, "READY"},
        {kPlayerStatusPlaying, "PLAY"},
        {kPlayerStatusPaused, "PAUSE"},
        {kPlayerStatusBuffering, "BUFFERING"},
        {kPlayerStatusStopping, "STOPPING"},
        {kPlayerStatusRenderingStart, "RENDERING_START"},
        {kPlayerStatusEdgeReached, "EDGE_REACHED"},
    };
    if (const auto name = kNames.find(info.status); name != kNames.end()) {
        return fmt::format("ENGINE_STATUS_{} lParam: {}", name->second, info.value);
    }
    if (engine.dwStatus == QM2_STATE_PLAYER_MESSAGE) {
        return fmt::format("QM2_STATE_PLAYER_MESSAGE wParam: {}, lParam: {}", info.status, info.value);
    }
    return info.status == kPlayerStatusStopped ? describeStop(engine) : "";
}

} // namespace

void StatusTranslator::setStatusCallback(StatusCallback callback) {
    const std::lock_guard lock(m_mutex);
    m_onStatus = std::move(callback);
}

void StatusTranslator::setDataCollectionCallback(DataCollectionCallback callback) {
    const std::lock_guard lock(m_mutex);
    m_onReport = std::move(callback);
}

void StatusTranslator::noteSetting(const QM2Setting& setting) {
    const std::lock_guard lock(m_mutex);
    setting.take(QM2_CFG_COMMON_DATA_COLLECTION, m_collecting);
    setting.take(QM2_CFG_SPLITTER_LIVE_DYNAMIC_BUFFER, m_liveDynamicBuffer);
}

void StatusTranslator::noteOpen() {
    const std::lock_guard lock(m_mutex);
    m_reports.opened(PlatGetTickCount());
    m_lastStatus = kPlayerStatusNone;
}

void StatusTranslator::PlaybackCB(const QM2PlayerCallbackData& engine, IQM2Player* player) {
    PlayerStatusInfo info = mapEngineStatus(engine);
    if (info.status == kPlayerStatusReady)
        info.value = clipDuration(player);

    std::unique_lock lock(m_mutex);
    // The engine repeats this status for as long as it plays.
    if (info.status == kPlayerStatusPlaying && m_lastStatus == kPlayerStatusPlaying)
        return;
    log(engine, info);
    m_reports.observe(engine, PlatGetTickCount());
    if (m_collecting)
        m_reports.trackBuffering(engine, PlatGetTickCount());
    const auto text = m_collecting ? report(info, player) : std::nullopt;
    m_lastStatus = info.status;
    const auto onReport = m_onReport;
    const auto onStatus = m_onStatus;
    lock.unlock();

    if (text)
        PlatLogPrint("strData:%s", text->c_str());
    if (text && onReport)
        onReport(*text);
    if (onStatus)
        onStatus(info);
}

bool StatusTranslator::hasStopped() const {
    const std::lock_guard lock(m_mutex);
    return m_lastStatus == kPlayerStatusStopped;
}

std::optional<int> StatusTranslator::firstVideoTime() const {
    const std::lock_guard lock(m_mutex);
    return m_collecting ? std::optional(m_reports.firstVideoTime()) : std::nullopt;
}

void StatusTranslator::log(const QM2PlayerCallbackData& engine, const PlayerStatusInfo& info) {
    if (info.status == kPlayerStatusBuffering) {
        // One line for the beginning of a buffering period and one for its end.
        const bool begins = info.value == kBufferingBegins && !m_bufferingLogged;
        if (!begins && info.value != kBufferingEnds)
            return;
        m_bufferingLogged = begins;
    }
    const std::string text = describe(engine, info);
    if (!text.empty())
        PlatLogPrint("CRKMFPlayer CStrovia(%p)::PlaybackCB %s.", this, text.c_str());
}

std::optional<std::string> StatusTranslator::report(const PlayerStatusInfo& info, IQM2Player* player) const {
    const auto figures = [player](const QM2Query& query) { player->GetConfig(query); };
    switch (info.status) {
    case kPlayerStatusRenderingStart: return player ? m_reports.preparedReport(figures) : "";
    case kPlayerStatusStopped: {
        if (!player || m_lastStatus == kPlayerStatusStopped)
            return "";
        PlatLogPrint("CStrovia::CollectionDataInfoStop in ");
        std::string text = m_reports.stopReport(figures, m_liveDynamicBuffer);
        PlatLogPrint("CStrovia::CollectionDataInfoStop out m_szStoppedJason:%s", text.c_str());
        return text;
    }
    case kPlayerStatusMessage: return info.value == kMessageCollectData ? std::optional<std::string>("") : std::nullopt;
    default: return std::nullopt;
    }
}
