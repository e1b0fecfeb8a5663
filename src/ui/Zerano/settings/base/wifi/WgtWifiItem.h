#pragma once

#include "src/ui/Zerano/devices/ZrTypes.h"
#include "src/ui/Zerano/player/messages/AppMessage.h"

#include <QTimer>
#include <QWidget>

#include <chrono>

class QLabel;
class QLineEdit;
class WgtWifiSignal;

/// One network in the camera's Wi-Fi list. Selected, a network the camera is not on offers a password field and
/// Connect; the connect request waits for the camera's answer or 90 seconds. GUI thread only.
class WgtWifiItem : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 69;
    static constexpr int kSelectedHeight = 96;
    static constexpr std::chrono::milliseconds kAnswerTimeout{90000};

    explicit WgtWifiItem(QWidget* parent = nullptr);

    void SetWifiItem(const WIFI_NETWORK_ITEM& network);
    void SetSelected(bool selected);
    void SetConnected(bool connected);
    bool IsConnected() const { return m_network.bConnected; }
    /// How long a connection is waited for before it counts as failed.
    void SetConnectTimeout(std::chrono::milliseconds timeout) { m_connectTimer.setInterval(timeout); }

    QSize sizeHint() const override;

signals:
    /// The camera moved to this network.
    void signalConnectWiFiChange();

public slots:
    void slotConnectWiFi();
    void slotFinishConnectWiFi(const QString& deviceId, const QString& wifiName, ZrStatus status);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showStrip(bool shown);

    bool m_selected = false;
    QTimer m_connectTimer;
    WIFI_NETWORK_ITEM m_network;
    WgtWifiSignal* m_signal;
    QLabel* m_name;
    QWidget* m_connected;
    QWidget* m_strip;
    QLineEdit* m_password;
};
