#pragma once

#include "src/ui/Zerano/player/messages/AppMessage.h"

#include <QFrame>
#include <QTimer>

#include <chrono>
#include <list>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QMovie;

/// The dialog content that lists the Wi-Fi networks the camera sees, in the camera's order, and moves the camera to
/// another one. The list is asked for by `ShowWifiList`; it and each connection are waited for 90 seconds. GUI thread
/// only.
class WgtWifiList : public QFrame {
    Q_OBJECT

public:
    explicit WgtWifiList(QWidget* parent = nullptr);

    /// Empties the list and asks the camera for its networks.
    void ShowWifiList();
    QWidget* GetTitleWidget() const { return m_title; }
    /// How long the list, and the outcome of a connection, are waited for. Applies to the next opening.
    void SetAnswerTimeout(std::chrono::milliseconds timeout) { m_answerTimeout = timeout; }

signals:
    void signalClose();

public slots:
    void slotGetFinishGetWifiList(const std::list<WIFI_NETWORK_ITEM>& networks);
    void slotCurrentWifiItemChange(QListWidgetItem* current, QListWidgetItem* previous);
    /// No list came, or its request could not be sent.
    void slotGetWifiListTimeout();
    void slotConnectWiFiChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void stopLoading();

    QFrame* m_title;
    QListWidget* m_list;
    QLabel* m_loading;
    QMovie* m_movie;
    QTimer m_listTimer;
    std::chrono::milliseconds m_answerTimeout;
    /// Lists asked for and neither answered nor given up. The camera answers in order and its answers carry no
    /// request, so only the answer that brings this to 0 is for the latest opening.
    int m_unanswered = 0;
};
