// A fisheye camera of the stand-in service, played live through the real plug-ins into a window drawn with OpenGL ES.
#include "../gl/Geometry.h"
#include "../gl/GlFixture.h"
#include "tests/driver/CameraFeed.h"
#include "tests/driver/PlayerDriver.h"
#include "tests/support/Environment.h"
#include "tests/support/Process.h"

#include <gmock/gmock.h>

namespace {

constexpr test::Rect kWindow{100, 100, 800, 450};

/// The polar chart as the camera's clip: one second of it, in H.264.
std::filesystem::path chartClip() {
    const gltest::YuvPicture chart = gltest::PolarChart::picture();
    std::string frames;
    for (int frame = 0; frame < 25; ++frame)
        frames.append(chart.bytes.begin(), chart.bytes.end());
    const std::filesystem::path clip = test::scratchFile(".h264");
    test::outputOf({"ffmpeg",    "-v",  "error", "-f", "rawvideo", "-pix_fmt", "yuv420p", "-s",
                    "512x512",   "-r",  "25",    "-i", "-",        "-c:v",     "libx264", "-preset",
                    "ultrafast", "-qp", "8",     "-g", "25",       clip},
                   frames);
    return clip;
}

/// How many of the dots that the geometry puts on the screen are seen there, within 2 pixels.
std::pair<int, int> dotsSeen(const test::Image& screen, int mode) {
    int expected = 0, seen = 0;
    for (const geometry::Pane& pane : geometry::panesOf(mode, kWindow.width, kWindow.height))
        for (const auto& dot : gltest::PolarChart::dots())
            if (const auto point =
                    geometry::screenPoint(pane, {dot[0], dot[1]}, kWindow.height, gltest::PolarChart::kDotRadius);
                point && (*point)[0] >= 8 && (*point)[1] >= 8 && (*point)[0] <= kWindow.width - 8 &&
                (*point)[1] <= kWindow.height - 8) {
                ++expected;
                const auto blob = gltest::blobCentre(screen, *point);
                seen += blob && std::hypot((*blob)[0] - (*point)[0], (*blob)[1] - (*point)[1]) <= 2;
            }
    return {seen, expected};
}

TEST(FisheyeCamera, PlaysLiveInTheFisheyeViews) {
    test::StandIn standIn{{"--cameras", "1"}};
    const std::string camera = test::demo::cameraId(1);
    standIn.control("camera", test::json({{"id", camera}, {"clip", chartClip().string()}, {"sound", "none"}}));
    test::CameraFeed feed(standIn, camera);
    const test::PlayerWindow window(kWindow);
    test::PlayerDriver driver(window);
    driver->SetConfig({QM2_CFG_DISPLAY_OPENGLES_SUPPORT, true});
    feed.startLive();
    ASSERT_TRUE(driver.play(feed.url()));
    const auto expectView = [&](int mode, const char* when) {
        std::pair<int, int> dots;
        EXPECT_TRUE(test::waitUntil([&] {
            dots = dotsSeen(test::desktop().screenshot(kWindow), mode);
            return dots.second >= 8 && dots.first == dots.second;
        })) << when
            << ", mode " << mode << ": " << dots.first << " of " << dots.second;
    };
    for (const int mode : {9, 3, 5}) {
        driver->SetConfig({QM2_CFG_DISPLAY_FISHEYE_MODE, mode});
        expectView(mode, "playing");
    }

    // A paused picture is drawn by the display's other layer, into the same window, in the view chosen while paused;
    // playing again takes it back.
    ASSERT_EQ(driver->Pause(), QM2_OK);
    driver->SetConfig({QM2_CFG_DISPLAY_FISHEYE_MODE, 3});
    driver->RefreshDisplay();
    expectView(3, "paused");
    ASSERT_EQ(driver->Play(), QM2_OK);
    driver->SetConfig({QM2_CFG_DISPLAY_FISHEYE_MODE, 9});
    expectView(9, "playing again");
}

} // namespace
