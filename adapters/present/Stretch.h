#pragma once

#include "Picture.h"
#include "Scaler.h"

#include <array>
#include <vector>

namespace present {

/// The sizes of the three planes of a picture of `size` in `pixels`.
std::array<Size, 3> planeSizes(Size size, AVPixelFormat pixels);

/// A picture in three planes of one byte a pixel, as the stretches read it: as it is where it has them, converted to
/// 4:2:0 at its own size where not, such as 4:2:0 with both chroma planes interleaved in one. One thread at a time.
class BytePlanes {
public:
    /// Null when the picture cannot be converted.
    const Picture* of(const Picture& picture);

private:
    Scaler m_toPlanar;
    PictureBuffer m_planar;
};

/// Stretches a picture to another size in 4:2:2, each plane by bilinear interpolation between the four source pixels
/// nearest to where the centre of each new pixel falls, as a graphics card's linear filter does. libswscale's bilinear
/// filter widens as it shrinks and reads every line of the picture; this reads at most two lines for each line it
/// writes, and shrinks a 720p picture to a tile of a wall of sixteen in a quarter of the time. It keeps its tables
/// while the sizes stay the same. One thread at a time.
class Stretch {
public:
    /// `to` must be YUV422P. Pictures of three 8-bit planes are read as they are; others are converted to 4:2:0 at
    /// their own size first.
    bool convert(const Picture& from, const Picture& to);

    /// Where a new pixel samples its plane: between two source pixels, in 256ths of the way from the first.
    struct Tap {
        int first = 0;
        int second = 0;
        int weight = 0;
    };
    /// The weight of a whole pixel. Eight bits of position between two pixels are what graphics cards interpolate with.
    static constexpr int kOne = 256;

    /// Along one side of `from` source pixels stretched to `to` new ones.
    static std::vector<Tap> taps(int from, int to);

private:
    struct Plane {
        Size from;
        Size to;
        std::vector<Tap> columns;
        std::vector<Tap> rows;
    };

    bool prepare(const PictureFormat& from, const PictureFormat& to);
    void stretch(const Plane& plane, const uint8_t* from, int fromStride, uint8_t* to, int toStride);

    BytePlanes m_planar;
    PictureFormat m_from;
    PictureFormat m_to;
    std::vector<Plane> m_planes;

    Scaler m_grow;
    std::vector<uint16_t> m_line;
};

} // namespace present
