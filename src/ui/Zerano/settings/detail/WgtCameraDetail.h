#pragma once

#include "src/ui/Zerano/devices/ZrTypes.h"

#include <QFrame>

class QLabel;
struct CAMERA_DETAIL;

/// The camera's type, MAC address, device id and versions, as the content of a frameless dialog
/// (`ZrFramelessDialog<WgtCameraDetail>`). GUI thread only.
class WgtCameraDetail : public QFrame {
    Q_OBJECT

public:
    explicit WgtCameraDetail(QWidget* parent);

    /// A failed read empties every value.
    void SetCameraDetail(ZrStatus status, const CAMERA_DETAIL& detail);
    /// Where the dialog is dragged.
    QWidget* GetTitleBar() const { return m_titleBar; }
    QWidget* GetTitleWidget() const { return m_titleBar; }

signals:
    void signalClose();

private:
    QWidget* m_titleBar;
    QLabel* m_type;
    QLabel* m_macAddress;
    QLabel* m_deviceId;
    QLabel* m_firmware;
    QLabel* m_embeddedApp;
};
