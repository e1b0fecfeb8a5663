#pragma once

#include "WallView.h"

/// Mode 9: the dome, deeper far out and flatter close in, its rim's top and bottom hidden.
class WallOneView final : public WallView {
public:
    WallOneView();
    int Initialize(int width, int height) override;
};
