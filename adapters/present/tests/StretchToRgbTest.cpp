#include "adapters/present/StretchToRgb.h"

#include <gtest/gtest.h>

extern "C" {
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>

using present::Picture;
using present::PictureBuffer;
using present::PictureFormat;
using present::Size;
using present::StretchToRgb;

namespace {

constexpr int kPlanes = 3;
constexpr uint32_t kBlack = 0xFF000000;

/// A window's back buffer, padded as the window's is.
const Picture& windowOf(PictureBuffer& buffer, Size size) {
    return *buffer.reshape({size, AV_PIX_FMT_RGB32});
}

uint32_t pixelAt(const Picture& window, int x, int y) {
    return reinterpret_cast<const uint32_t*>(window.planes[0] + y * window.strides[0])[x];
}

/// Where the centre of new pixel `i` of `to` falls among `from` source pixels; at the edges, the outermost ones.
double centreIn(int i, int from, int to) {
    return std::clamp((i + 0.5) * from / to - 0.5, 0.0, from - 1.0);
}

/// A full-range grey picture whose luma rises linearly across and down: bilinear interpolation reproduces it exactly
/// wherever it samples, so each pixel of the window must be the grey of the point where its centre falls, and any
/// shift of the picture shows. Around it the window is black.
TEST(StretchToRgb, SamplesWhereTheCentreOfEachPixelFallsAndPaintsTheRestBlack) {
    struct Case {
        Size from;
        Size window;
        StretchToRgb::Area area;
    };
    const Case cases[] = {
        {{1280, 720}, {254, 144}, {0, 0, {254, 144}}},     // a tile of the client's wall of sixteen
        {{1280, 720}, {480, 270}, {0, 0, {480, 270}}},     // sixteen tiles on a whole 1920x1080 screen
        {{1280, 720}, {640, 360}, {0, 0, {640, 360}}},     // nine
        {{1280, 720}, {960, 540}, {0, 0, {960, 540}}},     // four
        {{1280, 720}, {1920, 1080}, {0, 0, {1920, 1080}}}, // one, which grows the picture
        {{101, 57}, {37, 19}, {0, 0, {37, 19}}},           // odd sizes, part of a vector at the end of each line
        {{1280, 720}, {402, 400}, {0, 86, {402, 226}}},    // bars above and below
        {{720, 1280}, {1280, 720}, {438, 0, {404, 720}}},  // and left and right
    };
    for (const auto& [from, window, area] : cases) {
        const auto grey = [&](double x, double y) {
            return 16 + 110 * x / (from.width - 1) + 110 * y / (from.height - 1);
        };
        PictureBuffer source;
        const Picture& picture = *source.reshape({from, AV_PIX_FMT_YUV420P, AVCOL_SPC_BT470BG, true});
        for (int y = 0; y < from.height; ++y) {
            for (int x = 0; x < from.width; ++x)
                picture.planes[0][y * picture.strides[0] + x] = uint8_t(std::lround(grey(x, y)));
        }
        for (int plane = 1; plane < kPlanes; ++plane)
            std::fill_n(picture.planes[plane], picture.strides[plane] * ((from.height + 1) / 2), 128);
        PictureBuffer target;
        const Picture& shown = windowOf(target, window);
        StretchToRgb stretch;
        ASSERT_TRUE(stretch.convert(picture, shown, area));

        int worst = 0;
        int outside = 0;
        for (int y = 0; y < window.height; ++y) {
            for (int x = 0; x < window.width; ++x) {
                const uint32_t pixel = pixelAt(shown, x, y);
                const int inX = x - area.left;
                const int inY = y - area.top;
                if (inX < 0 || inY < 0 || inX >= area.size.width || inY >= area.size.height) {
                    outside += pixel != kBlack;
                    continue;
                }
                const double expected =
                    grey(centreIn(inX, from.width, area.size.width), centreIn(inY, from.height, area.size.height));
                for (const int shift : {0, 8, 16})
                    worst = std::max(worst, int(std::abs(int(pixel >> shift & 0xFF) - expected) + 0.5));
            }
        }
        const std::string what = std::to_string(from.width) + "x" + std::to_string(from.height) + " in " +
                                 std::to_string(window.width) + "x" + std::to_string(window.height);
        EXPECT_LE(worst, 1) << what;
        EXPECT_EQ(outside, 0) << what;
    }
}

/// Colours as libswscale converts them, for each matrix and range that cameras mark their streams with.
TEST(StretchToRgb, ConvertsColoursWithTheStreamsMatrixAndRange) {
    const Size size{64, 32};
    // libswscale's tables wrap round for colours far outside what video range can hold, so none is here.
    const uint8_t colours[][kPlanes] = {{16, 128, 128}, {235, 128, 128}, {81, 90, 240}, {145, 54, 34},
                                        {41, 240, 110}, {0, 0, 0},       {170, 166, 16}};
    for (const AVColorSpace matrix : {AVCOL_SPC_BT709, AVCOL_SPC_BT470BG, AVCOL_SPC_UNSPECIFIED}) {
        for (const bool fullRange : {false, true}) {
            const PictureFormat format{size, AV_PIX_FMT_YUV444P, matrix, fullRange};
            SwsContext* reference = sws_getContext(size.width, size.height, AV_PIX_FMT_YUV444P, size.width, size.height,
                                                   AV_PIX_FMT_RGB32, SWS_POINT, nullptr, nullptr, nullptr);
            ASSERT_TRUE(reference);
            sws_setColorspaceDetails(reference, sws_getCoefficients(matrix), fullRange, sws_getCoefficients(matrix),
                                     true, 0, 1 << 16, 1 << 16);
            for (const auto& colour : colours) {
                PictureBuffer source;
                const Picture& picture = *source.reshape(format);
                for (int plane = 0; plane < kPlanes; ++plane)
                    std::fill_n(picture.planes[plane], picture.strides[plane] * size.height, colour[plane]);
                PictureBuffer ours;
                PictureBuffer theirs;
                const Picture& shown = windowOf(ours, size);
                const Picture& expected = windowOf(theirs, size);
                StretchToRgb stretch;
                ASSERT_TRUE(stretch.convert(picture, shown, {0, 0, size}));
                sws_scale(reference, picture.planes.data(), picture.strides.data(), 0, size.height,
                          expected.planes.data(), expected.strides.data());
                const uint32_t a = pixelAt(shown, 5, 5);
                const uint32_t b = pixelAt(expected, 5, 5);
                for (const int shift : {0, 8, 16}) {
                    EXPECT_NEAR(int(a >> shift & 0xFF), int(b >> shift & 0xFF), 2)
                        << "matrix " << matrix << (fullRange ? " full" : " video") << " range, YUV " << int(colour[0])
                        << "," << int(colour[1]) << "," << int(colour[2]) << ", channel at bit " << shift;
                }
            }
            sws_freeContext(reference);
        }
    }
}

TEST(StretchToRgb, RefusesWindowsOfOtherPixelsAndAreasOutsideTheWindow) {
    PictureBuffer source;
    const Picture& picture = *source.reshape({{64, 32}, AV_PIX_FMT_YUV420P});
    PictureBuffer target;
    StretchToRgb stretch;
    EXPECT_FALSE(stretch.convert(picture, *target.reshape({{32, 16}, AV_PIX_FMT_RGB565}), {0, 0, {32, 16}}));
    const Picture& window = windowOf(target, {32, 16});
    EXPECT_FALSE(stretch.convert(picture, window, {2, 0, {32, 16}}));
    EXPECT_FALSE(stretch.convert(picture, window, {0, 0, {0, 16}}));
    EXPECT_TRUE(stretch.convert(picture, window, {0, 0, {32, 16}}));
}

} // namespace
