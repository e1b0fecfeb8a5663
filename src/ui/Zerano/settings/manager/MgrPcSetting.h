#pragma once

#include "CameraQueries.h"
#include "src/net/settings/DeviceSettings.h"
#include "src/ui/Zerano/core/support/Guarded.h"
#include "src/ui/Zerano/core/support/ManagerBase.h"

#include <functional>
#include <list>

struct AppMessageAnswer;
struct WIFI_NETWORK_ITEM;

/// Reads and changes the settings of the camera that the settings window has open, and signs the user out when the
/// service says so.
///
/// The screens emit the request signals. A request belongs to the camera that is open at that moment (without one it
/// does nothing) and runs on the manager's thread, in order. The result signals come from the GUI thread's event loop.
/// What describes a camera is dropped when that camera is no longer open; the outcome of a change never is.
class MgrPcSetting : public ManagerBase {
    Q_OBJECT

public:
    /// The first call must come from the GUI thread.
    static MgrPcSetting* instance();
    ~MgrPcSetting() override { Stop(); }

    /// Opens a camera and reads its settings. Three empty texts close it.
    void SetCurrentDevice(const std::string& deviceId, const std::string& channelNo, const std::string& token);
    std::string GetDeviceId() const { return m_current.get().id; }
    /// This computer's, which the schedules take for the camera's.
    int GetUtcOffsetSeconds() const { return m_utcOffsetSeconds; }

    /// Subscribes to the camera and account notices; call it after every sign-in.
    void RegisterPlayerCallbacks();

signals:
    // Requests that end in signalFinishChangeSetting().
    void signalModifyCameraTitle(const QString& aTitle);
    void signalModifyCameraStatus(ZrBoolean aStatus);
    void signalModifyTurnoffSchedule(const zr::TURNOFF_SCHEDULE_SETTING& aScheduleSetting);
    void signalModifyHDStatus(ZrBoolean aOpen);
    void signalModifyCameraSound(ZrBoolean aOpen);
    void signalModifyStatusLight(ZrBoolean aOpen);
    void signalModifyNightVision(zr::NIGHT_VISION_STATUS aStatus);
    void signalModifyCameraImageRotate(ZrBoolean aOpen);
    void signalModifySoundSensitivity(ZrUInt32 aSensitivity);
    void signalModifyMotionSensitivity(ZrUInt32 aSensitivity);
    void signalChangeRecordModel(int nModel);
    void signalModifyTimeZone(const std::string& strTimeZone);

    // Passenger flow. The region comes last, and its signalPassengerFlowSettingResult() speaks for all three.
    void signalSetPassengerFlowStatus(bool bOn);
    void signalSetPassengerFlowSchedules(ZrInt64 startTime, ZrInt64 endTime);
    void signalSetPassengerFlowRegion(int x, int y, int width, int height);

    // Other requests.
    /// Also reads the camera's detail and its card's capacity, side by side with the settings.
    void signalGetDeviceCurrentSettings();
    void signalGetWifiList();
    void signalConnectWifi(const std::string& aBssid, const std::string& aEncryption, const std::string& aSsid,
                           const std::string& aKey);
    /// Leads to signalStartWaitting() and signalFormatSdCardEnd(), or to a failed signalFinishChangeSetting().
    void signalFormatSDCard();
    void signalRestartDevice();
    void signalRemoveDevice();
    /// The picture arrives through the data hub's thumbnail manager.
    void signalGetThumbnail();

    // Results.
    /// After a failure the settings are the defaults, but for the title.
    void signalFinishGetDeviceCurrentSettings(ZrStatus aStatus, const zr::DEVICE_CURRENT_SETTING_NEEDED& aSettings);
    void signalFinishGetCameraDetail(ZrStatus aStatus, const CAMERA_DETAIL& aResp);
    void signalStartGetSdCardInfo();
    void signalGetSdCardInfo(ZrStatus aStatus, ZrInt64 aFreeSize, ZrInt64 aTotalSize, ZrBoolean aWritable);
    void signalFinishChangeSetting(ZrStatus aStatus);
    void signalPassengerFlowSettingResult(ZrStatus aStatus);
    void signalFinishReboot(ZrStatus aStatus);
    void signalFinishDelete(ZrStatus aStatus);
    void signalFinishGetWifiList(const std::list<WIFI_NETWORK_ITEM>& aListWifiNetwork);
    /// The request for the list could not be sent.
    void signalGetWifiListFailed();
    void signalFinishConnectWiFi(const QString& aDeviceId, const QString& wifiName, ZrStatus aStatus);
    void signalStartWaitting();
    /// 0 when the card is formatted, else -1.
    void signalFormatSdCardEnd(int result);
    /// The open camera was deleted elsewhere.
    void signalDeviceDelete();
    void signalUpdateDeviceName(const QString& strDeviceId, const QString& strNewDeviceName);

private:
    struct Camera {
        std::string id;
        std::string channelNo;
        std::string token;
        /// By a request of ours, so the service's notice of it is no news.
        bool beingDeleted = false;
    };

    MgrPcSetting();

    /// Has every emission of `request` run `work(this, camera, arguments...)` on the manager's thread.
    template <class Work, class... Arguments>
    void serve(void (MgrPcSetting::*request)(Arguments...), Work work);
    /// The same for a request whose value goes to one of the cloud client's setting functions as it is.
    template <class Save, class Value>
    void serveSetting(void (MgrPcSetting::*request)(Value), Save save);

    void onGuiThread(std::function<void()> action);
    /// Runs `action` on the GUI thread, if that camera is the open one by then.
    void whileOpen(const std::string& deviceId, std::function<void()> action);
    void finishChange(ZrStatus status);

    void slotGetDeviceCurrentSettings(const Camera& camera);
    void slotGetCameraDetail(const std::string& deviceId);
    void slotModifyCameraTitle(const Camera& camera, const QString& title);
    void slotModifyHDStatus(const Camera& camera, ZrBoolean hd);
    void slotModifyCameraImageRotate(const Camera& camera, ZrBoolean rotated);
    void slotSetPassengerFlowStatus(const Camera& camera, bool on);
    void slotSetPassengerFlowSchedules(const Camera& camera, ZrInt64 start, ZrInt64 end);
    void slotSetPassengerFlowRegion(const Camera& camera, int x, int y, int width, int height);
    void notePassengerFlowSave(ZrStatus status);
    void slotGetWifiList(const Camera& camera);
    void slotConnectWifi(const Camera& camera, const std::string& bssid, const std::string& encryption,
                         const std::string& ssid, const std::string& key);
    void slotFormatSDCard(const Camera& camera);
    void slotRestartDevice(const Camera& camera);
    void slotDeleteDevice(const Camera& camera);
    void markBeingDeleted(const std::string& deviceId, bool beingDeleted);
    void slotGetThumbnail(const Camera& camera);

    // Notices.cpp
    void _AppMessageResponseCallBack(const AppMessageAnswer& answer);
    void _CameraActionCallBack(const std::string& deviceId, int action);
    void _CameraWifiSwitchCallBack(const std::string& deviceId, const std::string& ssid, int result);

    const int m_utcOffsetSeconds;
    Guarded<Camera> m_current;
    /// The first failure since the last passenger-flow result. Manager's thread only.
    ZrStatus m_passengerFlowStatus = zr::kStatusOk;
    /// Has no parent, and so stays on the GUI thread when the manager moves.
    QObject m_guiThread;
};
