#pragma once

#include "src/ui/Zerano/home/menus/FeatureMenu.h"

/// The menu of the LAN page as a whole.
class PopupLanPlayFeature : public FeatureMenu {
    Q_OBJECT

public:
    explicit PopupLanPlayFeature(QWidget* host);

private:
    void slotPollAll();
    void slotRefreshList();
};
