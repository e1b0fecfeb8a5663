#pragma once

#include "SessionStamp.h"
#include "src/proto/api/Messages.h"
#include "src/ui/Zerano/core/support/RequestQueue.h"
#include "src/ui/Zerano/devices/ZrTypes.h"
#include "src/ui/Zerano/models/FollowGroups.h"

/// Serves the follow list. GUI thread only, signals included, but for the static operations.
class MgrNetSg : public QObject {
    Q_OBJECT

public:
    explicit MgrNetSg(QObject* parent = nullptr);

    bool IsCurrentSessionTime(const SessionStamp& stamp) const { return stamp == m_sessionTime; }

    // These block their (worker) thread on the network.
    static ZrStatus slotSgAddDevice(const QString& deviceId, const QString& groupId, const QString& storeId);
    static ZrStatus slotSgDelDevice(const QString& deviceId, const QString& groupId);
    /// Adds the device to the group when it is not followed, and takes it out when it is.
    static ZrStatus toggleDevice(const QString& deviceId, const QString& groupId, const QString& storeId);

public slots:
    /// Answers, under a new stamp, with the one group that every user has.
    void slotSgGetGroup();
    void slotSgDeviceList(const QString& groupId, const QModelIndex& index);

signals:
    void signalGetGroupFinish(ZrStatus status, const RESPONSE_SG_GET_GROUP& reply, const SessionStamp& stamp);
    void signalGetGroupDeviceListFinish(ZrStatus status, const QModelIndex& index,
                                        const iot::api::GetGroupDeviceListResp& reply, const SessionStamp& stamp);

private:
    SessionStamp m_sessionTime;
    RequestQueue m_requests;
};
