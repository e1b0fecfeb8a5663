/*
 * Gathers what the settings window shows about a camera beyond its settings: names and versions
 * from the cloud service, and the state of the memory card through the device call. Both public
 * queries read the device's record through fetchRecord(); querySdCard() does so only if no token
 * is known for the camera.
 */
#include "CameraQueries.h"

#include "src/common/ZrJournal/Log.h"
#include "src/net/CRestApi.h"
#include "src/proto/api/SmbApi.pb.h"
#include "src/proto/api/UpdateApi.pb.h"
#include "src/ui/Zerano/devices/CameraInfo.h"
#include "src/ui/Zerano/player/DeviceCalls.h"

#include <QStringList>

namespace zr {
namespace {

constexpr Logger kLog{"ZrPcSettings"};

ZrStatus fetchRecord(const std::string& deviceId, iot::api::GetDeviceInfoResp& response) {
    iot::api::GetDeviceInfoReq request;
    request.set_deviceid(deviceId);
    return CRestApi::GetInstance().GetDeviceInfo(request, response);
}

// Failure is not reported: the two version texts just stay empty, and queryCameraDetail() goes on
// to the record.
void fetchVersions(const std::string& deviceId, CAMERA_DETAIL& detail) {
    iot::api::CameraInfoV2Req request;
    request.add_cameras()->set_cameraid(deviceId);
    iot::api::CameraInfoV2Resp response;
    if (CRestApi::GetInstance().GetCameraVersion(request, response) != kStatusOk || response.datalist().empty())
        return;
    const iot::api::CameraUpdateInfo& versions = response.datalist(0).updateinfo();
    detail.firmwareVersion = QString::fromStdString(versions.currentfirmwareversion());
    detail.appVersion = QString::fromStdString(versions.currentcameraappversion());
}

} // namespace

QString macAddressOf(const QString& deviceId) {
    const QStringList parts = deviceId.split("caM_");
    if (parts.size() < 2)
        return {};
    // Colons go in from the right, so an insertion does not shift the positions still to come:
    // "AABBCCDDEEFF" becomes "AA:BB:CC:DD:EE:FF", and "AABBC" becomes "AA:BB:C".
    QString address = parts[1];
    // A shorter address gets the colons that fall inside it, and no padding.
    for (const int position : {10, 8, 6, 4, 2}) {
        if (position < address.size())
            address.insert(position, ':');
    }
    return address;
}

// `online` is written only if a record was found, so the caller must set it beforehand. An empty
// answer still returns kStatusOk.
ZrStatus queryCameraDetail(const std::string& deviceId, CAMERA_DETAIL& detail, bool& online) {
    detail.macAddress = macAddressOf(QString::fromStdString(deviceId));
    fetchVersions(deviceId, detail);

    iot::api::GetDeviceInfoResp response;
    const ZrStatus status = fetchRecord(deviceId, response);
    if (status == kStatusOk && !response.data().empty()) {
        const iot::api::DeviceListItem& record = response.data(0);
        detail.deviceType = QString::fromStdString(record.devicetype());
        detail.serialNumber = QString::fromStdString(record.serialnumber());
        online = record.onlinestatus() == "1";
    }
    return status;
}

ZrStatus querySdCard(const std::string& deviceId, SDCARD_INFO& card) {
    // The card call is given only the id, so a missing token is fetched and stored under that id
    // first.
    if (GetCameraToken(deviceId).empty()) {
        iot::api::GetDeviceInfoResp response;
        if (const ZrStatus status = fetchRecord(deviceId, response); status != kStatusOk) {
            kLog.error("GetDeviceInfo fail,status:{}", status);
            return status;
        }
        if (!response.data().empty())
            UpdateCameraToken(deviceId, response.data(0).token());
    }
    return Api_GetSDCardInfo(deviceId, &card);
}

} // namespace zr
