#pragma once

#include "src/ui/Zerano/home/menus/FeatureMenu.h"

/// For a recorder, or another device that has channels.
class PopupGroupFeature : public FeatureMenu {
    Q_OBJECT

public:
    explicit PopupGroupFeature(QWidget* host);

private:
    void updateEntries() override;
    void slotPlayAllDevice();

    QPushButton* m_playAll;
};
