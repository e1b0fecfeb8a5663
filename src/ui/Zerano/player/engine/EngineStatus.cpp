#include "EngineStatus.h"

#include "engine/include/QM2Config.h"

#include <map>

namespace {

constexpr int kStopReasonBase = 100000;
constexpr int kStopUndecodable = 100300;
constexpr QM2Result kFirstHttpError = 400;
constexpr QM2Result kLastHttpError = 699;
constexpr std::uint32_t kEngineStatusStopping = 8;
constexpr std::uint32_t kMessageKindTransport = 0x104;

/// Codes without a name are those of sources that this engine does not include.
const std::map<QM2Result, int> kStopReasons = {
    {QM2_ERR_UNKNOWN_PROTOCOL, 100001},
    {QM2_ERR_HTTP_NETWORK, 100002},
    {QM2_ERR_FILESTREAM_OPEN, 100003},
    {QM2_ERR_FILESTREAM_SEEK, 100004},
    {0x201, kStopStreamFailed},
    {QM2_ERR_STREAMING_N_TIMEOUT, kStopStreamFailed},
    {QM2_ERR_NOTSUPPORT_FILE, 100006},
    {0x4016, 100007},
    {0x4017, 100007},
    {0x16, 100008},
    {QM2_ERR_INVALID_PARAM, 100009},
    {QM2_ERR_UNSUPPORTED, 100010},
    {QM2_ERR_FLOWRELAY_ERROR, 100011},
    {QM2_ERR_TIMELINE_AUDIOVIDEO_CONFIG, 100012},
    {QM2_ERR_IPCAMERA_DATA_FORMAT, 100013},
    {0x35, 100014},
    {0x36, 100014},
    {QM2_ERR_DISPLAY_INIT, 100015},
    {QM2_ERR_NOT_INIT, 100016},
    {QM2_ERR_SOURCE_REFUSED, 100016},
    {0x302, 100017},
    {0x1F, 100019},
    {QM2_ERR_MEDIACODEC_FAILED, kStopUndecodable},
};

PlayerStatusInfo mapStop(const QM2PlayerCallbackData& engine) {
    if (engine.resStatus != QM2_OK)
        return {kPlayerStatusStopped, mapEngineError(engine.resStatus)};
    return {kPlayerStatusStopped, engine.dwParam1 == 1 ? kStopSourceCompleted : 0};
}

PlayerStatusInfo mapMessage(std::uint32_t kind, QM2Result code) {
    const auto value = static_cast<int>(code);
    if (kind == QM2_CFG_SPLITTER_FOCAL_ZOOM)
        return {kPlayerStatusFocalZoom, value};
    if (kind == QM2_CFG_SPLITTER_VIDEO_DISPLAY_TYPE)
        return {kPlayerStatusDisplayType, value};
    if (code >= QM2_MESSAGE_BAD_VIDEO_NO_AUDIO && code <= QM2_MESSAGE_NOTHING_DECODABLE) {
        return {kPlayerStatusStopped, kStopUndecodable};
    }
    if (kind == QM2_CFG_DISPLAY_CRUISE_STATE_CHANGED)
        return {kPlayerStatusCruiseState, value};
    if (kind == QM2_CFG_DISPLAY_EDGE_REACHED)
        return {kPlayerStatusEdgeReached, value};
    const bool transportFailed = kind == kMessageKindTransport && code == QM2_ERR_FLOWRELAY_ERROR;
    return {kPlayerStatusMessage, transportFailed ? mapEngineError(code) : value};
}

} // namespace

int mapEngineError(QM2Result error) {
    if (const auto known = kStopReasons.find(error); known != kStopReasons.end())
        return known->second;
    const auto code = static_cast<int>(error);
    return error >= kFirstHttpError && error <= kLastHttpError ? kStopReasonBase + code : code;
}

PlayerStatusInfo mapEngineStatus(const QM2PlayerCallbackData& engine) {
    const auto code = static_cast<int>(engine.resStatus);
    const auto param = static_cast<int>(engine.dwParam1);
    switch (engine.dwStatus) {
    case QM2_STATE_PLAYER_NONE: return {kPlayerStatusNone, code};
    case QM2_STATE_PLAYER_OPENING: return {kPlayerStatusOpening};
    case QM2_STATE_PLAYER_OPENED: return {kPlayerStatusReady};
    case QM2_STATE_PLAYER_PLAYING: return {kPlayerStatusPlaying, param};
    case QM2_STATE_PLAYER_PAUSE: return {kPlayerStatusPaused, param};
    case QM2_STATE_PLAYER_BUFFERING: return {kPlayerStatusBuffering, param};
    case kEngineStatusStopping: return {kPlayerStatusStopping};
    case QM2_STATE_PLAYER_STOPPED: return mapStop(engine);
    case QM2_STATE_PLAYER_VIDEO_RENDERING:
        return {kPlayerStatusRenderingStart, code, static_cast<int>(engine.dwWidth), static_cast<int>(engine.dwHeight)};
    case QM2_STATE_PLAYER_MESSAGE: return mapMessage(engine.dwParam2, engine.resStatus);
    default: return {};
    }
}
