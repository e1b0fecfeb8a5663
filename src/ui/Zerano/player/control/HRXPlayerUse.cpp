#include "HRXPlayerUse.h"

#include "base/Locked.h"

#include "src/net/forms/MediaControl.h"
#include "src/ui/Zerano/player/messages/Json.h"
#include "src/ui/Zerano/player/session/HRPlayerSdkConfig.h"
#include "src/ui/Zerano/player/session/HRSessionRegistry.h"

#include <utility>

using TRB::EuChannelMode;

namespace {

/// A GB28181 download asks for more than it needs; the converter stops at the real end.
constexpr std::int64_t kGbDownloadMarginMs = 3'600'000;

HRSessionRegistry& registry() {
    return HRSessionRegistry::Instance();
}

std::string playParams(int hdSd, std::int64_t start, std::int64_t end) {
    return zr::json::write({{"hd_sd", hdSd}, {"start_time", start}, {"end_time", end}});
}

} // namespace

HRXPlayerUse::HRXPlayerUse(QM2Window window, const ZR_DEVICE_INFO& device, int playerIndex,
                           const PlayerSettings& settings)
    : m_deviceInfo(device), m_regionList(UsesCloudRegions(device) ? requestCloudRegions(device) : CloudRegions{}),
      m_channelChooser(device, settings.relayOnly), m_controller(playerIndex, window, *this, settings) {}

void HRXPlayerUse::shutDown() {
    std::call_once(m_shutDown, [this] {
        if (const auto device = sessionIfConnected())
            device->talk().uninitAudioBuffer();
        m_controller.shutDown();
        registry().DisconnectSession(HRSessionRegistry::MakeSessionKey(m_deviceInfo));
    });
}

std::shared_ptr<HRFlowRelaySession> HRXPlayerUse::session() const {
    return registry().GetSession(m_deviceInfo);
}

std::shared_ptr<HRFlowRelaySession> HRXPlayerUse::sessionIfConnected() const {
    return registry().FindSession(HRSessionRegistry::MakeSessionKey(m_deviceInfo));
}

TalkMode HRXPlayerUse::getTalkMode() const {
    return !m_deviceInfo.isSupportFullRelay || m_deviceInfo.fromAp ? TalkMode::Unconfirmed : TalkMode::Confirmed;
}

std::string HRXPlayerUse::getClientId() const {
    return makeClientId(m_deviceInfo.uniqueId);
}

std::string HRXPlayerUse::getCertificatePath() const {
    return GetCertificatePath();
}

std::string HRXPlayerUse::getCloudIniPath() const {
    return GetCloudIniPath();
}

int HRXPlayerUse::getLogLevel() const {
    return HRPlayerSdkConfig::Instance().values().playerLogLevel;
}

// The device's stream

void HRXPlayerUse::setTimeRange(const PlayWindow& window) {
    const std::lock_guard lock(m_mutex);
    m_window = window;
}

void HRXPlayerUse::setPlayWindow(std::int64_t start, std::int64_t end) {
    setTimeRange({.hdSd = 1, .windowKind = playWindow().windowKind, .startTime = start, .endTime = end});
}

HRXPlayerUse::PlayWindow HRXPlayerUse::playWindow() const {
    return zr::copyLocked(m_mutex, m_window);
}

StreamKind HRXPlayerUse::getStreamKind() const {
    const bool mayGoDirect = m_controller.playMode() == PlayMode::Live
                                 ? m_channelChooser.channel() != EuChannelMode::Relay
                                 : !m_deviceInfo.isGbDevice;
    return mayGoDirect && m_deviceInfo.supportNewP2P ? StreamKind::Rtp : StreamKind::Tcp;
}

void HRXPlayerUse::startStreaming(std::int64_t start, std::int64_t end) {
    const HRStartPlayInfo request = streamRequest(start, end);
    const auto device = session();
    if (m_deviceInfo.fromAp)
        device->updateApModeParam(m_deviceInfo.apIP, m_deviceInfo.port);
    device->startStreaming(request);
}

HRStartPlayInfo HRXPlayerUse::streamRequest(std::int64_t start, std::int64_t end) const {
    const PlayWindow window = playWindow();
    if (window.startTime > 0)
        return relayedRecordingRequest(window);

    const bool gbFromCloud = m_deviceInfo.isGbDevice && m_deviceInfo.viewTimeLine != VIEW_TIMELINE_SDCARD;
    if (m_controller.playMode() == PlayMode::Live || gbFromCloud)
        return {.channelMode = m_channelChooser.channel()};
    return {
        .channelMode = EuChannelMode::P2PDynamic, .cameraTime = start, .params = playParams(window.hdSd, start, end)};
}

/// The service has to call a GB28181 camera before the relay has anything to send.
HRStartPlayInfo HRXPlayerUse::relayedRecordingRequest(const PlayWindow& window) const {
    registry().GetWebSocketSession()->sendStartPlayMessage(m_deviceInfo.deviceId);
    return {.channelMode = m_channelChooser.channel(),
            .params = playParams(window.hdSd, window.startTime, window.endTime)};
}

void HRXPlayerUse::stopStreaming() {
    if (const auto device = sessionIfConnected())
        device->stopStreaming();
}

bool HRXPlayerUse::setStreamRunning(bool running) {
    registry().GetWebSocketSession();
    zr::IPC_MEDIA_CONTROL_FORM form{
        .client_mac = getClientId(), .device_id = m_deviceInfo.deviceId, .type = running ? "resume" : "pause"};
    zr::IPC_MEDIA_CONTROL_REPLY reply;
    return zr::IpcMediaControl(form, reply) == zr::kStatusOk;
}

std::int64_t HRXPlayerUse::getCameraTime() const {
    const auto device = sessionIfConnected();
    return device ? device->getIpcamTime() : 0;
}

std::string HRXPlayerUse::getTcpLiveUrl() {
    return BuildTcpLiveUrl(session()->handle());
}

std::string HRXPlayerUse::getRtpLiveUrl() {
    return BuildRtpLiveUrl(session()->handle());
}

void HRXPlayerUse::releaseAudioOutput() {
    if (const auto device = sessionIfConnected())
        device->talk().forgetOutput();
}

// Cloud recordings and downloads

std::deque<RecordSection> HRXPlayerUse::getRecordSections(std::int64_t start, std::int64_t end) const {
    return sectionsInWindow(m_regionList, start, end);
}

std::string HRXPlayerUse::getSectionPlayUrl(const std::string& host) const {
    return BuildSectionDownloadUrl(m_deviceInfo, host);
}

std::string HRXPlayerUse::getPlaybackUrl(std::int64_t start, std::int64_t /*end*/) {
    if (UsesCloudRegions(m_deviceInfo)) {
        const RecordSection* region = regionAround(m_regionList, start);
        return region ? getSectionPlayUrl(region->url) : "";
    }
    // The same kind of stream as the tile's, over a connection of its own.
    const std::string url = m_controller.getPlayUrl();
    if (url.starts_with(kTcpLiveScheme))
        return BuildTcpLiveUrl(downloadSession()->handle());
    if (url.starts_with(kRtpLiveScheme))
        return BuildRtpLiveUrl(downloadSession()->handle());
    return url;
}

void HRXPlayerUse::startPlayback(std::int64_t start, std::int64_t end) {
    HRStartPlayInfo request{.channelMode = EuChannelMode::P2PDynamic, .cameraTime = start};
    if (m_deviceInfo.isGbDevice) {
        request = relayedRecordingRequest(
            {.hdSd = playWindow().hdSd, .startTime = start, .endTime = end + kGbDownloadMarginMs});
    }
    downloadSession()->startStreaming(request);
}

void HRXPlayerUse::stopDownload(bool ownSession) {
    if (!ownSession)
        return stopStreaming();
    std::unique_lock lock(m_mutex);
    const auto download = std::exchange(m_downloadSession, nullptr);
    lock.unlock();
    registry().ReleaseDownloadSession(download);
}

std::shared_ptr<HRDownloadSession> HRXPlayerUse::downloadSession() {
    const std::lock_guard lock(m_mutex);
    // Another tile's download may have taken the place of ours.
    if (!m_downloadSession || m_downloadSession->handle() == TRB::kNoHandle) {
        m_downloadSession = registry().GetDownloadSession(m_deviceInfo);
    }
    return m_downloadSession;
}
