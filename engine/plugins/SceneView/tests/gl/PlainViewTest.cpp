#include "GlFixture.h"
#include "engine/include/QM2Config.h"
#include "engine/plugins/SceneView/display/CQM2SceneView.h"
#include "engine/plugins/SceneView/render/CWinOpenGLDisplay.h"

#include <gmock/gmock.h>

namespace {

using gltest::TestWindow;
using gltest::YuvPicture;

/// A tile's display drawing through the GL path into a window of its own.
class PlainView : public testing::Test {
protected:
    void open(test::Rect area) {
        m_window.emplace(area);
        m_display.SetDisplayParam({QM2_CFG_DISPLAY_OPENGLES_SUPPORT, true});
        ASSERT_EQ(m_display.Init({m_window->id(), {0, 0, area.width, area.height}}), QM2_OK);
    }

    /// Draws `picture` until the window shows `expected` at its flat points, placed at (x, y).
    gltest::Difference showAndCompare(const YuvPicture& picture, const test::Image& expected, int x = 0, int y = 0) {
        const auto points = gltest::flatPoints(expected);
        EXPECT_GT(points.size(), 50u);
        gltest::Difference difference;
        gltest::waitForScreen(*m_window, [&](const test::Image& screen) {
            EXPECT_EQ(m_display.DrawFrame(picture.picture(), false), QM2_OK);
            difference = gltest::compareAt(screen, x, y, expected, points);
            return difference.largest <= kLevels;
        });
        return difference;
    }

    static constexpr int kLevels = 3;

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
    const bool isUpright = degrees % 180 == 0;
    open({200, 100, isUpright ? 640 : 360, isUpright ? 360 : 640});
    m_display.SetDisplayParam({QM2_CFG_DISPLAY_ROTATION_ANGLE, degrees});
    const auto difference = showAndCompare(YuvPicture::load(bars), test::Image::load(bars, judge));
    EXPECT_LE(difference.largest, kLevels) << "at " << difference.x << "," << difference.y;
}

INSTANTIATE_TEST_SUITE_P(Rotations, TurnedBars,
                         testing::Values(Turn{0, "null"}, Turn{90, "transpose=clock"}, Turn{180, "hflip,vflip"},
                                         Turn{270, "transpose=cclock"}));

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
    const auto difference = showAndCompare(YuvPicture::load(narrow), test::Image::load(narrow), 160, 0);
    EXPECT_LE(difference.largest, kLevels) << "at " << difference.x << "," << difference.y;
    const test::Image screen = m_window->screenshot();
    EXPECT_EQ(screen.crop({0, 0, 150, 360}).average(), (test::Rgb{0, 0, 0}));
    EXPECT_EQ(screen.crop({490, 0, 150, 360}).average(), (test::Rgb{0, 0, 0}));
}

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

TEST_F(PlainView, TakesASnapshotOfWhatTheScreenShows) {
    open({100, 100, 640, 360});
    const auto bars = YuvPicture::make("testsrc2=size=640x360");
    showAndCompare(YuvPicture::load(bars), test::Image::load(bars));
    QM2Snapshot snapshot;
    m_display.GetDisplayParam({QM2_CFG_DISPLAY_GL_SNAPSHOT, snapshot});
    ASSERT_EQ(snapshot.dwCSType, CWinOpenGLESRenderer::kSnapshotRgba);
    ASSERT_EQ(snapshot.dwWidth, 640u);
    ASSERT_EQ(snapshot.dwHeight, 360u);
    // Bottom row first, four bytes a pixel.
    test::Image shot{640, 360, std::string(640 * 360 * 3, '\0')};
    for (int y = 0; y < 360; ++y)
        for (int x = 0; x < 640; ++x)
            for (int component = 0; component < 3; ++component)
                shot.pixels[(static_cast<size_t>(y) * 640 + x) * 3 + component] =
                    static_cast<char>(snapshot.pixels[(static_cast<size_t>(359 - y) * 640 + x) * 4 + component]);
    EXPECT_EQ(shot, m_window->screenshot());
}

} // namespace
