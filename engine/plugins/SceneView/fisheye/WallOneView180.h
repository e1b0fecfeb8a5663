#pragma once

#include "WallView.h"

/// Mode 10: a disc far out that bulges into a dome as the camera comes in, over an elliptic picture circle.
class WallOneView180 final : public WallView {
public:
    WallOneView180();
    const char* name() const override { return "WallOneView180"; }
    int Initialize(int width, int height) override;
};
