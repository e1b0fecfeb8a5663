/*
 * Checks the pure geometry of Layout::calculate and fishEyeCrop, without a window or a renderer.
 * Tables of worked cases fix the exact rectangles for the fit modes, the left-edge rule and the
 * lens crop. A last test feeds both functions random input and asks just that the source rectangle
 * stays even and inside the picture.
 */
#include "engine/plugins/SceneView/display/Layout.h"

#include <gtest/gtest.h>
#include <random>

// GoogleTest finds this by argument-dependent lookup, which would not see it inside the unnamed
// namespace below.
void PrintTo(const QM2Rect& rect, std::ostream* out) {
    *out << rect.left << ',' << rect.top << ',' << rect.right << ',' << rect.bottom;
}

namespace {

constexpr QM2DisplayFrameInfo kFullHd{1920, 1080};

// OR-ing the edges leaves the lowest bit set if one of them is odd: 1 | 0 | 4 | 4 = 5 fails. The
// signs are tested before the casts, which would turn a negative edge into a huge number. An empty
// rectangle passes.
bool isEvenAndInside(const QM2Rect& rect, QM2Size size) {
    return ((rect.left | rect.top | rect.right | rect.bottom) & 1) == 0 && rect.left >= 0 && rect.top >= 0 &&
           rect.width() >= 0 && rect.height() >= 0 && uint32_t(rect.right) <= size.dwWidth &&
           uint32_t(rect.bottom) <= size.dwHeight;
}

TEST(Layout, FitsThePictureByItsMode) {
    struct Case {
        QM2DisplayFrameInfo picture;
        LayoutOptions options;
        QM2Size resampled;
        QM2Rect viewport;
        QM2Rect source;
    };
    const QM2Rect window{0, 0, 1000, 1000}, whole{0, 0, 1920, 1080};
    // At 200 percent, 320x180 becomes 640x360, centred from (1000 - 640) / 2 = 180 and (1000 -
    // 360) / 2 = 320. Covering the square window instead keeps the full height and cuts the source
    // to 1080 columns.
    Case cases[] = {
        {kFullHd, {kFitZoom}, {1000, 562}, {0, 222, 1000, 782}, whole},
        {{320, 180}, {.zoom = {200}}, {640, 360}, {180, 320, 820, 680}, {0, 0, 320, 180}},
        {{.dwWidth = 1920, .dwHeight = 1080, .dwAspectRatio = 1},
         {kFitAspect},
         {1000, 750},
         {0, 128, 1000, 876},
         whole},
        {{.dwWidth = 1920, .dwHeight = 1080, .dwAspectRatio = 2},
         {kFitAspect, 90},
         {1000, 562},
         {222, 0, 782, 1000},
         whole},
        {{176, 144}, {kFitCif}, {352, 288}, {324, 356, 676, 644}, {0, 0, 176, 144}},
        {kFullHd, {kFitStretch}, {1000, 1000}, window, whole},
        {kFullHd, {.fitMode = kFitStretch, .limitToViewport = true}, {1000, 1000}, window, window},
        {kFullHd, {kFitCover}, {1776, 1000}, window, {418, 0, 1498, 1080}},
    };
    for (auto& [picture, options, resampled, viewport, source] : cases) {
        SCOPED_TRACE(options.fitMode);
        const Layout layout = Layout::calculate(picture, {window, window}, options);
        EXPECT_EQ(layout.resampled, resampled);
        EXPECT_EQ(layout.viewport, viewport);
        EXPECT_EQ(layout.source, source);
    }
}

// A 6x4 picture begins 2 from the left edge of a window 10 wide, but 6 from that of one 16 wide.
TEST(Layout, BeginsAtTheLeftEdgeOnlyWhenItWouldBeginCloseToIt) {
    // Between the first two rows just the left edge moves, from 4 to 0; the right edge stays at 8.
    const std::tuple<int32_t, bool, QM2Rect> cases[] = {
        {10, false, {4, 0, 8, 4}},
        {10, true, {0, 0, 8, 4}},
        {16, true, {8, 0, 12, 4}},
    };
    for (const auto& [width, snap, viewport] : cases) {
        LayoutOptions options{.snapToLeftEdge = snap};
        const QM2Rect window{0, 0, width, 4};
        EXPECT_EQ(Layout::calculate({6, 4}, {window, window}, options).viewport, viewport) << width << snap;
    }
}

TEST(Layout, CropsToTheLens) {
    // The lens is given in ten-thousandths. 5000, 5000 puts its centre at 960, 540, and 2605 of
    // 1920 and 4630 of 1080 both give a radius of about 500, hence 460 to 1460 and 40 to 1040. A
    // centre at 9900 would push the square outside, so it is moved back at its full size. Without
    // lens values the crop is a square of the shorter side.
    const std::tuple<QM2FishEyeParam, QM2Size, int, QM2Rect> cases[] = {
        {{}, {1920, 1080}, 1, {420, 0, 1500, 1080}},
        {{}, {1920, 1080}, kFishEyeModePlain, {0, 0, 1920, 1080}},
        {{}, {720, 1280}, 1, {0, 0, 720, 720}},
        {{5000, 5000, 2605, 4630}, {1920, 1080}, 1, {460, 40, 1460, 1040}},
        {{9900, 9900, 2605, 4630}, {1920, 1080}, 1, {920, 80, 1920, 1080}},
    };
    for (const auto& [lens, source, mode, crop] : cases)
        EXPECT_EQ(fishEyeCrop(lens, source, mode), crop);
}

TEST(Layout, NeverLeavesThePictureWhateverItIsTold) {
    // Default-seeded, so each run repeats the same sequence and a failure can be reproduced.
    std::mt19937 random;
    const auto upTo = [&](uint32_t limit) { return 1 + random() % limit; };
    // The random shift of 0 to 31 bits spreads the values over all magnitudes, from single digits
    // to the limits of int32_t, with both signs.
    const auto wild = [&] { return static_cast<int32_t>(random()) >> random() % 32; };
    for (int round = 0; round < 20'000; ++round) {
        // Even rounds have widths of 1 to 5 and each third round such heights, where rounding to
        // even edges leaves the least room.
        const QM2Size size{uint32_t(upTo(round % 2 ? 4000 : 5)), uint32_t(upTo(round % 3 ? 4000 : 5))};
        const QM2Rect window{0, 0, int(upTo(round % 5 ? 2000 : 4)), int(upTo(2000))};
        LayoutOptions options{uint32_t(upTo(6) - 1),
                              uint32_t(upTo(4) * 90),
                              {0, 0, int(upTo(5000)), int(upTo(2) - 1) * 999},
                              upTo(2) == 1};
        ASSERT_TRUE(
            isEvenAndInside(Layout::calculate({size.dwWidth, size.dwHeight}, {window, window}, options).source, size));
        ASSERT_TRUE(isEvenAndInside(fishEyeCrop({wild(), wild(), wild(), wild()}, size, upTo(10)), size));
    }
}

} // namespace
