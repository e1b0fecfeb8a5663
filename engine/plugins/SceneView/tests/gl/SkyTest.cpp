#include "GlFixture.h"
#include "engine/plugins/SceneView/fisheye/SkyBackground.h"
#include "tests/support/Environment.h"

#include <gmock/gmock.h>

#include <cmath>

namespace {

using testing::ElementsAre;

std::vector<uint8_t> decoded(std::vector<uint8_t> block) {
    int width = 0, height = 0;
    return decodeCloud(block, width, height);
}

TEST(CloudPicture, DecodesToAWholePicture) {
    int width = 0, height = 0;
    const std::vector<uint8_t> picture = decodeCloud(builtInCloud(), width, height);
    EXPECT_EQ(width, 480);
    EXPECT_EQ(height, 480);
    EXPECT_EQ(picture.size(), 480u * 480 * 3 / 2);
    // A faint light on black: bright in the middle, dark at the corners, grey chroma.
    EXPECT_EQ(picture[0], 16);
    EXPECT_GT(picture[240 * 480 + 240], 40);
    EXPECT_EQ(picture.back(), 128);
}

TEST(CloudPicture, ReadsRunsAndLiteralsOfEachLength) {
    // A 4 x 2 picture: 8 luma bytes, then 2 + 2 chroma.
    EXPECT_THAT(decoded({4,    0,    2,    0,    0x07, 0x83, // a run of 3 sevens
                         0x09, 0x01,                         // a literal of length 1: only its own byte
                         0x01, 0x03, 0x02, 0x03,             // a literal of 3
                         0x05, 0x80,                         // a run of none
                         0x04, 0xA0, 0x05,                   // a run of 5 fours, its length in the third byte
                         0x06, 0x40, 0x01, 0x00,             // a literal of length 1 with a four-byte header
                         0x08, 0x01}),
                ElementsAre(7, 7, 7, 9, 1, 2, 3, 4, 4, 4, 4, 4));
    // What a token would write past the picture is dropped.
    EXPECT_EQ(decoded({1, 0, 2, 0, 0x01, 0xA0, 0xFF}).size(), 3u);
}

TEST(SkyLayers, FollowTheCameraFasterAsItComesIn) {
    const SkyCamera overview{7.1f, 7.1f, 2.0f};
    EXPECT_FLOAT_EQ(SkyBackground::layerDistance(overview), 7.1f);
    EXPECT_FLOAT_EQ(SkyBackground::layerDistance({2.0f, 7.1f, 2.0f}), 0.0f);
    EXPECT_FLOAT_EQ(SkyBackground::layerDistance({9.0f, 7.1f, 2.0f}), (0.5f * 1.9f * 1.9f / 26.01f + 1) * 1.9f + 7.1f);
}

TEST(SkyLayers, ShowCloudAndStarsAroundTheBowl) {
    gltest::DirectRenderer view({100, 100, 800, 450}, gltest::PolarChart::picture());
    view.renderer.SetFishEyeMode(1);
    view.renderer.SetDisBackGroundSts(true, true);
    view.renderer.SetInitAnimalSts(false);
    // Outside the bowl's disc.
    const auto lit = [](const test::Image& screen) {
        int count = 0;
        for (int y = 0; y < screen.height; ++y)
            for (int x = 0; x < screen.width; ++x)
                count += std::hypot(x - 400, y - 225) > 200 && screen.at(x, y).red > 20;
        return count;
    };
    const test::Image screen = view.frameUntil([&](const test::Image& shot) { return lit(shot) > 200; });
    const auto folder = test::cacheFolder() / "fisheye-views";
    std::filesystem::create_directories(folder);
    screen.save(folder / "mode-1-sky.png");
    EXPECT_GT(lit(screen), 200);
    EXPECT_TRUE(view.renderer.needsFrame()); // the cloud turns and the stars twinkle on their own
}

} // namespace
