#pragma once

#include "LanCredentials.h"
#include "LanDeviceDetails.h"
#include "src/ui/Zerano/core/support/TaskPool.h"
#include "src/ui/Zerano/devices/ZrTypes.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <map>

class LanLink;

/// Keeps the list of cameras that announce themselves on the LAN, checks the user's credentials against them and writes
/// what it learns into the camera cache. Called on the GUI thread unless noted; most signals come from worker threads.
class MgrLanDevice : public QObject {
    Q_OBJECT

public:
    explicit MgrLanDevice(QObject* parent = nullptr);
    ~MgrLanDevice() override;

    /// Loads the remembered credentials and starts listening.
    void Start();
    /// Stops listening and saves the credentials.
    void Stop();
    /// With `playMode` forgets every camera and searches afresh; without, reports the unbound ones again.
    void Refresh(bool playMode);
    /// Tries the credentials, in the background, on every camera not yet verified but `skipKey`.
    void RequestVerifyAllLanDevice(const QString& skipKey, const QString& userName, const QString& password);
    /// Remembers credentials that worked. Any thread.
    void AppendLanVerify(const LanCredential& credential) { m_credentials.remember(credential); }
    /// True when no known camera has been verified yet.
    bool CheckAllLanDeviceVerify() const;
    /// Binds a camera to the organisation with this short token; 0 is success. Blocks on the network.
    static int BindCameraInfo(const QString& deviceId, const QString& token, const QString& userName);

signals:
    /// `play` tells the play list from the list of cameras to add.
    void signalAddLanDevice(const LAN_DEVICE_INFO& device, ZrBoolean play);
    /// The camera can no longer be added: it was bound, or lost its connection.
    void signalBindLanDeviceFinish(const QString& key, ZrStatus status);
    void signalDeviceOffline(const QStringList& keys);
    /// The remembered credentials stopped working.
    void signalDeviceVerifyChange(const QString& key);
    void signalDeviceIPChange(const QString& key, const QString& ip);
    void signalDevicePasswordChange(const QString& key);
    void signalShowLanLoading(ZrBoolean show);
    void signalStopTimerStopShowLoading();

public slots:
    /// Drops the cameras that have not been heard since the last check.
    void slotCheckDevice();

private:
    struct Known {
        LAN_DEVICE_INFO info;
        bool hasDetails = false;
        std::optional<std::int64_t> lastSeenMs;
    };

    void _HandleGetDeviceInfoNotify(const LAN_DEVICE_INFO& notice);
    void noteAccessChange(LAN_DEVICE_INFO& known, const LAN_DEVICE_INFO& notice);
    void noteStateChange(LAN_DEVICE_INFO& known, const LAN_DEVICE_INFO& notice);
    void _GetLanDeviceInfo(const LAN_DEVICE_INFO& notice);
    bool storeDetails(const LAN_DEVICE_INFO& device);
    std::vector<LAN_DEVICE_INFO> knownDevices() const;
    void _CheckLanVerify(const LAN_DEVICE_INFO& device);

    mutable std::mutex m_deviceMutex;
    std::map<std::string, Known> m_mapLanDevice;

    std::atomic<bool> m_searching{true}; ///< No camera has been found since the last search began.
    LanCredentials m_credentials;
    std::unique_ptr<LanLink> m_link;
    QTimer m_checkTimer;
    QTimer m_loadingTimer;
    TaskPool m_queries{5};
    TaskPool m_rechecks{2};
};
