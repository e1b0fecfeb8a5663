#pragma once

#include "src/ui/Zerano/home/menus/FeatureMenu.h"

class EmptyList;
struct LAN_PLAY_ITEM;

/// The menu of the LAN page as a whole.
class PopupLanPlayFeature : public FeatureMenu {
    Q_OBJECT

public:
    explicit PopupLanPlayFeature(QWidget* host);

private:
    void slotPollAll();
};

/// The page with the cameras found on the local network, which needs no sign-in. A click opens a camera, after asking
/// for its credentials if they are not known yet.
class WgtLanPlay : public QFrame {
    Q_OBJECT

public:
    explicit WgtLanPlay(QWidget* parent);

private:
    QWidget* buildTopBar();
    void slotPlayDevice(const LAN_PLAY_ITEM& camera);

    EmptyList* m_list;
};
