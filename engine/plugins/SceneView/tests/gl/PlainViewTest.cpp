/*
 * Compares the plain view on screen with ffmpeg's own conversion of the same source. PlainView
 * opens a window with a display on it, and showAndCompare draws until the flat points of the
 * expected image agree or the wait ends; the test then judges the last difference. Turns, odd
 * widths, changes of shape and snapshots are covered that way, while the quad test drives the
 * renderer directly to reach its effect.
 */
#include "GlFixture.h"
#include "engine/include/QM2Config.h"
#include "engine/plugins/SceneView/display/CQM2SceneView.h"
#include "engine/plugins/SceneView/render/CWinOpenGLDisplay.h"
#include "engine/plugins/SceneView/render/CommonEffect.h"

#include <gmock/gmock.h>

namespace {

using gltest::TestWindow;
using gltest::YuvPicture;

/// A tile's display drawing through the GL path into a window of its own.
class PlainView : public testing::Test {
protected:
    void open(test::Rect area) {
        m_window.emplace(area);
        // Chosen before Init, as the display is opened on the window there.
        m_display.SetDisplayParam({QM2_CFG_DISPLAY_OPENGLES_SUPPORT, true});
        ASSERT_EQ(m_display.Init({m_window->id(), {0, 0, area.width, area.height}}), QM2_OK);
    }

    /// Draws `picture` until the window shows `expected` at its flat points, placed at (x, y).
    gltest::Difference showAndCompare(const YuvPicture& picture, const test::Image& expected, int x = 0, int y = 0) {
        const auto points = gltest::flatPoints(expected);
        // With no points compareAt would report a difference of 0 and any screen would pass.
        EXPECT_GT(points.size(), 50u);
        gltest::Difference difference;
        // Each screenshot is taken before the frame drawn in the same pass, so the first one shows
        // what was there earlier. `difference` keeps the result of the last pass, also when the
        // wait ends without a match.
        gltest::waitForScreen(*m_window, [&](const test::Image& screen) {
            EXPECT_EQ(m_display.DrawFrame(picture.picture(), false), QM2_OK);
            difference = gltest::compareAt(screen, x, y, expected, points);
            return difference.largest <= kLevels;
        });
        return difference;
    }

    // Levels out of 255 in a colour component, room for the rounding by which two YUV conversions
    // differ.
    static constexpr int kLevels = 3;

    // Declared before the display, so that the display is destroyed first, while its window still
    // exists.
    std::optional<TestWindow> m_window;
    CQM2SceneView m_display{[] { return std::make_unique<CWinOpenGLDisplay>(); }};
};

struct Turn {
    uint32_t degrees;
    const char* judge; ///< ffmpeg's filter for the same turn
};

class TurnedBars : public PlainView, public testing::WithParamInterface<Turn> {};

TEST_P(TurnedBars, MatchFfmpegsConversion) {
    const auto [degrees, judge] = GetParam();
    const auto bars = YuvPicture::make("smptebars=size=640x360");
    // At 90 and 270 degrees the window is 360 x 640, so the turned picture fills it and needs no
    // scaling.
    const bool isUpright = degrees % 180 == 0;
    open({200, 100, isUpright ? 640 : 360, isUpright ? 360 : 640});
    m_display.SetDisplayParam({QM2_CFG_DISPLAY_ROTATION_ANGLE, degrees});
    // The display gets the unturned picture and has to do the turn itself; ffmpeg's filter turns
    // just the expected image.
    const auto difference = showAndCompare(YuvPicture::load(bars), test::Image::load(bars, judge));
    EXPECT_LE(difference.largest, kLevels) << "at " << difference.x << "," << difference.y;
}

INSTANTIATE_TEST_SUITE_P(Rotations, TurnedBars,
                         testing::Values(Turn{0, "null"}, Turn{90, "transpose=clock"}, Turn{180, "hflip,vflip"},
                                         Turn{270, "transpose=cclock"}));

// Rows of 1278 luma and 639 chroma bytes are no multiples of four, which is OpenGL's default row
// alignment. Reading them with that alignment would slant the picture.
TEST_F(PlainView, ShowsAWidthThatIsNoMultipleOfEight) {
    const auto bars = YuvPicture::make("smptebars=size=1278x720");
    open({100, 100, 1278, 720});
    const auto difference = showAndCompare(YuvPicture::load(bars), test::Image::load(bars));
    EXPECT_LE(difference.largest, kLevels) << "at " << difference.x << "," << difference.y;
}

TEST_F(PlainView, FitsANewShapeOfPicture) {
    open({100, 100, 640, 360});
    const auto wide = YuvPicture::make("smptebars=size=640x360");
    EXPECT_LE(showAndCompare(YuvPicture::load(wide), test::Image::load(wide)).largest, kLevels);
    // Half as wide at the same height: pillar-boxed, at its own size, in the middle.
    const auto narrow = YuvPicture::make("smptebars=size=320x360");
    // The window and display stay open, so the new shape has to be noticed from the frame itself.
    // (640 - 320) / 2 puts its left edge at 160.
    const auto difference = showAndCompare(YuvPicture::load(narrow), test::Image::load(narrow), 160, 0);
    EXPECT_LE(difference.largest, kLevels) << "at " << difference.x << "," << difference.y;
    const test::Image screen = m_window->screenshot();
    // Both crops stop ten pixels short of the picture, which covers x 160 to 480, so that its edge
    // cannot tint the average.
    EXPECT_EQ(screen.crop({0, 0, 150, 360}).average(), (test::Rgb{0, 0, 0}));
    EXPECT_EQ(screen.crop({490, 0, 150, 360}).average(), (test::Rgb{0, 0, 0}));
}

// The turn comes after frames were shown, so a fit worked out for the upright picture must not be
// kept.
TEST_F(PlainView, FitsThePictureAgainWhenItTurns) {
    open({100, 100, 640, 360});
    const auto bars = YuvPicture::make("smptebars=size=640x360");
    const YuvPicture picture = YuvPicture::load(bars);
    EXPECT_LE(showAndCompare(picture, test::Image::load(bars)).largest, kLevels);
    // Upright now, 202.5 pixels wide at the window's height, in the middle.
    m_display.SetDisplayParam({QM2_CFG_DISPLAY_ROTATION_ANGLE, 90u});
    const auto difference =
        showAndCompare(picture, test::Image::load(bars, "transpose=clock,scale=202:360:flags=bilinear"), 219, 0);
    EXPECT_LE(difference.largest, kLevels) << "at " << difference.x << "," << difference.y;
}

TEST(PlainQuad, IsPlacedWhereItsCentreAndHalfSizesSay) {
    // A white picture of the window's shape, so that it fills the view from -1 to 1 until the quad is moved.
    gltest::YuvPicture white{640, 360, std::vector<uint8_t>(640 * 360 * 3 / 2, 128)};
    // Luma 235 with chroma 128 is full white in video range.
    std::fill_n(white.bytes.begin(), 640 * 360, uint8_t{235});
    gltest::DirectRenderer view({100, 100, 640, 360}, white);
    // Fills the window with white first, so the black areas below also show that nothing of the
    // full view remains.
    view.frame();
    // Centre 0.5 and half size 0.5 span 0 to 1 on both axes. With y pointing up, that is x 320 to
    // 640 and y 0 to 180 on the screen.
    view.renderer.withPlainEffect([](CommonEffect& plain) { plain.setQuad(0.5f, 0.5f, 0.5f, 0.5f); });
    // The top-right quarter of the window, and nothing else.
    const auto isPlaced = [](const test::Image& screen) {
        return test::distance(screen.crop({330, 10, 300, 160}).average(), {255, 255, 255}) <= 3 &&
               screen.crop({0, 0, 310, 360}).average() == test::Rgb{0, 0, 0} &&
               screen.crop({320, 190, 320, 170}).average() == test::Rgb{0, 0, 0};
    };
    // Judged once more, because frameUntil also returns a screenshot that was never accepted.
    EXPECT_TRUE(isPlaced(view.frameUntil(isPlaced)));
}

/// The snapshot turned into a screenshot: it comes bottom row first, four bytes a pixel.
test::Image imageOf(const QM2Snapshot& snapshot) {
    const auto width = static_cast<int>(snapshot.dwWidth), height = static_cast<int>(snapshot.dwHeight);
    test::Image shot{width, height, std::string(static_cast<size_t>(width) * height * 3, '\0')};
    // Row y of the screenshot comes from row height - 1 - y: of 360 rows, the first is read from
    // row 359. The fourth byte of a pixel is dropped.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int component = 0; component < 3; ++component)
                shot.pixels[(static_cast<size_t>(y) * width + x) * 3 + component] = static_cast<char>(
                    snapshot.pixels[(static_cast<size_t>(height - 1 - y) * width + x) * 4 + component]);
    return shot;
}

TEST_F(PlainView, TakesASnapshotOfWhatTheScreenShows) {
    open({100, 100, 640, 360});
    const auto bars = YuvPicture::make("testsrc2=size=640x360");
    const YuvPicture picture = YuvPicture::load(bars);
    // Serves as the wait until the picture is on the screen; the comparison that counts follows
    // below.
    showAndCompare(picture, test::Image::load(bars));
    QM2Snapshot snapshot;
    m_display.GetDisplayParam({QM2_CFG_DISPLAY_GL_SNAPSHOT, snapshot});
    ASSERT_EQ(snapshot.dwCSType, CWinOpenGLESRenderer::kSnapshotRgba);
    ASSERT_EQ(snapshot.dwWidth, 640u);
    ASSERT_EQ(snapshot.dwHeight, 360u);
    // Compared exactly, without kLevels, since both sides show the same rendered pixels and no
    // second conversion is involved.
    EXPECT_EQ(imageOf(snapshot), m_window->screenshot());

    // A view of four panels is taken whole too, not only the panel drawn last.
    m_display.SetDisplayParam({QM2_CFG_DISPLAY_FISHEYE_MODE, 3});
    // Draws, takes the snapshot and compares anew in each pass, because the new mode may need more
    // than one frame to reach the screen.
    EXPECT_TRUE(test::waitUntil([&] {
        m_display.DrawFrame(picture.picture(), false);
        m_display.GetDisplayParam({QM2_CFG_DISPLAY_GL_SNAPSHOT, snapshot});
        return snapshot.dwWidth == 640 && snapshot.dwHeight == 360 && imageOf(snapshot) == m_window->screenshot();
    }));
}

} // namespace
