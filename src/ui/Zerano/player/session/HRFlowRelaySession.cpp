#include "HRFlowRelaySession.h"

#include "flowrelay/include/FlowRelay.h"
#include "src/ui/Zerano/player/PlayerLog.h"
#include "src/ui/Zerano/player/messages/AppMessage.h"

#include <algorithm>

using namespace TRB;

namespace {

constexpr int kQueryTimeoutMs = 10000;
constexpr std::chrono::seconds kCommandWait{30};
constexpr std::int64_t kTimelinePageSize = 500;
constexpr int kAnyChannel = -1;

} // namespace

HRFlowRelaySession::HRFlowRelaySession(const HRSessionParam& param) {
    connectFlowRelay(param);
}

void HRFlowRelaySession::connectFlowRelay(const HRSessionParam& param) {
    const TsConnectParam block = buildConnectParam(param, param.apMode ? "_lan" : "");
    m_deviceName = block.deviceid;
    if (m_link.open(block, param.apMode ? kTsAccessPointStream : kTsCloudStream)) {
        kLog.info("connectFlowRelay : true");
    } else {
        kLog.error("connectFlowRelay : false");
    }
}

void HRFlowRelaySession::disConnect() {
    m_talk.uninitAudioBuffer();
    const std::lock_guard gate(m_thumbnailGate);
    if (!m_link.isOpen())
        return;
    kLog.info("##$$ device id:{},KX_player_ts_destroy start", m_deviceName);
    m_link.close();
    kLog.info("##$$ device id:{},KX_player_ts_destroy end", m_deviceName);
}

bool HRFlowRelaySession::isIdle() const {
    return !m_bStreaming && std::unique_lock(m_thumbnailGate, std::try_to_lock).owns_lock();
}

void HRFlowRelaySession::startStreaming(const HRStartPlayInfo& info) {
    if (!m_link.isOpen())
        return;
    kLog.info("HRFlowRelaySession startStreaming");
    kLog.info("startStreaming,KX_player_start_playback start");
    m_link.startStream(info);
    kLog.info("startStreaming,KX_player_start_playback end");
    m_bStreaming = true;
}

void HRFlowRelaySession::stopStreaming() {
    if (!m_link.isOpen())
        return;
    kLog.info("stopStreaming,KX_player_start_playback start");
    m_link.stopStream();
    kLog.info("stopStreaming,KX_player_start_playback end");
    m_bStreaming = false;
}

std::int64_t HRFlowRelaySession::getIpcamTime() const {
    return std::max<std::int64_t>(KX_player_get_ipcamtime(handle()), 0);
}

int HRFlowRelaySession::updateApModeParam(const std::string& address, int port) const {
    const _APModeUpdateParam update{.address = address, .port = port};
    return KX_player_update_apmode_param(handle(), &update);
}

int HRFlowRelaySession::preSetupP2PChannel() const {
    return m_link.isOpen() ? KX_player_pre_setup_p2p_channel(handle(), nullptr) : 0;
}

bool HRFlowRelaySession::getSdCardInfo(SDCardInfo_t& info) const {
    if (!m_link.isOpen())
        return false;
    kLog.info("Start KX_player_query_sdcard_info");
    const int result = KX_player_query_sdcard_info(handle(), &info, nullptr);
    kLog.info("End KX_player_query_sdcard_info,result:{}", result);
    return result == kStreamOk;
}

int HRFlowRelaySession::getSdCardSectionList(std::int64_t start, std::int64_t end,
                                             _TCP_OUTTIMELINEPARAM& timeline) const {
    int result = kStreamFailed;
    if (m_link.isOpen()) {
        kLog.info("Start KX_player_get_timeline_section_list");
        const _TCP_INTIMELINEPARAM query{.startTime = start, .endTime = end, .pageSize = kTimelinePageSize};
        result = KX_player_get_timeline_section_list(handle(), &query, &timeline, "", kQueryTimeoutMs);
        kLog.info("End KX_player_get_timeline_section_list,result:{}", result);
    }
    kLog.info("getSdCardSectionList : {}", result);
    return result;
}

bool HRFlowRelaySession::getThumbnail(std::vector<std::uint8_t>& image) {
    const std::shared_lock gate(m_thumbnailGate);
    if (!m_link.isOpen())
        return false;

    kLog.info("Start KX_player_ts_get_thumbnail");
    unsigned char* data = nullptr;
    int length = 0;
    const int result = KX_player_ts_get_thumbnail(handle(), &data, &length, {}, nullptr, nullptr, kQueryTimeoutMs);
    kLog.info("End KX_player_ts_get_thumbnail,result:{}", result);
    if (result != kStreamOk)
        return false;

    image.assign(data, data + length);
    KX_player_ts_release_thumbnail(kNoHandle, &data);
    return true;
}

int HRFlowRelaySession::releaseThumbnailBuffer(std::vector<std::uint8_t>& image) const {
    const int result = m_link.isOpen() ? kStreamOk : kStreamFailed;
    if (result == kStreamOk)
        std::vector<std::uint8_t>().swap(image);
    kLog.info("releaseThumbnailBuffer : {}", result);
    return result;
}

bool HRFlowRelaySession::sendPtzMessage(const std::string& deviceId, int action, int direction) const {
    return sendXmppMessage(deviceId, zr::BuildCameraControlMessage(action, direction));
}

bool HRFlowRelaySession::sendHdVideoSetting(const std::string& deviceId, bool hd) const {
    return sendXmppMessage(deviceId, zr::BuildCameraSettingMessage(zr::kRequestSet, zr::kSubRequestHdVideo, hd));
}

bool HRFlowRelaySession::sendXmppMessage(const std::string& deviceId, const std::string& message) const {
    if (!m_link.isOpen())
        return false;
    const int result = m_link.sendToCamera(deviceId, message, kCommandWait, kAnyChannel, MessageRoute::SameAsStream);
    kLog.info("FlowRelaySendXmppMessage : {}", result);
    return result == kStreamOk;
}
