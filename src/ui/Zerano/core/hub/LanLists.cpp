#include "LanLists.h"

#include "src/ui/Zerano/core/lan/MgrLanDevice.h"
#include "src/ui/Zerano/models/CoreLog.h"
#include "src/ui/Zerano/models/ModelLanAddDevice.h"
#include "src/ui/Zerano/models/ModelLanPlay.h"

void zr::feedLanLists(MgrLanDevice& manager, ModelLanAddDevice& addable, ModelLanPlay& playable) {
    QObject::connect(&manager, &MgrLanDevice::signalAddLanDevice, &manager,
                     [&addable, &playable](const LAN_DEVICE_INFO& device, ZrBoolean play) {
                         kLog.info("slotAddLanDevice");
                         const QString ip = QString::fromStdString(device.ip);
                         const QString mac = QString::fromStdString(device.mac);
                         const QString type = QString::fromStdString(device.module);
                         if (play)
                             playable.AddLanDevice(
                                 {.ip = ip, .deviceId = mac, .mac = mac, .model = type.section('_', 0, 0)});
                         else
                             addable.AddLanDevice({.ip = ip, .deviceType = type, .mac = mac, .port = device.port});
                     });
    QObject::connect(&manager, &MgrLanDevice::signalBindLanDeviceFinish, &addable, &ModelLanAddDevice::RemoveLanDevice);
    QObject::connect(&manager, &MgrLanDevice::signalDeviceOffline, &addable, &ModelLanAddDevice::RemoveLanDevices);
    QObject::connect(&manager, &MgrLanDevice::signalDeviceOffline, &playable, &ModelLanPlay::RemoveLanDevices);
    QObject::connect(&manager, &MgrLanDevice::signalDeviceIPChange, &playable, &ModelLanPlay::UpdateDeviceIp);
}
