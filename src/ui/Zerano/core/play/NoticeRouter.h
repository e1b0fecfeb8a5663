#pragma once

#include "src/ui/Zerano/core/support/CallbackGate.h"
#include "src/ui/Zerano/devices/ZrTypes.h"

#include <QStringList>

class Stage;
class VideoManagerPlus;

/// Stops and revives tiles as news of their cameras arrives. The cloud's notices leave the tiles that play from the LAN
/// list alone, and the LAN's concern only those. Any thread may call it.
class NoticeRouter {
public:
    explicit NoticeRouter(Stage& stage) : m_stage(stage) {}

    /// Listens to the cloud's notices until the next log-out.
    void subscribe();
    void lanCamerasOffline(const QStringList& deviceIds);
    void lanAddressChanged(const QString& deviceId);

private:
    void _OnCameraAction(const std::string& deviceId, int action);
    void _OnDeviceStatus(const std::string& deviceId, int status);
    void _ProcessCameraUnusual(const QString& deviceId, ZrStatus reason);
    void _ProcessCameraReplay(const QString& deviceId, bool cameBackOnline);

    /// The tile of the current mode that shows the device, or null.
    VideoManagerPlus* tileShowing(const QString& deviceId) const;
    bool playsRecordings(const VideoManagerPlus& tile) const;
    bool playsFromSdCard(const VideoManagerPlus& tile) const;

    Stage& m_stage;
    CallbackGate m_gate;
};
