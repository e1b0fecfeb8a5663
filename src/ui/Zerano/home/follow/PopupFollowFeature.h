#pragma once

#include "src/ui/Zerano/home/menus/FeatureMenu.h"

/// The menu of a follow group.
class PopupFollowFeature : public FeatureMenu {
    Q_OBJECT

public:
    explicit PopupFollowFeature(QWidget* host);

private:
    void updateEntries() override;
    void slotPlayGroup();

    QPushButton* m_playGroup;
};
