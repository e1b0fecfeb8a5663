#pragma once

#include "SessionStamp.h"
#include "src/proto/api/Messages.h"
#include "src/ui/Zerano/core/support/RequestQueue.h"
#include "src/ui/Zerano/devices/ZrTypes.h"

/// Serves the polling plans. GUI thread only, signals included.
/// A reply whose node has been removed meanwhile is dropped.
class MgrNetPoll : public QObject {
    Q_OBJECT

public:
    explicit MgrNetPoll(QObject* parent = nullptr);

    /// Loads one page of plans, under a new stamp.
    void GetPollSettingAsync(int currentPage, int pageSize, const QModelIndex& index);
    /// Loads the devices of a plan; `token` is that of the store's virtual user.
    void GetPollSettingInfoAsync(const QString& id, const QModelIndex& index, const QString& token);
    void DelPollSettingAsync(const QString& id, const QModelIndex& index);
    bool IsCurrentSessionTime(const SessionStamp& stamp) const { return stamp == m_sessionTime; }

signals:
    void signalDelPollSettingFinish(ZrStatus status, const QModelIndex& index);
    void signalGetPollSettingFinish(ZrStatus status, const QModelIndex& index,
                                    const iot::api::GetPollSettingResp& reply, const SessionStamp& stamp);
    void signalGetPollSettingInfoFinish(ZrStatus status, const QModelIndex& index,
                                        const iot::api::GetPollSettingInfoResp& reply, const SessionStamp& stamp);

private:
    SessionStamp m_sessionTime;
    RequestQueue m_requests;
};
