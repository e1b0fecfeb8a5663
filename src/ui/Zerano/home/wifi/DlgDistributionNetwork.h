#pragma once

#include "src/ui/Zerano/home/forms/FormCard.h"

/// Asks for the Wi-Fi network that a new camera is to join.
class DlgDistributionNetwork : public FormCard {
    Q_OBJECT

public:
    /// Runs the form modally and then, unless it was cancelled, the QR code that tells the camera.
    static void Run();

    explicit DlgDistributionNetwork(QWidget* parent);

private:
    void submit() override { slotGenerateQRCode(); }
    void slotGenerateQRCode();

    QLineEdit* m_network;
    QLineEdit* m_password;
    QString m_codeText;
};
