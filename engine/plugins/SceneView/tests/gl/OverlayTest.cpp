/*
 * Checks what the plain effect and the lens correction draw over a picture: face boxes and labels,
 * a logo, and the correction's mark. Each test gives a DirectRenderer the same dark grey picture,
 * sets the overlay, renders until the screen looks right, and then counts pixels near a given
 * colour in fixed areas. The checks after a wait repeat its condition, because the wait returns
 * its last screenshot even when nothing matched.
 */
#include "GlFixture.h"
#include "engine/include/QM2Config.h"
#include "engine/plugins/SceneView/render/CommonEffect.h"
#include "tests/support/Environment.h"
#include "tests/support/Media.h"

#include <gmock/gmock.h>

namespace {

using gltest::DirectRenderer;
using gltest::YuvPicture;

// As large as the grey picture, so that one picture pixel falls on one screen pixel and the areas
// below can be given in picture coordinates.
constexpr test::Rect kWindow{100, 100, 640, 360};
constexpr char kFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

/// Dark grey, so that a drawn frame tells from the empty window.
YuvPicture greyPicture() {
    YuvPicture picture{640, 360, std::vector<uint8_t>(640 * 360 * 3 / 2, 128)};
    // Luma 60 in video range is (60 - 16) * 255 / 219, about 51 in each component, which is what
    // isDrawn looks for.
    std::fill_n(picture.bytes.begin(), 640 * 360, uint8_t{60});
    return picture;
}

bool isDrawn(const test::Image& screen) {
    // The point lies to the right of the face's box and labels and of the logo's quarter, so an
    // overlay does not hide the grey.
    return test::distance(screen.at(630, 200), {51, 51, 51}) <= 3;
}

bool isColour(test::Rgb pixel, test::Rgb colour) {
    // Loose enough for slightly blended edges, yet the grey background stays out: its 51 is 204
    // away from a full component.
    return test::distance(pixel, colour) < 60;
}

// The area is not clipped, so callers must keep it inside the screenshot.
int countColour(const test::Image& screen, test::Rect area, test::Rgb colour) {
    int count = 0;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x)
            count += isColour(screen.at(x, y), colour);
    return count;
}

constexpr test::Rgb kGreen{0, 255, 0};
constexpr test::Rgb kRed{255, 0, 0};

// A face of 80 x 80 at (200, 100) gets a box widened by a fifth on every side: x 184 to 296, y 84 to 196.
constexpr test::Rect kTopEdge{200, 80, 80, 8};
// Begins at x 300, just past the box's right edge at 296, so that the box's lines are not counted
// as text.
constexpr test::Rect kLabels{300, 100, 140, 90};

// One case: what is switched on for a face, and whether its box and labels should then show.
// Gender 0 is expected in red, others in green. False for labels means at most 100 coloured
// pixels, not strictly none.
struct Overlay {
    uint32_t option;
    int32_t gender;
    std::string name;
    bool box;
    bool labels;
};

class FaceOverlays : public testing::TestWithParam<Overlay> {};

TEST_P(FaceOverlays, DrawBoxesAndLabelsAsTheOptionsSay) {
    const Overlay overlay = GetParam();
    DirectRenderer view(kWindow, greyPicture());
    view.renderer.withPlainEffect([&](CommonEffect& plain) {
        plain.setFontPath(kFont);
        plain.setFaceOption(overlay.option);
        plain.setFaces({FaceRecord{7, overlay.gender, 42, 200, 100, 80, 80, overlay.name}});
    });
    const test::Rgb colour = overlay.gender != 0 ? kGreen : kRed;
    // isDrawn is needed because an empty window would already satisfy a case that expects neither
    // box nor labels.
    const test::Image screen = view.frameUntil([&](const test::Image& shot) {
        return isDrawn(shot) && (countColour(shot, kTopEdge, colour) > 40) == overlay.box &&
               (countColour(shot, kLabels, colour) > 100) == overlay.labels;
    });
    // Saved before the checks, so a failing case leaves its picture to look at.
    screen.save(test::cacheFolder() / ("face-overlay-" + std::to_string(overlay.option) + ".png"));
    ASSERT_TRUE(isDrawn(screen));
    EXPECT_EQ(countColour(screen, kTopEdge, colour) > 40, overlay.box);
    EXPECT_EQ(countColour(screen, kLabels, colour) > 100, overlay.labels);
    // The box starts at x 184, so nothing coloured belongs in the first 170 columns.
    EXPECT_EQ(countColour(screen, {0, 0, 170, 360}, colour), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Options, FaceOverlays,
    testing::Values(Overlay{kFaceBox, 1, "Ada", true, false},
                    Overlay{kFaceBox | kFaceGender | kFaceNumber | kFaceName, 0, "Ada", true, true},
                    Overlay{kFaceGender, 1, "", false, true}, Overlay{kFaceName, 1, "Zoë", false, false}));

// Five narrow letters against five wide ones: placeholders of one size for each letter would give
// about equal counts and fail.
TEST(FaceLabels, AreWrittenInTheFontsGlyphs) {
    DirectRenderer view(kWindow, greyPicture());
    view.renderer.withPlainEffect([](CommonEffect& plain) {
        plain.setFontPath(kFont);
        plain.setFaceOption(kFaceName);
        plain.setFaces({FaceRecord{7, 1, 0, 200, 100, 80, 80, "IIIII"}});
    });
    const test::Image narrow = view.frameUntil(
        [](const test::Image& shot) { return isDrawn(shot) && countColour(shot, kLabels, kGreen) > 0; });
    // Just the faces are replaced; the font and the option set above remain in use.
    view.renderer.withPlainEffect([](CommonEffect& plain) {
        plain.setFaces({FaceRecord{7, 1, 0, 200, 100, 80, 80, "WWWWW"}});
    });
    // The picture stands still, so a screenshot that differs from the first one shows the new
    // label.
    const int wide =
        countColour(view.frameUntil([&](const test::Image& shot) { return !(shot == narrow); }), kLabels, kGreen);
    // The same number of letters, drawn wider and darker where the glyphs are.
    EXPECT_GT(wide, 2 * countColour(narrow, kLabels, kGreen));
}

} // namespace

namespace {

/// A bitmap file of one colour, as ffmpeg writes it: rows bottom first, padded to four bytes.
std::filesystem::path bitmap(int width, int height, const std::string& colour) {
    return test::ffmpegMake({"-f", "lavfi", "-i",
                             "color=c=" + colour + ":s=" + std::to_string(width) + "x" + std::to_string(height),
                             "-frames:v", "1", "-pix_fmt", "bgr24"},
                            ".bmp");
}

TEST(Logo, IsDrawnWhereItsPlacementSaysAndOnlyFromAnUnpaddedBitmap) {
    DirectRenderer view(kWindow, greyPicture());
    view.renderer.withPlainEffect([](CommonEffect& plain) {
        // Three pixels of three bytes need padding: such a file is refused.
        plain.setLogo({bitmap(3, 4, "blue"), 0.5f, 0.5f, 0.5f, 0.5f});
        // Rows of eight pixels take 24 bytes, a multiple of four, so they need no padding. A
        // quarter of the width and half of the height make 160 x 180 pixels at the top left.
        plain.setLogo({bitmap(8, 8, "red"), 0.0f, 0.0f, 0.25f, 0.5f});
    });
    const test::Image screen = view.frameUntil([](const test::Image& shot) {
        return isDrawn(shot) && countColour(shot, {0, 0, 160, 180}, kRed) == 160 * 180;
    });
    EXPECT_EQ(countColour(screen, {0, 0, 160, 180}, kRed), 160 * 180);
    EXPECT_EQ(countColour(screen, {160, 0, 480, 360}, kRed), 0);
    // Blue anywhere would mean that the refused bitmap was drawn after all.
    EXPECT_EQ(countColour(screen, {0, 0, 640, 360}, {0, 0, 255}), 0);
}

TEST(LensCorrection, MarksTheCorrectedPictureInItsCorner) {
    DirectRenderer view(kWindow, greyPicture());
    // No distortion at all, and no crop: only the mark tells that correction is on.
    const std::vector<double> identity{0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0};
    view.renderer.setConfig({QM2_CFG_DISPLAY_DISTORTION_PARAM, identity});
    const test::Rgb white{255, 255, 255};
    // A fifth of the window wide at the bottom right; the picture itself is fitted as 0.83 of its height.
    const test::Rect corner{512, 300, 128, 60};
    // The grey picture has no white of its own, so white pixels in the corner can come from the
    // mark alone.
    const test::Image screen =
        view.frameUntil([&](const test::Image& shot) { return countColour(shot, corner, white) > 200; });
    EXPECT_GT(countColour(screen, corner, white), 200);
    EXPECT_EQ(countColour(screen, {0, 0, 500, 360}, white), 0);
    // Three values instead of thirteen are expected to end the correction, and the mark has to
    // vanish with it.
    view.renderer.setConfig({QM2_CFG_DISPLAY_DISTORTION_PARAM, std::vector<double>{1, 2, 3}});
    const test::Image off =
        view.frameUntil([&](const test::Image& shot) { return countColour(shot, corner, white) == 0; });
    EXPECT_EQ(countColour(off, corner, white), 0);
}

} // namespace
