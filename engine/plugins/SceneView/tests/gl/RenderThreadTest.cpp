#include "GlFixture.h"
#include "engine/include/QM2Config.h"
#include "engine/plugins/SceneView/render/CWinOpenGLDisplay.h"

#include <gmock/gmock.h>

namespace {

TEST(RenderThread, StartsOnlyForAWindowAndOnlyOnce) {
    WorkBuffer pictures;
    const gltest::YuvPicture picture = gltest::PolarChart::picture();
    pictures.store(Planes::ofPacked(picture.bytes.data(), {512, 512}));
    CWinOpenGLDisplay display;
    EXPECT_EQ(display.init({0, &pictures, {512, 512}, {512, 512}}), QM2_OK);
    bool inited = true;
    EXPECT_EQ(display.getConfig({QM2_CFG_DISPLAY_RENDER_INITED, inited}), QM2_ERR_DISPLAY_STATE);
    EXPECT_FALSE(inited);
    QM2Snapshot snapshot;
    EXPECT_EQ(display.getConfig({QM2_CFG_DISPLAY_GL_SNAPSHOT, snapshot}), QM2_OK);
    EXPECT_TRUE(snapshot.pixels.empty());

    gltest::TestWindow window({100, 100, 320, 240});
    EXPECT_EQ(display.init({window.id(), &pictures, {512, 512}, {512, 512}}), QM2_OK);
    EXPECT_EQ(display.getConfig({QM2_CFG_DISPLAY_RENDER_INITED, inited}), QM2_OK);
    EXPECT_TRUE(inited);
    EXPECT_EQ(display.init({window.id(), &pictures, {512, 512}, {512, 512}}), QM2_ERR_DISPLAY_STATE);
    display.setConfig({QM2_CFG_DISPLAY_FISHEYE_MODE, 11});
    display.render();
    EXPECT_TRUE(test::waitUntil([&] {
        display.getConfig({QM2_CFG_DISPLAY_GL_SNAPSHOT, snapshot});
        return snapshot.dwWidth == 320 && snapshot.dwHeight == 240;
    }));
    display.Uninit();
    EXPECT_EQ(display.getConfig({QM2_CFG_DISPLAY_RENDER_INITED, inited}), QM2_ERR_DISPLAY_STATE);
}

} // namespace
