#pragma once

#include "src/ui/Zerano/devices/ZrTypes.h"
#include "src/ui/Zerano/home/forms/FormCard.h"

class QCheckBox;
struct LAN_PLAY_ITEM;

/// Asks for a LAN camera's own user name and password. The core checks them and opens the camera; the form then closes.
class DlgVerifyInfo : public FormCard {
    Q_OBJECT

public:
    explicit DlgVerifyInfo(QWidget* parent);
    void SetDeviceInfo(const LAN_PLAY_ITEM& camera);

private:
    void submit() override { slotVerifyInfo(); }
    void slotVerifyInfo();
    void slotVerifyInfoResult(ZrUInt32 result, const QString& deviceId, quint64 check);

    QLineEdit* m_userName;
    QLineEdit* m_password;
    QCheckBox* m_reuse;
    QString m_ip;
    QString m_deviceId;
    /// The check that the wait is for; 0 when none is.
    quint64 m_awaited = 0;
};
