#pragma once

// What the settings window tells about a camera besides its settings. The queries block on the network.

#include "src/ui/Zerano/devices/ZrTypes.h"

#include <QString>

#include <string>

struct SDCARD_INFO;

/// A text whose request failed stays empty.
struct CAMERA_DETAIL {
    QString deviceType;
    QString macAddress;
    QString serialNumber;
    QString firmwareVersion;
    QString appVersion;
};

namespace zr {

/// Device ids end in the camera's MAC address. Empty for an id of another form.
QString macAddressOf(const QString& deviceId);

/// The status is that of the device's record; the versions may be missing all the same.
ZrStatus queryCameraDetail(const std::string& deviceId, CAMERA_DETAIL& detail, bool& online);
ZrStatus querySdCard(const std::string& deviceId, SDCARD_INFO& card);

} // namespace zr
