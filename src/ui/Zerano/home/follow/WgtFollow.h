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

/// The menu of a followed camera.
class WgtFollowMune : public FeatureMenu {
    Q_OBJECT

public:
    explicit WgtFollowMune(QWidget* host);
};

/// The page with the cameras that the user follows.
class WgtFollow : public QWidget {
    Q_OBJECT

public:
    explicit WgtFollow(QWidget* parent);
};
