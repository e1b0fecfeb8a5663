#pragma once

#include "engine/include/QM2ConfigValues.h"

#include <optional>

/// The window layer's code for each colour type of a picture (`dwCSType`); kColourCodeNone for any it does not know.
uint32_t colourCodeOf(uint32_t colourType);

inline constexpr uint32_t kColourCodePlanar = 0x50000811;      ///< Y, U, V back to back
inline constexpr uint32_t kColourCodeInterleaved = 0x70000002; ///< Y, then V and U by turns
inline constexpr uint32_t kColourCodeNone = 0xFFFFFFFF;

/// A view of a 4:2:0 picture: Y, U and V, the chroma planes perhaps interleaved.
struct Planes {
    /// A buffer whose planes lie back to back, each row as wide as its plane.
    static Planes ofPacked(const void* buffer, QM2Size size);
    /// The planes of one frame buffer as its colour type lays them out. None for a packed (RGB or 4:2:2) type or one
    /// that is unknown, as those have no 4:2:0 planes.
    static std::optional<Planes> ofFrame(const void* buffer, const QM2DisplayFrameInfo& info);

    /// The part inside `area`, which must lie within the picture and begin at even coordinates.
    Planes cropped(const QM2Rect& area) const;

    size_t packedBytes() const;
    /// Writes packedBytes() bytes, the chroma planes apart.
    void packInto(uint8_t* buffer) const;

    QM2Size size;
    std::array<const uint8_t*, 3> data{};
    uint32_t lumaStride = 0;
    uint32_t chromaStride = 0;
    uint32_t chromaStep = 1; ///< 2 where U and V share one plane
};

/// Two sets of planes that a reader fills by turns, lent to the display as QM2_CFG_COMMON_SHARED_MEMORY.
struct SharedFrameSource {
    QM2Size size;
    uint32_t lumaStride = 0;
    uint32_t chromaStride = 0;
    std::array<bool, 2> busy{};
    std::array<std::array<const uint8_t*, 3>, 2> planes{};
};
