#include "GlFixture.h"
#include "engine/include/QM2Config.h"
#include "engine/plugins/SceneView/render/CWinOpenGLDisplay.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;

bool isInited(CWinOpenGLDisplay& display) {
    bool inited = true;
    const QM2Result result = display.getConfig({QM2_CFG_DISPLAY_RENDER_INITED, inited});
    EXPECT_EQ(result == QM2_OK, inited);
    return inited;
}

QM2Snapshot snapshotOf(CWinOpenGLDisplay& display) {
    QM2Snapshot snapshot;
    EXPECT_EQ(display.getConfig({QM2_CFG_DISPLAY_GL_SNAPSHOT, snapshot}), QM2_OK);
    return snapshot;
}

/// A window with the polar chart in the work buffer, and a display that has not been started on it.
struct ChartWindow {
    ChartWindow() { pictures.store(Planes::ofPacked(chart.bytes.data(), {512, 512})); }
    RendererSetup setup() const { return {window.id(), &pictures, {512, 512}, {512, 512}}; }
    /// Draws the chart, and gives the first snapshot that shows it.
    QM2Snapshot firstSnapshot() {
        display.render();
        QM2Snapshot snapshot;
        EXPECT_TRUE(test::waitUntil([&] {
            snapshot = snapshotOf(display);
            bool lit = false;
            for (size_t red = 0; red < snapshot.pixels.size(); red += 4)
                lit = lit || snapshot.pixels[red] > 100;
            return snapshot.dwWidth == 320 && snapshot.dwHeight == 240 && lit;
        }));
        return snapshot;
    }

    const gltest::YuvPicture chart = gltest::PolarChart::picture();
    WorkBuffer pictures;
    gltest::TestWindow window{{100, 100, 320, 240}};
    CWinOpenGLDisplay display;
};

TEST(RenderThread, StartsOnlyForAWindowAndOnlyOnce) {
    ChartWindow view;
    EXPECT_EQ(view.display.init({0, &view.pictures, {512, 512}, {512, 512}}), QM2_OK);
    EXPECT_FALSE(isInited(view.display));
    EXPECT_TRUE(snapshotOf(view.display).pixels.empty());

    EXPECT_EQ(view.display.init(view.setup()), QM2_OK);
    EXPECT_TRUE(isInited(view.display));
    EXPECT_EQ(view.display.init(view.setup()), QM2_ERR_DISPLAY_STATE);
    view.display.setConfig({QM2_CFG_DISPLAY_FISHEYE_MODE, 11});
    view.firstSnapshot();

    // Switching drawing on again changes nothing; off ends the thread, and a later init starts another.
    view.display.setRender(true);
    EXPECT_TRUE(isInited(view.display));
    view.display.setRender(false);
    EXPECT_FALSE(isInited(view.display));
    EXPECT_TRUE(snapshotOf(view.display).pixels.empty());
    EXPECT_EQ(view.display.init(view.setup()), QM2_OK);
    view.firstSnapshot();
    view.display.Uninit();
    EXPECT_FALSE(isInited(view.display));
}

TEST(RenderThread, DrawsCapturesAndSwitchesModeOnlyWhileShown) {
    ChartWindow view;
    ASSERT_EQ(view.display.init(view.setup()), QM2_OK);
    const QM2Snapshot plain = view.firstSnapshot();

    view.display.Show(false);
    view.display.setConfig({QM2_CFG_DISPLAY_FISHEYE_MODE, 3});
    view.display.render();
    EXPECT_TRUE(snapshotOf(view.display).pixels.empty());

    // The four-way view that was chosen while hidden is what shows once shown again.
    view.display.Show(true);
    QM2Snapshot shown;
    EXPECT_TRUE(test::waitUntil([&] {
        shown = snapshotOf(view.display);
        return shown.dwWidth == 320 && shown.pixels != plain.pixels;
    }));
    view.display.setConfig({QM2_CFG_DISPLAY_FISHEYE_MODE, 0});
    EXPECT_TRUE(test::waitUntil([&] { return snapshotOf(view.display).pixels == plain.pixels; }));
}

TEST(RenderThread, RunsTheContextOwnersHooksAndHonoursItsRefusal) {
    std::vector<std::string> calls;
    const auto hooks = [&](int answer) {
        return QM2DisplayContextHooks{[&calls, answer] { return calls.emplace_back("create"), answer; },
                                      [&calls] { calls.emplace_back("destroy"); },
                                      [&calls] { calls.emplace_back("uninit"); },
                                      [&calls] { calls.emplace_back("update"); }};
    };
    {
        ChartWindow view;
        view.display.setConfig({QM2_CFG_DISPLAY_OPENGLES_DISPLAYCONTEXT, hooks(0)});
        ASSERT_EQ(view.display.init(view.setup()), QM2_OK);
        view.firstSnapshot();
        EXPECT_THAT(calls, ElementsAre("create"));

        // A reset gives the context up but keeps the thread, so that the renderer cannot be started again.
        view.display.Reset();
        EXPECT_THAT(calls, ElementsAre("create", "uninit", "update"));
        EXPECT_FALSE(isInited(view.display));
        EXPECT_TRUE(snapshotOf(view.display).pixels.empty());
        EXPECT_EQ(view.display.init(view.setup()), QM2_ERR_DISPLAY_STATE);
        view.display.Reset();
        EXPECT_EQ(calls.size(), 3u);
    }
    EXPECT_THAT(calls, ElementsAre("create", "uninit", "update", "destroy"));

    calls.clear();
    ChartWindow refused;
    refused.display.setConfig({QM2_CFG_DISPLAY_OPENGLES_DISPLAYCONTEXT, hooks(5)});
    EXPECT_EQ(refused.display.init(refused.setup()), QM2_ERR_DISPLAY_INIT);
    QM2Result error = QM2_OK;
    refused.display.getConfig({QM2_CFG_DISPLAY_RENDER_ERROR, error});
    EXPECT_EQ(error, QM2_ERR_DISPLAY_INIT);
    EXPECT_FALSE(isInited(refused.display));
    EXPECT_THAT(calls, ElementsAre("create"));
}

TEST(RenderThread, DrawsTheCallersPlanesWhoseRowsAreLongerThanThePicture) {
    const auto barsFile = gltest::YuvPicture::make("smptebars=size=320x240");
    const gltest::YuvPicture bars = gltest::YuvPicture::load(barsFile);
    // Rows of 352 and 176 bytes, the padding white, so that reading it as picture would show.
    constexpr uint32_t kWidth = 320, kHeight = 240, kLumaStride = 352, kChromaStride = 176;
    std::vector<uint8_t> padded(kLumaStride * kHeight + 2 * kChromaStride * kHeight / 2, 255);
    const Planes packed = Planes::ofPacked(bars.bytes.data(), {kWidth, kHeight});
    Planes given{{kWidth, kHeight}, {}, kLumaStride, kChromaStride};
    uint8_t* plane = padded.data();
    for (int index = 0; index < 3; ++index) {
        const uint32_t width = index == 0 ? kWidth : kWidth / 2, rows = index == 0 ? kHeight : kHeight / 2;
        const uint32_t from = index == 0 ? packed.lumaStride : packed.chromaStride;
        const uint32_t to = index == 0 ? kLumaStride : kChromaStride;
        for (uint32_t row = 0; row < rows; ++row)
            std::copy_n(packed.data[index] + row * from, width, plane + row * to);
        given.data[index] = plane;
        plane += to * rows;
    }

    ChartWindow view;
    ASSERT_EQ(view.display.init(view.setup()), QM2_OK);
    view.firstSnapshot();
    view.display.render(given);
    const test::Image expected = test::Image::load(barsFile);
    const auto points = gltest::flatPoints(expected);
    gltest::Difference difference;
    gltest::waitForScreen(view.window, [&](const test::Image& screen) {
        difference = gltest::compareAt(screen, 0, 0, expected, points);
        return difference.largest <= 3;
    });
    EXPECT_LE(difference.largest, 3) << "at " << difference.x << "," << difference.y;
}

} // namespace
