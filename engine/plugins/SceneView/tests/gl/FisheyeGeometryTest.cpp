/*
 * Draws a chart of dots in modes 1 to 10 and checks that the dots appear where the CPU evaluation
 * in Geometry puts them. expectedDots() asks that evaluation for window pixels, and probe() looks
 * for a blob near each of them in a screenshot. The parameterised test repeats the probe on the
 * images that frameUntil() offers, then judges the last measurement.
 */
#include "Geometry.h"
#include "GlFixture.h"
#include "tests/support/Environment.h"

#include <gmock/gmock.h>

namespace {

using gltest::DirectRenderer;
using gltest::PolarChart;

struct Shown {
    int mode;
    test::Rect window;
};

constexpr test::Rect kWide{100, 100, 800, 450};
constexpr test::Rect kPortrait{100, 100, 360, 640};

/// How far each dot lies from where the evaluation puts it, for the dots that the mode shows at a telling size.
struct Probes {
    int checked = 0;
    int missing = 0;
    double worst = 0;
    std::string detail;
};

/// Where the evaluation puts the dots that the mode shows at a telling size, in window pixels.
std::vector<std::array<double, 2>> expectedDots(int mode, const test::Rect& kWindow) {
    std::vector<std::array<double, 2>> points;
    // Each pane is asked for every dot, so a dot that two panes show is expected twice. Dots
    // within 8 pixels of the window's edge are left out, as the edge could cut them and shift the
    // centre that is measured.
    for (const geometry::Pane& pane : geometry::panesOf(mode, kWindow.width, kWindow.height))
        for (const auto& dot : PolarChart::dots())
            if (const auto point =
                    geometry::screenPoint(pane, {dot[0], dot[1]}, kWindow.height, PolarChart::kDotRadius);
                point && (*point)[0] >= 8 && (*point)[1] >= 8 && (*point)[0] <= kWindow.width - 8 &&
                (*point)[1] <= kWindow.height - 8)
                points.push_back(*point);
    return points;
}

Probes probe(const test::Image& screen, const std::vector<std::array<double, 2>>& expected) {
    Probes probes;
    for (const auto& [x, y] : expected) {
        ++probes.checked;
        const auto seen = gltest::blobCentre(screen, {x, y});
        // A dot without a blob adds nothing to `worst`, so a small `worst` means a match only
        // together with `missing` being 0.
        if (!seen) {
            ++probes.missing;
            probes.detail += " none near (" + std::to_string(x) + "," + std::to_string(y) + ")";
            continue;
        }
        const double off = std::hypot((*seen)[0] - x, (*seen)[1] - y);
        if (off > probes.worst) {
            probes.worst = off;
            probes.detail = " worst at (" + std::to_string(x) + "," + std::to_string(y) + ")";
        }
    }
    return probes;
}

class FisheyeGeometry : public testing::TestWithParam<Shown> {};

TEST_P(FisheyeGeometry, PutsTheChartsDotsWhereTheGeometrySays) {
    const auto [mode, window] = GetParam();
    DirectRenderer view(window, PolarChart::picture());
    view.renderer.SetFishEyeMode(mode);
    // Background and start animation go off because panesOf() describes the half sphere without
    // them.
    view.renderer.SetDisBackGroundSts(false, false);
    view.renderer.SetInitAnimalSts(false);
    view.frame(3);
    const auto expected = expectedDots(mode, window);
    Probes probes;
    // Each call replaces `probes` as a whole, so after the wait it describes the last image tested
    // and not a sum over several.
    const test::Image screen = view.frameUntil([&](const test::Image& shot) {
        probes = probe(shot, expected);
        return probes.checked > 0 && probes.missing == 0 && probes.worst <= 2.0;
    });
    const auto folder = test::cacheFolder() / "fisheye-views";
    std::filesystem::create_directories(folder);
    // Mode and width both go into the name, so mode 3 leaves mode-3-800.png and mode-3-360.png
    // side by side.
    screen.save(folder / ("mode-" + std::to_string(mode) + "-" + std::to_string(window.width) + ".png"));
    RecordProperty("dots", probes.checked);
    RecordProperty("worst_pixels", std::to_string(probes.worst));
    // Without this floor an empty list of expected dots would pass the other two checks with 0
    // missing and a worst of 0.
    EXPECT_GE(probes.checked, 8) << probes.detail;
    EXPECT_EQ(probes.missing, 0) << probes.detail;
    EXPECT_LE(probes.worst, 2.0) << probes.detail;
}

std::vector<Shown> allModes() {
    std::vector<Shown> shown;
    for (int mode = 1; mode <= 10; ++mode)
        shown.push_back({mode, kWide});
    return shown;
}

INSTANTIATE_TEST_SUITE_P(Modes, FisheyeGeometry, testing::ValuesIn(allModes()));
// Upright windows: the split views lay out their panels by the other side, and the wall's panels keep their shape.
INSTANTIATE_TEST_SUITE_P(Upright, FisheyeGeometry,
                         testing::Values(Shown{3, kPortrait}, Shown{4, kPortrait}, Shown{7, kPortrait},
                                         Shown{8, kPortrait}));

} // namespace
