/*
 * Carries out the settings window's requests for the current camera. A request signal passes
 * through serve(), which notes the camera at that moment and queues the matching slot in the
 * manager's event loop, where the blocking network calls run one after another. Results go back as
 * signals through onGuiThread(), or through whileOpen() if they matter only while the same camera
 * is still current. The slow queries for details and memory card run on a pool thread instead, so
 * they hold up neither the settings nor later requests.
 */
#include "MgrPcSetting.h"

#include "base/Text.h"
#include "src/common/ZrJournal/Log.h"
#include "src/net/CRestApi.h"
#include "src/net/UserSession.h"
#include "src/net/settings/SettingChanges.h"
#include "src/proto/api/EsdApi.pb.h"
#include "src/proto/api/SmbApi.pb.h"
#include "src/ui/Zerano/core/ZrCore.h"
#include "src/ui/Zerano/core/ZrDataCore.h"
#include "src/ui/Zerano/core/requests/MgrDevThumbnail.h"
#include "src/ui/Zerano/devices/CameraInfo.h"
#include "src/ui/Zerano/player/DeviceCalls.h"

#include <QThreadPool>

namespace {

constexpr zr::Logger kLog{"ZrPcSettings"};
constexpr ZrUInt32 kHalfTurnDegrees = 180;

ZrStatus saveCameraStatus(const std::string& id, const std::string& channelNo, const std::string& token, ZrBoolean on) {
    const ZrStatus status = zr::ModifyCurrentSettingCameraStatus(id, channelNo, token, on);
    kLog.info("===settings===ModifyCurrentSettingCameraStatus,ret:{}", status);
    return status;
}

} // namespace

MgrPcSetting* MgrPcSetting::instance() {
    static MgrPcSetting manager;
    return &manager;
}

// Connects a request signal to its work. `work` may be a member function or a callable taking the
// manager first; std::invoke handles both, passing the camera and then the signal's arguments.
template <class Work, class... Arguments>
void MgrPcSetting::serve(void (MgrPcSetting::*request)(Arguments...), Work work) {
    const auto enqueue = [this, work](Arguments... arguments) {
        const Camera camera = m_current.get();
        // Such a request is dropped without a result signal, so a caller must not count on an
        // answer.
        if (camera.id.empty() || camera.token.empty() || camera.beingDeleted)
            return;
        // Queued, so emitting a request does not wait for the network, and requests made from one
        // thread are carried out in the order they were made. Camera and arguments are copied into
        // the call, since the caller's may be gone by then.
        QMetaObject::invokeMethod(
            this, [=, this] { std::invoke(work, this, camera, arguments...); }, Qt::QueuedConnection);
    };
    // Direct, so that the camera is taken as the request is made and not when its turn comes.
    connect(this, request, this, enqueue, Qt::DirectConnection);
}

// For settings that need one call and nothing after it: the save function gets id, channel, token
// and the new value, and its status goes straight to finishChange().
template <class Save, class Value>
void MgrPcSetting::serveSetting(void (MgrPcSetting::*request)(Value), Save save) {
    serve(request, [save](MgrPcSetting* manager, const Camera& camera, Value value) {
        manager->finishChange(save(camera.id, camera.channelNo, camera.token, value));
    });
}

MgrPcSetting::MgrPcSetting() : m_utcOffsetSeconds(QDateTime::currentDateTime().offsetFromUtc()) {
    using Mgr = MgrPcSetting;
    serveSetting(&Mgr::signalModifyCameraStatus, saveCameraStatus);
    serveSetting(&Mgr::signalModifyCameraSound, zr::ModifyCurrentSettingCameraSound);
    serveSetting(&Mgr::signalModifyStatusLight, zr::ModifyCurrentSettingStatusLight);
    serveSetting(&Mgr::signalModifyNightVision, zr::ModifyCurrentSettingNightVision);
    serveSetting(&Mgr::signalModifySoundSensitivity, zr::ModifyCurrentSettingSoundSensitivity);
    serveSetting(&Mgr::signalModifyMotionSensitivity, zr::ModifyCurrentSettingMotionSensitivity);
    serveSetting(&Mgr::signalChangeRecordModel, zr::ModifyCurrentSettingSDRecordMode);
    serveSetting(&Mgr::signalModifyTimeZone, zr::ModifyCurrentSettingTimeZone);
    serveSetting(&Mgr::signalModifyTurnoffSchedule,
                 [](const auto&... arguments) { return zr::ModifyCurrentSettingClosePlan(arguments...); });

    // These have slots of their own because they take more than one value, update other stores or
    // report through signals of their own.
    serve(&Mgr::signalGetDeviceCurrentSettings, &Mgr::slotGetDeviceCurrentSettings);
    serve(&Mgr::signalModifyCameraTitle, &Mgr::slotModifyCameraTitle);
    serve(&Mgr::signalModifyHDStatus, &Mgr::slotModifyHDStatus);
    serve(&Mgr::signalModifyCameraImageRotate, &Mgr::slotModifyCameraImageRotate);
    serve(&Mgr::signalSetPassengerFlowStatus, &Mgr::slotSetPassengerFlowStatus);
    serve(&Mgr::signalSetPassengerFlowSchedules, &Mgr::slotSetPassengerFlowSchedules);
    serve(&Mgr::signalSetPassengerFlowRegion, &Mgr::slotSetPassengerFlowRegion);
    serve(&Mgr::signalGetWifiList, &Mgr::slotGetWifiList);
    serve(&Mgr::signalConnectWifi, &Mgr::slotConnectWifi);
    serve(&Mgr::signalFormatSDCard, &Mgr::slotFormatSDCard);
    serve(&Mgr::signalRestartDevice, &Mgr::slotRestartDevice);
    serve(&Mgr::signalRemoveDevice, &Mgr::slotDeleteDevice);
    serve(&Mgr::signalGetThumbnail, &Mgr::slotGetThumbnail);

    connect(this, &Mgr::signalUpdateDeviceName, ZrDataCore::Instance(), &ZrDataCore::slotDeviceNameChange);
    connect(this, &Mgr::signalUpdateDeviceName, ZrCore::Instance(), &ZrCore::slotDeviceNameChange);
}

void MgrPcSetting::SetCurrentDevice(const std::string& deviceId, const std::string& channelNo,
                                    const std::string& token) {
    // Set before the signal is emitted: serve() reads the current camera during the emit and would
    // otherwise load the previous one's settings.
    m_current.set({deviceId, channelNo, token});
    emit signalGetDeviceCurrentSettings();
}

// Queued even when called on that thread already, so the action runs later, and actions posted by
// one thread keep their order.
void MgrPcSetting::onGuiThread(std::function<void()> action) {
    QMetaObject::invokeMethod(&m_guiThread, std::move(action), Qt::QueuedConnection);
}

void MgrPcSetting::whileOpen(const std::string& deviceId, std::function<void()> action) {
    onGuiThread([this, deviceId, action = std::move(action)] {
        // Compared when the action runs and not when it is posted, so an answer that arrives after
        // the user has moved to another camera is dropped. An empty id, with no camera open,
        // matches nothing.
        if (!deviceId.empty() && deviceId == GetDeviceId())
            action();
    });
}

// Not tied to the camera: the outcome of a change is reported even if another one has been opened
// since.
void MgrPcSetting::finishChange(ZrStatus status) {
    onGuiThread([this, status] { emit signalFinishChangeSetting(status); });
}

void MgrPcSetting::slotGetDeviceCurrentSettings(const Camera& camera) {
    // The camera may take many seconds to tell of its card; the settings do not wait for that.
    QThreadPool::globalInstance()->start([this, id = camera.id] { slotGetCameraDetail(id); });

    iot::api::DeviceSettingReq request;
    request.set_deviceid(camera.id);
    request.set_channelno(camera.channelNo);
    request.set_token(camera.token);
    zr::DEVICE_CURRENT_SETTING_NEEDED settings;
    const ZrStatus status = zr::ServiceProfileAppGetCurrentSettingStruct(request, settings);
    // The settings are captured by value, as the local ones are gone when the action runs. A
    // failed status is passed on too, so the window learns of it.
    whileOpen(camera.id, [=, this] { emit signalFinishGetDeviceCurrentSettings(status, settings); });
}

// Runs on a pool thread, so it touches the manager's signals only through whileOpen(). Listeners
// get the start of the card query, then the detail, then the card.
void MgrPcSetting::slotGetCameraDetail(const std::string& deviceId) {
    whileOpen(deviceId, [this] { emit signalStartGetSdCardInfo(); });

    CAMERA_DETAIL detail;
    bool online = false;
    const ZrStatus detailStatus = zr::queryCameraDetail(deviceId, detail, online);
    whileOpen(deviceId, [=, this] { emit signalFinishGetCameraDetail(detailStatus, detail); });

    SDCARD_INFO card;
    // A camera that is offline, or whose record could not be read, is not asked for its card; the
    // result is a failure at once instead of a long wait.
    const ZrStatus cardStatus = online ? zr::querySdCard(deviceId, card) : zr::kStatusFailed;
    whileOpen(deviceId,
              [=, this] { emit signalGetSdCardInfo(cardStatus, card.freeSize, card.totalSize, card.writable); });
}

void MgrPcSetting::slotModifyCameraTitle(const Camera& camera, const QString& title) {
    iot::api::UpdateDeviceNameReq request;
    request.set_deviceid(camera.id);
    // Encoded for the request only; the stores and the signal below get the title as typed.
    request.set_devicename(zr::percentEncode(title.toStdString()));
    iot::api::UpdateDeviceNameResp response;
    const ZrStatus status = CRestApi::GetInstance().UpdateDeviceName(request, response);
    if (status == zr::kStatusOk) {
        // Settings are read with the session's name, which the reload below renews only for the current store.
        SetDeviceName(camera.id, title.toStdString());
        onGuiThread([this, id = QString::fromStdString(camera.id), title] {
            ZrDataCore::Instance()->updateDeviveTree();
            emit signalUpdateDeviceName(id, title);
        });
    }
    finishChange(status);
}

void MgrPcSetting::slotModifyHDStatus(const Camera& camera, ZrBoolean hd) {
    const ZrStatus status = zr::ModifyCurrentSettingHDVideo(camera.id, camera.channelNo, camera.token, hd);
    // The stored quality changes only once the camera has accepted it, so a failed change leaves
    // the stores matching the camera.
    if (status == zr::kStatusOk) {
        ZrCore::Instance()->UpdateDeviceVideoQuality(QString::fromStdString(camera.id), hd != 0);
        zr::SetCameraVideoClarity(camera.id, hd != 0);
    }
    finishChange(status);
}

void MgrPcSetting::slotModifyCameraImageRotate(const Camera& camera, ZrBoolean rotated) {
    finishChange(
        zr::ModifyCurrentSettingImageRotate(camera.id, camera.channelNo, camera.token, rotated ? kHalfTurnDegrees : 0));
}

// Off always means off by hand; the camera's pause by schedule is not something the page can set.
void MgrPcSetting::slotSetPassengerFlowStatus(const Camera& camera, bool on) {
    const zr::PERSON_STATUS mode = on ? zr::PERSON_STATUS_ON : zr::PERSON_STATUS_OFF_BY_MANUAL;
    notePassengerFlowSave(zr::ModifyCurrentSettingPersonStatus(camera.id, camera.channelNo, camera.token, mode));
}

void MgrPcSetting::slotSetPassengerFlowSchedules(const Camera& camera, ZrInt64 start, ZrInt64 end) {
    notePassengerFlowSave(
        zr::ModifyCurrentSettingPersonSchedules(camera.id, camera.channelNo, camera.token, start, end));
}

// Handles the last of the three requests of one save, so it also reports for all of them. A region
// sent without the other two gets its own report.
void MgrPcSetting::slotSetPassengerFlowRegion(const Camera& camera, int x, int y, int width, int height) {
    // Named fields, because the record keeps height before width, while the arguments come the
    // other way round.
    const zr::PERSON_REGION_ITEM region{.x = x, .y = y, .height = height, .width = width};
    notePassengerFlowSave(zr::ModifyCurrentSettingPersonRegion(camera.id, camera.channelNo, camera.token, region));
    // Reset for the next save as it is read. If the status request failed and period and region
    // went through, the page's save is still reported as failed.
    const ZrStatus status = std::exchange(m_passengerFlowStatus, zr::kStatusOk);
    onGuiThread([this, status] { emit signalPassengerFlowSettingResult(status); });
}

// Keeps the first failure; a later success or another failure does not replace it. No lock is
// needed, as only the queued passenger-flow slots use the value and they run one at a time.
void MgrPcSetting::notePassengerFlowSave(ZrStatus status) {
    if (m_passengerFlowStatus == zr::kStatusOk)
        m_passengerFlowStatus = status;
}

void MgrPcSetting::slotGetWifiList(const Camera& camera) {
    // Only a failure to ask is reported here; kStatusOk emits nothing.
    if (zr::Api_GetWifiList(camera.id) != zr::kStatusOk)
        whileOpen(camera.id, [this] { emit signalGetWifiListFailed(); });
}

void MgrPcSetting::slotConnectWifi(const Camera& camera, const std::string& bssid, const std::string& encryption,
                                   const std::string& ssid, const std::string& key) {
    // A call that fails goes to the Wi-Fi callback with its status; one that succeeds emits
    // nothing here.
    if (const ZrStatus status = zr::Api_ConnectWifi(camera.id, bssid, encryption, ssid, key); status != zr::kStatusOk)
        _CameraWifiSwitchCallBack(camera.id, ssid, status);
}

void MgrPcSetting::slotFormatSDCard(const Camera& camera) {
    // Success here means the window should start waiting, not that the change is finished, so
    // finishChange() is called for a failure alone.
    if (const ZrStatus status = zr::Api_FormatSDCard(camera.id); status != zr::kStatusOk)
        finishChange(status);
    else
        whileOpen(camera.id, [this] { emit signalStartWaitting(); });
}

void MgrPcSetting::slotRestartDevice(const Camera& camera) {
    iot::api::RebootDeviceReq request;
    request.set_deviceid(camera.id);
    request.set_token(camera.token);
    iot::api::RebootDeviceResp response;
    const ZrStatus status = CRestApi::GetInstance().RebootDevice(request, response);
    whileOpen(camera.id, [this, status] { emit signalFinishReboot(status); });
}

void MgrPcSetting::slotDeleteDevice(const Camera& camera) {
    iot::api::RemoveDeviceReq request;
    request.set_deviceid(camera.id);
    request.set_token(camera.token);
    iot::api::RemoveDeviceResp response;
    // Marked before the blocking call, so that serve() drops requests made for the camera while
    // its removal is under way. Requests queued earlier still run. If the removal fails, the mark
    // is lifted and the camera can be used again.
    markBeingDeleted(camera.id, true);
    const ZrStatus status = CRestApi::GetInstance().RemoveDevice(request, response);
    markBeingDeleted(camera.id, status == zr::kStatusOk);
    whileOpen(camera.id, [this, status] { emit signalFinishDelete(status); });
}

void MgrPcSetting::markBeingDeleted(const std::string& deviceId, bool beingDeleted) {
    m_current.with([&](Camera& current) {
        // Another camera may have become current during the removal, and it must not be marked in
        // place of the removed one.
        if (current.id == deviceId)
            current.beingDeleted = beingDeleted;
    });
}

// Nothing is reported from here: the picture or its failure arrives by the thumbnail manager's own
// signal. Before the hub has such a manager the request does nothing.
void MgrPcSetting::slotGetThumbnail(const Camera& camera) {
    if (MgrDevThumbnail* thumbnails = ZrDataCore::Instance()->GetMgrDevThumbnail())
        thumbnails->RequestAddSelfThumbnail(QString::fromStdString(camera.id));
}
