#include "adapters/present/Stretch.h"

#include <gtest/gtest.h>

extern "C" {
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <functional>

using present::Picture;
using present::PictureBuffer;
using present::PictureFormat;
using present::Size;

namespace {

/// A plane's value at a position in its own pixels, centre of the first pixel at 0.
using Shade = std::function<double(double x, double y)>;

constexpr int kPlanes = 3;

Size chromaOf(Size size, int shiftRight, int shiftDown) {
    return {(size.width + (1 << shiftRight) - 1) >> shiftRight, (size.height + (1 << shiftDown) - 1) >> shiftDown};
}

const Picture& paint(PictureBuffer& buffer, Size size, const std::array<Shade, kPlanes>& shades) {
    const Picture& picture = *buffer.reshape({size, AV_PIX_FMT_YUV420P});
    for (int plane = 0; plane < kPlanes; ++plane) {
        const Size area = plane == 0 ? size : chromaOf(size, 1, 1);
        for (int y = 0; y < area.height; ++y) {
            for (int x = 0; x < area.width; ++x)
                picture.planes[plane][y * picture.strides[plane] + x] = uint8_t(std::lround(shades[plane](x, y)));
        }
    }
    return picture;
}

/// Where the centre of new pixel `i` of `to` falls among `from` source pixels; at the edges, the outermost ones.
double centreIn(int i, int from, int to) {
    return std::clamp((i + 0.5) * from / to - 0.5, 0.0, from - 1.0);
}

/// Bilinear interpolation reproduces a linear shade exactly, wherever it samples; so each new pixel must hold the
/// shade at the point of the plane where its centre falls. The chroma of 4:2:0 grows to 4:2:2.
TEST(Stretch, SamplesEachPlaneWhereTheCentreOfEachNewPixelFalls) {
    const std::pair<Size, Size> cases[] = {
        {{1280, 720}, {254, 144}}, // a tile of a wall of sixteen
        {{1280, 720}, {640, 360}},
        {{101, 57}, {37, 19}},
        {{64, 32}, {64, 32}},
    };
    for (const auto& [from, to] : cases) {
        // Slopes that keep every plane between 16 and 240.
        const auto ramp = [](Size size, double across, double down) -> Shade {
            return [=](double x, double y) {
                return 16 + across * 224 * x / std::max(1, size.width - 1) +
                       down * 224 * y / std::max(1, size.height - 1);
            };
        };
        const Size chroma = chromaOf(from, 1, 1);
        PictureBuffer source;
        PictureBuffer target;
        const std::array<Shade, kPlanes> shades{ramp(from, 0.5, 0.5), ramp(chroma, 1, 0), ramp(chroma, 0, 1)};
        const Picture& picture = paint(source, from, shades);
        const Picture& stretched = *target.reshape({to, AV_PIX_FMT_YUV422P});
        present::Stretch stretch;
        ASSERT_TRUE(stretch.convert(picture, stretched));

        for (int plane = 0; plane < kPlanes; ++plane) {
            const Size in = plane == 0 ? from : chroma;
            const Size out = plane == 0 ? to : chromaOf(to, 1, 0);
            int worst = 0;
            for (int y = 0; y < out.height; ++y) {
                for (int x = 0; x < out.width; ++x) {
                    const double expected =
                        shades[plane](centreIn(x, in.width, out.width), centreIn(y, in.height, out.height));
                    const int shown = stretched.planes[plane][y * stretched.strides[plane] + x];
                    worst = std::max(worst, int(std::abs(shown - expected) + 0.5));
                }
            }
            EXPECT_LE(worst, 1) << "plane " << plane << " of " << from.width << "x" << from.height << " to " << to.width
                                << "x" << to.height;
        }
    }
}

/// Halving blends each square of four pixels alike, so that a pattern finer than the new pixels turns grey rather
/// than into one of its colours.
TEST(Stretch, GivesEachOfFourPixelsTheSameWeightWhenHalving) {
    const auto checks = [](double x, double y) { return (int(x) + int(y)) % 2 ? 235.0 : 16.0; };
    PictureBuffer source;
    PictureBuffer target;
    const Picture& picture = paint(source, {64, 32}, {checks, checks, checks});
    const Picture& halved = *target.reshape({{32, 16}, AV_PIX_FMT_YUV422P});
    present::Stretch stretch;
    ASSERT_TRUE(stretch.convert(picture, halved));
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x)
            ASSERT_NEAR(halved.planes[0][y * halved.strides[0] + x], (16 + 235) / 2.0, 1) << x << "," << y;
    }
}

/// Decoders on graphics cards hand over 4:2:0 with both chroma planes interleaved in one.
TEST(Stretch, ShowsAPictureOfInterleavedChromaAsTheSamePictureInPlanes) {
    const Size from{96, 48};
    const Size to{40, 20};
    const auto swirl = [](double x, double y) { return 128 + 100 * std::sin(x / 5) * std::cos(y / 3); };
    PictureBuffer planar;
    PictureBuffer interleaved;
    const Picture& picture = paint(planar, from, {swirl, swirl, swirl});
    const Picture& nv12 = *interleaved.reshape({from, AV_PIX_FMT_NV12});
    SwsContext* toNv12 = sws_getContext(from.width, from.height, AV_PIX_FMT_YUV420P, from.width, from.height,
                                        AV_PIX_FMT_NV12, SWS_POINT, nullptr, nullptr, nullptr);
    ASSERT_TRUE(toNv12);
    sws_scale(toNv12, picture.planes.data(), picture.strides.data(), 0, from.height, nv12.planes.data(),
              nv12.strides.data());
    sws_freeContext(toNv12);

    PictureBuffer fromPlanes;
    PictureBuffer fromInterleaved;
    const Picture& expected = *fromPlanes.reshape({to, AV_PIX_FMT_YUV422P});
    const Picture& shown = *fromInterleaved.reshape({to, AV_PIX_FMT_YUV422P});
    present::Stretch one;
    present::Stretch other;
    ASSERT_TRUE(one.convert(picture, expected));
    ASSERT_TRUE(other.convert(nv12, shown));
    for (int plane = 0; plane < kPlanes; ++plane) {
        const Size area = plane == 0 ? to : chromaOf(to, 1, 0);
        for (int y = 0; y < area.height; ++y) {
            for (int x = 0; x < area.width; ++x) {
                ASSERT_EQ(shown.planes[plane][y * shown.strides[plane] + x],
                          expected.planes[plane][y * expected.strides[plane] + x])
                    << "plane " << plane << " at " << x << "," << y;
            }
        }
    }
}

} // namespace
