#pragma once

#include "engine/include/QM2ConfigValues.h"

/// A view of a planar 4:2:0 picture: Y, U and V.
struct Planes {
    /// A buffer whose planes lie back to back, each row as wide as its plane.
    static Planes ofPacked(const void* buffer, QM2Size size);

    /// The part inside `area`, which must lie within the picture and begin at even coordinates.
    Planes cropped(const QM2Rect& area) const;

    size_t packedBytes() const;
    /// Writes packedBytes() bytes.
    void packInto(uint8_t* buffer) const;

    QM2Size size;
    std::array<const uint8_t*, 3> data{};
    uint32_t lumaStride = 0;
    uint32_t chromaStride = 0;
};

/// Two sets of planes that a reader fills by turns, lent to the display as QM2_CFG_COMMON_SHARED_MEMORY.
struct SharedFrameSource {
    QM2Size size;
    uint32_t lumaStride = 0;
    uint32_t chromaStride = 0;
    std::array<bool, 2> busy{};
    std::array<std::array<const uint8_t*, 3>, 2> planes{};
};
