#pragma once

#include <algorithm>

#include "engine/include/QM2Media.h"

/// The size of the part of a fisheye picture that the lens fills.
inline QM2Size fishEyeSize(const QM2FishEyeParam& lens, QM2Size picture, int32_t mode) {
    constexpr int32_t kWideMode = 10; // The only mode whose area need not be a square.
    const auto radius = [](int32_t share, uint32_t side) {
        constexpr uint64_t kWholeSide = 10'000;
        return static_cast<uint32_t>(std::max(share, 0) * uint64_t{side} / kWholeSide / 4 * 4);
    };
    const uint32_t x = radius(lens.lRadiusX, picture.dwWidth);
    const uint32_t y = radius(lens.lRadiusY, picture.dwHeight);
    if (x == 0 || y == 0)
        return {mode == kWideMode ? picture.dwWidth : picture.dwHeight, picture.dwHeight};
    if (mode == kWideMode)
        return {2 * x, 2 * y};
    return {2 * std::min(x, y), 2 * std::min(x, y)};
}
