#pragma once

#include "WallView.h"

/// Mode 9: the dome, deeper far out and flatter close in, its rim's top and bottom hidden.
class WallOneView final : public WallView {
public:
    WallOneView();
    const char* name() const override { return "WallOneView"; }
    int Initialize(int width, int height) override;
};
