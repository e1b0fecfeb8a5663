#pragma once

#include <QFrame>

class EmptyList;
class QPushButton;
class Spinner;
struct LAN_PLAY_ITEM;

/// The page with the cameras found on the local network, which needs no sign-in. A click opens a camera, after asking
/// for its credentials if they are not known yet.
class WgtLanPlay : public QFrame {
    Q_OBJECT

public:
    explicit WgtLanPlay(QWidget* parent);

private:
    QWidget* buildTopBar();
    /// Opens the camera after the click, with a copy, because the list goes on changing behind the dialogs.
    void slotDeviceClicked(const LAN_PLAY_ITEM& camera);
    void slotPlayDevice(const LAN_PLAY_ITEM& camera);
    void slotShowLoading(bool loading);
    void slotChangeMode(bool cardMode);

    EmptyList* m_list;
    Spinner* m_spinner = nullptr;
    QPushButton* m_mode = nullptr;
};
