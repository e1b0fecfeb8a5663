#pragma once

#include "src/ui/Zerano/home/menus/FeatureMenu.h"

/// The menu of a followed camera.
class WgtFollowMune : public FeatureMenu {
    Q_OBJECT

public:
    explicit WgtFollowMune(QWidget* host);
};
