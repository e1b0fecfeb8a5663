#pragma once

#include "src/ui/Zerano/home/menus/FeatureMenu.h"

/// For the device list of an organisation.
class PopupDeviceListFeature : public FeatureMenu {
    Q_OBJECT

public:
    explicit PopupDeviceListFeature(QWidget* host);
};
