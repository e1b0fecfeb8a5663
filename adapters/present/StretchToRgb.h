#pragma once

#include "Stretch.h"

#include <vector>

namespace present {

/// Draws a picture into a window's 32-bit RGB back buffer in one pass: it stretches the picture as `Stretch` does, by
/// bilinear interpolation between the four source pixels nearest to the centre of each new pixel, and converts it from
/// YUV on the way, with the picture's own matrix and range. It reads at most two lines of each plane for each line it
/// writes, and writes nothing in between, so that small tiles and large ones take the same short path. It keeps its
/// tables while the formats stay the same. One thread at a time.
class StretchToRgb {
public:
    /// Where the picture lies in the window; the rest of the window is painted black.
    struct Area {
        int left = 0;
        int top = 0;
        Size size;
    };

    /// `to` must be RGB32 and `area` within it. Pictures of three 8-bit planes are read as they are; others are
    /// converted to 4:2:0 at their own size first. False for other windows, which `Stretch` and libswscale serve.
    bool convert(const Picture& from, const Picture& to, const Area& area);

    /// Where a column of the window samples a line that has been blended down the columns: the byte offset of the
    /// first of its two source pixels, and their weights, the first's in the low half.
    struct Columns {
        std::vector<int32_t> offsets;
        std::vector<int32_t> weights;
    };

    /// Y, U and V of a picture to R, G and B: the luma's scale and offset, and the weights of the chroma about its
    /// neutral value.
    struct Matrix {
        float luma = 1;
        float lumaOffset = 0;
        float redFromV = 0;
        float greenFromU = 0;
        float greenFromV = 0;
        float blueFromU = 0;
    };

private:
    struct Plane {
        Size from;
        Columns columns;
        std::vector<Stretch::Tap> rows;
        std::vector<int16_t> line;
    };

    bool prepare(const PictureFormat& from, Size to);
    void drawRow(const Picture& from, int y, uint32_t* out);
    static Matrix matrixOf(const PictureFormat& from);

    BytePlanes m_planar;
    PictureFormat m_from;
    Size m_to;
    std::vector<Plane> m_planes;
    Matrix m_matrix;
};

} // namespace present
