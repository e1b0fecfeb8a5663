#pragma once

#include "src/proto/api/Messages.h"
#include "src/ui/Zerano/core/support/RequestQueue.h"
#include "src/ui/Zerano/devices/ZrTypes.h"

#include <memory>

/// Signs the user in and fills the session store with what later cloud calls need. GUI thread only.
class MgrNetUser : public QObject {
    Q_OBJECT

public:
    explicit MgrNetUser(QObject* parent = nullptr);

    /// The reply to the last sign-in; empty before the first.
    const iot::api::LoginSmbResp& GetLoginResp() const;

public slots:
    /// Returns at once and answers with exactly one signalUserLoginFinish().
    void slotUserLogin(const QString& userName, const QString& password);

signals:
    /// After a failure the session store holds what it held before.
    void signalUserLoginFinish(ZrStatus status);

private:
    std::shared_ptr<const iot::api::LoginSmbResp> m_reply;
    RequestQueue m_requests;
};
