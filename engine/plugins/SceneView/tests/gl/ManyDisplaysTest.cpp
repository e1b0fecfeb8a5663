/*
 * Stresses sixteen scene view displays at once: one thread per tile draws without pause while
 * another changes, closes and reopens the same display. The drawing threads touch a tile's display
 * and picture, while its window belongs to the client thread until that is joined. Afterwards the
 * main thread draws alone and checks through snapshots that each display still works at its last
 * size.
 */
#include "GlFixture.h"
#include "engine/include/QM2Config.h"
#include "engine/plugins/SceneView/display/CQM2SceneView.h"
#include "engine/plugins/SceneView/render/CWinOpenGLDisplay.h"

#include <gmock/gmock.h>

#include <random>
#include <thread>

namespace {

using gltest::PolarChart;
using gltest::TestWindow;

// Laid out four to a row: index 5 sits at (260, 160).
constexpr int kDisplays = 16;
constexpr int kRounds = 30;

/// One tile: its window, its display, and the picture that its player draws.
struct Tile {
    explicit Tile(int index)
        : window({(index % 4) * 260, (index / 4) * 160, 240, 135}), picture(PolarChart::picture()) {
        // GL support is chosen before Init, which opens the display on the window.
        display.SetDisplayParam({QM2_CFG_DISPLAY_OPENGLES_SUPPORT, true});
        display.Init({window.id(), {0, 0, 240, 135}});
    }

    TestWindow window;
    gltest::YuvPicture picture;
    // Declared last, so it is destroyed first, while its window and picture still exist.
    CQM2SceneView display{[] { return std::make_unique<CWinOpenGLDisplay>(); }};
};

/// What a client may do to a tile while its player draws: everything that reaches the render thread.
void meddle(Tile& tile, std::mt19937& random) {
    std::uniform_int_distribution<int> pick(0, 5);
    switch (pick(random)) {
    case 0: {
        QM2Snapshot snapshot;
        tile.display.GetDisplayParam({QM2_CFG_DISPLAY_GL_SNAPSHOT, snapshot});
        // Four bytes a pixel, whatever size the tile has just now. The size_t widens the product
        // before it can overflow 32 bits.
        EXPECT_EQ(snapshot.pixels.size(), size_t{snapshot.dwWidth} * snapshot.dwHeight * 4);
        break;
    }
    case 1:
        tile.display.SetDisplayParam({QM2_CFG_DISPLAY_FISHEYE_MODE, std::uniform_int_distribution(0, 10)(random)});
        break;
    case 2: {
        const int width = std::uniform_int_distribution(60, 300)(random),
                  height = std::uniform_int_distribution(20, 200)(random);
        // The window changes first and the display is told after, so frames in between are drawn
        // for the old size. Tiles may come to overlap, which is harmless here because sizes are
        // checked and not screen pixels.
        tile.window.resize(width, height);
        tile.display.SetDisplayParam({QM2_CFG_DISPLAY_PARAM, {tile.window.id(), {0, 0, width, height}}});
        break;
    }
    case 3: {
        // A lens that the stream claims lies beyond the picture.
        std::uniform_int_distribution<int32_t> anywhere(-20000, 30000);
        tile.display.SetDisplayParam(
            {QM2_CFG_COMMON_FISHEYE_PARAM, {anywhere(random), anywhere(random), anywhere(random), anywhere(random)}});
        break;
    }
    case 4:
        // The player does not pause, so DrawFrame can arrive between these two calls. Init takes
        // the window's present area, which an earlier resize may have changed.
        tile.display.Uninit();
        tile.display.Init({tile.window.id(), {0, 0, tile.window.area().width, tile.window.area().height}});
        break;
    default:
        tile.display.SetDisplayParam({QM2_CFG_DISPLAY_UITOUCH_MOVED, {{10, 10}, {40, 30}}});
        tile.display.SetDisplayParam({QM2_CFG_DISPLAY_UITOUCH_DOUBLETAP, {50, 50}});
        break;
    }
}

TEST(ManyDisplays, SurviveSnapshotsModesSizesCropsAndClosesWhileTheyDraw) {
    // Outlives both groups of threads, which hold references to the tiles.
    std::vector<std::unique_ptr<Tile>> tiles;
    for (int index = 0; index < kDisplays; ++index)
        tiles.push_back(std::make_unique<Tile>(index));
    {
        std::vector<std::jthread> threads;
        for (int index = 0; index < kDisplays; ++index) {
            Tile& tile = *tiles[static_cast<size_t>(index)];
            // The jthread hands in its own stop token; its destructor requests the stop and joins.
            threads.emplace_back([&tile](std::stop_token stop) {
                while (!stop.stop_requested())
                    tile.display.DrawFrame(tile.picture.picture(), false);
            });
        }
        std::vector<std::jthread> clients;
        for (int index = 0; index < kDisplays; ++index)
            clients.emplace_back([&tile = *tiles[static_cast<size_t>(index)], index] {
                // Seeding with the index gives each tile the same series of actions in every run,
                // though the interleaving of threads still varies.
                std::mt19937 random(static_cast<uint32_t>(index));
                for (int round = 0; round < kRounds; ++round)
                    meddle(tile, random);
            });
        // Joined while the players still run, so that all 30 rounds of each client meet a drawing
        // display.
        for (std::jthread& client : clients)
            client.join();
    }
    // Every tile still draws: a snapshot of the plain view has its window's size.
    for (auto& tile : tiles) {
        // The random rounds may have left a fisheye mode on.
        tile->display.SetDisplayParam({QM2_CFG_DISPLAY_FISHEYE_MODE, 0});
        QM2Snapshot snapshot;
        // Draws again before each snapshot, since the last size may take a frame to show.
        ASSERT_TRUE(test::waitUntil([&] {
            tile->display.DrawFrame(tile->picture.picture(), false);
            tile->display.GetDisplayParam({QM2_CFG_DISPLAY_GL_SNAPSHOT, snapshot});
            return snapshot.dwWidth == static_cast<uint32_t>(tile->window.area().width);
        }));
        EXPECT_EQ(snapshot.dwHeight, static_cast<uint32_t>(tile->window.area().height));
    }
}

} // namespace
