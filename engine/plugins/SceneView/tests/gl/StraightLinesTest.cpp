#include "GlFixture.h"
#include "tests/support/Environment.h"
#include "tests/support/Media.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

/// Four straight lines, seen through a 120-degree lens, as ffmpeg turns them into a 180-degree fisheye picture.
std::filesystem::path fisheyeScene() {
    std::string lines;
    for (const auto& [x, y, w, h] :
         {std::array{0, 760, 1024, 8}, {200, 0, 8, 1024}, {0, 300, 1024, 8}, {760, 0, 8, 1024}})
        lines += ",drawbox=x=" + std::to_string(x) + ":y=" + std::to_string(y) + ":w=" + std::to_string(w) +
                 ":h=" + std::to_string(h) + ":color=white:t=fill";
    return test::ffmpegMake(
        {"-f", "lavfi", "-i",
         "color=black:s=1024x1024" + lines +
             ",v360=input=flat:ih_fov=120:iv_fov=120:output=fisheye:h_fov=180:v_fov=180:w=512:h=512",
         "-frames:v", "1", "-pix_fmt", "yuv420p"},
        ".y4m");
}

struct Bend {
    int lines = 0;
    double largest = 0; ///< pixels off the straight line through each one
};

using Pixels = std::vector<std::array<double, 2>>;

/// How far the middles of 6-pixel slices across a stroke stray from the straight line that fits them best.
double strayOf(const Pixels& stroke, double ux, double uy) {
    std::map<int, std::pair<double, int>> slices;
    for (const auto& [x, y] : stroke) {
        auto& [sum, count] = slices[static_cast<int>(std::floor((x * ux + y * uy) / 6))];
        sum += -x * uy + y * ux;
        ++count;
    }
    // Slices where another line crosses hold more pixels than the stroke's own width gives: leave them out.
    std::vector<int> counts;
    for (const auto& [slice, sum] : slices)
        counts.push_back(sum.second);
    std::ranges::nth_element(counts, counts.begin() + static_cast<std::ptrdiff_t>(counts.size() / 2));
    const int usual = counts[counts.size() / 2];
    std::vector<std::array<double, 2>> middles;
    for (const auto& [slice, sum] : slices)
        if (sum.second >= 4 && sum.second * 2 <= usual * 3)
            middles.push_back({slice * 6.0, sum.first / sum.second});
    double a = 0, b = 0, c = 0, d = 0;
    for (const auto& [t, m] : middles)
        a += t, b += m, c += t * t, d += t * m;
    const auto n = static_cast<double>(middles.size());
    const double slope = (n * d - a * b) / (n * c - a * a), offset = (b - slope * a) / n;
    double largest = 0;
    for (const auto& [t, m] : middles)
        largest = std::max(largest, std::abs(m - (slope * t + offset)) / std::sqrt(1 + slope * slope));
    return largest;
}

/// The bright strokes of the screen, taken one line at a time: the line through two of its pixels that most others
/// lie near, its pixels, then the next line among what is left.
Bend bendOf(const test::Image& screen) {
    Pixels left;
    for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x)
            if (screen.at(x, y).green > 128)
                left.push_back({double(x), double(y)});
    Bend bend;
    uint32_t random = 1;
    const auto pick = [&] {
        random = random * 1103515245u + 12345u;
        return static_cast<size_t>(random >> 8) % left.size();
    };
    while (left.size() >= 300) {
        double bestX = 0, bestY = 0, bestUx = 1, bestUy = 0;
        size_t bestCount = 0;
        for (int attempt = 0; attempt < 400; ++attempt) {
            const auto p = left[pick()], q = left[pick()];
            const double length = std::hypot(q[0] - p[0], q[1] - p[1]);
            if (length < 50)
                continue;
            const double ux = (q[0] - p[0]) / length, uy = (q[1] - p[1]) / length;
            const auto near = std::ranges::count_if(
                left, [&](const auto& r) { return std::abs(-(r[0] - p[0]) * uy + (r[1] - p[1]) * ux) < 4; });
            if (static_cast<size_t>(near) > bestCount)
                bestCount = static_cast<size_t>(near), bestX = p[0], bestY = p[1], bestUx = ux, bestUy = uy;
        }
        if (bestCount < 300)
            break;
        Pixels stroke, rest;
        for (const auto& r : left)
            (std::abs(-(r[0] - bestX) * bestUy + (r[1] - bestY) * bestUx) < 4 ? stroke : rest).push_back(r);
        bend.largest = std::max(bend.largest, strayOf(stroke, bestUx, bestUy));
        ++bend.lines;
        left = std::move(rest);
    }
    return bend;
}

TEST(PerspectiveViews, ShowTheSceneStraightLinesStraight) {
    gltest::DirectRenderer view({100, 100, 800, 450}, gltest::YuvPicture::load(fisheyeScene()));
    view.renderer.SetFishEyeMode(3);
    view.renderer.OnDoubleClick(200, 300); // the bottom left quadrant, enlarged
    struct Look {
        float dx, dy; ///< a drag that turns and zooms the view
    };
    for (const Look look : {Look{0, 0}, Look{150, 0}, Look{-60, -40}}) {
        view.renderer.OnTouchMove(400, 300, 400 + look.dx, 300 + look.dy);
        Bend bend;
        int frames = 0;
        const test::Image screen = view.frameUntil([&](const test::Image& shot) {
            bend = bendOf(shot);
            return ++frames > 2 && bend.lines > 0;
        });
        screen.save(test::cacheFolder() / ("straight-lines-" + std::to_string(static_cast<int>(look.dx)) + ".png"));
        EXPECT_GE(bend.lines, 1);
        // The camera stands a little off the dome's centre and the radius law shrinks towards the pole, so a line
        // across the whole window keeps a bow of a few pixels; another lens law bends it beyond recognition.
        EXPECT_LE(bend.largest, 5.0) << "after a drag of " << look.dx << "," << look.dy;
    }
}

} // namespace
