// ZrCore's life cycle, and what decides which device plays where. The controls of a tile that
// plays are in ZrCoreControls.cpp.

#include "ZrCore.h"

#include "src/net/CRestApi.h"
#include "src/proto/api/SmbApi.pb.h"
#include "src/ui/Zerano/core/lan/LanLink.h"
#include "src/ui/Zerano/core/play/CoreParts.h"
#include "src/ui/Zerano/core/support/MetaTypes.h"
#include "src/ui/Zerano/core/support/ZrNetworkManager.h"
#include "src/ui/Zerano/devices/CameraInfo.h"
#include "src/ui/Zerano/models/CoreLog.h"
#include "src/ui/Zerano/player/PlayerSdk.h"

#include <algorithm>

ZrCore::ZrCore() {
    zr::registerCoreMetaTypes();
}

ZrCore::~ZrCore() = default;

ZrCore* ZrCore::Instance() {
    static ZrCore core;
    return &core;
}

// Builds m_parts, which nearly every other method dereferences without a check, so this has to run
// first.
void ZrCore::Initialize() {
    kLog.info("Initialize");
    ZrNetworkManager::InitializeObject();
    m_parts = std::make_unique<Parts>(*this);
}

// The order matters: the parts shut down before the player set-up goes, and the network manager,
// which was created first, goes last, after the configuration requests have run out. m_parts is
// not reset, so the tiles can still be reached afterwards.
void ZrCore::UnIntialize() {
    kLog.info("UnInitialize");
    m_parts->shutDown();
    zr::UnInitializePlayerSDK();
    m_parts->stage.finishDeciding(); // The last notices.
    m_configRequests.waitUntilIdle();
    ZrNetworkManager::UnInitializeObject();
}

void ZrCore::RequestLogout() {
    kLog.info("RequestLogout");
    m_parts->tour.pause();
    // Raised at the call and lowered in the step below, so it covers the time until the tiles are
    // detached. As a counter it also bears overlapping calls: two raise it to 2, and it is back at
    // 0 only after both steps have run.
    ++m_parts->stage.leaving;
    m_parts->stage.decide("RequestLogout", [this] {
        m_parts->playback.abandonLoads();
        m_parts->tour.forget();
        m_parts->stage.detachEverything(true);
        emit signalVideoInfoChange();
        emit signalHasDevicePlay(false);
        // Before the signal, whose receivers may sign in again at once.
        zr::UnInitializePlayerSDK();
        --m_parts->stage.leaving;
        emit signalLogout();
    });
}

void ZrCore::AttachDeviceAsync(const QString& deviceId, bool fromLanList) {
    kLog.info("AttachDeviceAsync,deviceId:{},fromLanList:{}", deviceId, fromLanList);
    // Playback is left on the calling thread, before the step is handed over. The result is copied
    // into the step, because the grid needs to know where the call came from and the mode has
    // changed by then.
    const bool fromPlayback = m_parts->modes.leavePlayback(false);
    m_parts->stage.decide("AttachDeviceAsync",
                          [=, this] { m_parts->grid.attach(deviceId, fromPlayback, fromLanList); });
}

void ZrCore::AttachDeviceList(const std::vector<QString>& deviceIds) {
    kLog.info("AttachDeviceList");
    const bool fromPlayback = m_parts->modes.leavePlayback(false);
    m_parts->stage.decide("AttachDeviceList", [=, this] { m_parts->grid.attachList(deviceIds, fromPlayback); });
}

void ZrCore::AttachDeviceToPlayBack(const QString& deviceId) {
    kLog.info("AttachDeviceToPlayBack deviceId:{}", deviceId);
    m_parts->modes.playBack(deviceId);
}

void ZrCore::AttachEventListDevice(const QString& deviceId, ZrInt64 startTime, ZrInt64 endTime) {
    kLog.info("AttachEventListDevice deviceId:{},startTime:{},endTime:{}", deviceId, startTime, endTime);
    m_parts->stage.eventList.SetPlayStatus(PLAY_STATUS_LOADING);
    m_parts->stage.eventList.PlayClip(deviceId, Stage::kSecondViewSuffix, startTime, endTime);
}

void ZrCore::AttachRealPlayDevice(int index, const QString& deviceId) {
    // Worded as the support notes know it, though it attaches a live view.
    kLog.info("AttachEventListDevice playType:{},deviceId:{}", index, deviceId);
    if (VideoManagerPlus* tile = m_parts->stage.web(index)) {
        tile->SetPlayStatus(PLAY_STATUS_LOADING);
        tile->SetFromLanList(false);
        tile->AttachDevice(deviceId, true, false, Stage::kSecondViewSuffix);
    }
}

// Returns the number of the check at once, starting with 1, while the camera is asked on another
// thread. The arguments are captured by value because the caller's strings may be gone by then.
quint64 ZrCore::CheckAndAttachLanDevice(const QString& ip, const QString& userName, const QString& password,
                                        const QString& deviceId) {
    kLog.info("CheckAndAttachLanDevice,ip:{},userName:{},password:***,deviceId:{}", ip, userName, deviceId);
    const quint64 check = ++m_lanChecks;
    m_parts->errands.post([=, this] {
        const LanLink::Verdict verdict = LanLink().checkCachedCamera(deviceId.toStdString(), ip.toStdString(),
                                                                     userName.toStdString(), password.toStdString());
        if (verdict.accepted()) {
            // Stored before the attach is queued, so the key is in place when the attach runs.
            zr::UpdateCameraLanDesKey(deviceId.toStdString(), verdict.key3);
            // Goes back to this object's thread, since attaching is meant for the GUI thread.
            // Whether a tour runs is therefore asked when the call arrives, not when the check
            // began, and the signals below may go out before the attach has started.
            QMetaObject::invokeMethod(this, [this, deviceId] {
                IsDevicePolling() ? StopPollAndAttachDeviceAsync(deviceId, true) : AttachDeviceAsync(deviceId, true);
            });
            emit signalAppendLanVerify(deviceId, userName, password, QString::fromStdString(verdict.key3));
        }
        // Emitted for accepted and refused checks alike, so a caller waiting for its number gets
        // an answer either way.
        emit sginallUILanDeviceVerifyResult(static_cast<ZrUInt32>(verdict.result), deviceId, check);
    });
    return check;
}

void ZrCore::slotStopVideo(int aIndex) {
    kLog.info("slotStopVideo:{}", aIndex);
    m_parts->stage.decide("slotStopVideo", [this, aIndex] { m_parts->grid.stop(aIndex); });
}

// True means that a tile was found and its stop handed over, not that it has stopped already.
bool ZrCore::slotStopVideo(const QString& deviceId) {
    const std::optional<int> index = m_parts->stage.placeOf(deviceId);
    if (index)
        slotStopVideo(*index);
    return index.has_value();
}

void ZrCore::slotStopAll() {
    kLog.info("slotStopAll");
    m_parts->stage.decide("slotStopAll", [this] {
        emit signalUIStopAllEnable(false);
        // Mode switching is disabled while the grid is cleared and enabled again afterwards. The
        // stop-all control is only disabled here.
        emit signalEnableModeSwitch(false);
        m_parts->grid.clear();
        emit signalHasDevicePlay(false);
        emit signalEnableModeSwitch(true);
        m_parts->stage.select(0);
    });
}

void ZrCore::SuspendAllVideo() {
    kLog.info("SuspendAllVideo");
    // The tour is paused at the call itself, before the tiles are stopped in the step.
    // RestoreAllVideo() is the counterpart.
    m_parts->tour.pause();
    m_parts->stage.decide("SuspendAllVideo", [this] {
        m_parts->stage.forEachLiveWithDevice([](VideoManagerPlus& tile) { tile.Stop(true, false); });
    });
}

void ZrCore::RestoreAllVideo() {
    kLog.info("RestoreAllVideo");
    m_parts->tour.resume();
    m_parts->stage.decide("RestoreAllVideo", [this] {
        // In playback mode the live tiles stay stopped: one of them may share the playback's stream.
        if (GetCurrentVideoMode() == VIDEO_MODE_LIVE)
            m_parts->grid.restart();
        emit signalVideoInfoChange();
    });
}

void ZrCore::StartDevicePoll(int pollInterval, const std::vector<QString>& deviceIds, bool fromLanList) {
    kLog.info("StartDevicePoll,pollInterval:{},fromLanList:{}", pollInterval, fromLanList);
    m_parts->modes.leavePlayback(true);
    m_parts->stage.decide("StartDevicePoll", [=, this] { m_parts->tour.begin(pollInterval, deviceIds, fromLanList); });
}

void ZrCore::StartNewDevicePoll(int pollInterval, const std::vector<QString>& deviceIds, bool fromLanList) {
    kLog.info("StartNewDevicePoll,pollInterval:{},fromLanList:{}", pollInterval, fromLanList);
    // Ending the old tour and beginning the new one share a single step. Unlike StartDevicePoll(),
    // this does not leave playback first.
    m_parts->stage.decide("StartNewDevicePoll", [=, this] {
        m_parts->tour.end();
        m_parts->tour.begin(pollInterval, deviceIds, fromLanList);
    });
}

void ZrCore::StopDevicePoll() {
    kLog.info("StopDevicePoll");
    // The timer side stops at once; the tour itself is ended in the step handed over.
    m_parts->tour.pause();
    m_parts->stage.decide("StopDevicePoll", [this] { m_parts->tour.end(); });
}

void ZrCore::StopPollAndAttachDeviceAsync(const QString& deviceId, bool fromLanList) {
    kLog.info("StopPollAndAttachDeviceAsync,deviceId:{},fromLanList:{}", deviceId, fromLanList);
    // The end of the tour has to be handed over before the attach, so that the device goes into a
    // grid the tour has given up.
    StopDevicePoll();
    AttachDeviceAsync(deviceId, fromLanList);
}

void ZrCore::slotPollDevice() {
    kLog.info("slotPollDevice");
    m_parts->tour.requestCycle();
}

void ZrCore::slotChangePollTime(POLL_TIME_E aPollTime) {
    // The plus sign turns the enum value into an integer, so the log shows a number.
    kLog.info("slotChangePollTime,aPollTime:{}", +aPollTime);
    m_parts->tour.setInterval(aPollTime);
}

bool ZrCore::IsDevicePolling() const {
    return m_parts->tour.exists();
}

bool ZrCore::IsPollTimerActive() const {
    return m_parts->tour.timer().isActive();
}

int ZrCore::GetPollInterval() const {
    return m_parts->tour.timer().interval();
}

// A count of 9 is stored as 10, and GetMaxPlayCount() returns 10. INT_MAX is kept as it is,
// because adding 1 would overflow.
void ZrCore::SetMaxPlayCount(int count) {
    if (count > 0)
        m_parts->stage.maxPlayCount = count == INT_MAX ? count : count + 1;
}

int ZrCore::GetMaxPlayCount() const {
    return m_parts->stage.maxPlayCount;
}

// With three busy live tiles, one of them showing `deviceId`, the result is 2; with null it is 3.
// Leaving the device itself out means that playing it again does not count against the limit. The
// playback, event-list and web-page tiles are not counted.
int ZrCore::GetPlayingCount(const char* deviceId) const {
    return static_cast<int>(std::ranges::count_if(m_parts->stage.liveTiles(), [deviceId](const VideoManagerPlus* tile) {
        return zr::isBusy(tile->GetPlayStatus()) && (!deviceId || tile->GetDeviceInfo().deviceId != deviceId);
    }));
}

// After SetMaxPlayCount(9) the stored limit is 10, so this turns true once ten live tiles are busy
// with other devices.
bool ZrCore::IsReachMaxPlayCount(const char* deviceId) const {
    return GetPlayingCount(deviceId) >= GetMaxPlayCount();
}

void ZrCore::UpdateWebsocketCallBack() {
    kLog.info("UpdateWebsocketCallBack");
    m_parts->notices.subscribe();
}

void ZrCore::HandleLanCameraOffline(const QStringList& deviceIds) {
    kLog.info("HandleLanCameraOffline");
    m_parts->notices.lanCamerasOffline(deviceIds);
}

// Only the device id is passed on; the new address is ignored.
void ZrCore::slotLanDeviceIPChange(const QString& aDeviceID, const QString&) {
    m_parts->notices.lanAddressChanged(aDeviceID);
}

bool ZrCore::CheckNetworkConnected() {
    const bool connected = ZrNetworkManager::IsConnectToInternet();
    if (!connected)
        emit signalShowNetworkNotConnect();
    return connected;
}

void ZrCore::RequestClientConfig() {
    // Uses no part made by Initialize(), which is why it may run earlier. The request blocks the
    // pool's thread instead of the caller.
    m_configRequests.post([this] {
        iot::api::GetClientConfigResp response;
        // On failure the configuration from an earlier request stays in force.
        if (CRestApi::GetInstance().GetClientConfig(response) != zr::kStatusOk)
            return;
        const iot::api::ClientConfigData& data = response.data();
        m_clientConfig.set(
            {data.playeridletime(), QString::fromStdString(data.operationguideurl()), data.exceededplaytimelimt()});
    });
}
