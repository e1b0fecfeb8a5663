/*
 * Puts pictures on a real X window and measures what the screen then shows. ffmpeg or PolarChart
 * supplies the 4:2:0 bytes, DirectRenderer draws them into its TestWindow, and waitForScreen takes
 * screenshots until the caller's predicate accepts one. The judging works on screenshots:
 * flatPoints picks places for compareAt, and blobCentre finds a white dot again. A wait that ends
 * without success is not reported, so callers must judge the returned screenshot themselves.
 */
#include "GlFixture.h"

#include "tests/support/Media.h"
#include "tests/support/Process.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstring>
#include <stdexcept>

namespace gltest {

TestWindow::TestWindow(test::Rect area) : m_area(area) {
    // Comes first because XOpenDisplay(nullptr) takes the server's name from DISPLAY, so the
    // desktop has to be ready by then.
    test::desktop();
    m_display = XOpenDisplay(nullptr);
    if (!m_display)
        throw std::runtime_error("no X server");
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = 0;
    m_window = XCreateWindow(m_display, DefaultRootWindow(m_display), area.x, area.y, static_cast<unsigned>(area.width),
                             static_cast<unsigned>(area.height), 0, CopyFromParent, InputOutput, nullptr,
                             CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(m_display, m_window);
    // Xlib buffers requests; the sync makes the server handle them, so that other X connections
    // can use the window from here on.
    XSync(m_display, False);
}

TestWindow::~TestWindow() {
    XDestroyWindow(m_display, m_window);
    XCloseDisplay(m_display);
}

void TestWindow::resize(int width, int height) {
    XResizeWindow(m_display, m_window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(m_display, False);
    // screenshot() cuts m_area out of the desktop, so it has to follow the new size; the position
    // stays.
    m_area.width = width;
    m_area.height = height;
}

YuvPicture YuvPicture::load(const std::filesystem::path& file, const std::string& filter) {
    const std::string probe = test::outputOf({"ffmpeg", "-v", "error", "-i", file, "-vf", filter, "-frames:v", "1",
                                              "-pix_fmt", "yuv420p", "-f", "yuv4mpegpipe", "-"});
    YuvPicture picture;
    const size_t header = probe.find('\n');
    const std::string line = probe.substr(0, header);
    // stoi stops at the first character that is no digit: "YUV4MPEG2 W640 H360 F25:1" gives 640
    // and 360.
    picture.width = std::stoi(line.substr(line.find(" W") + 2));
    picture.height = std::stoi(line.substr(line.find(" H") + 2));
    // The second newline ends the FRAME line. With one frame asked for, all that follows is its
    // planes, 345600 bytes for 640 x 360.
    const size_t frame = probe.find('\n', header + 1) + 1;
    picture.bytes.assign(probe.begin() + static_cast<std::ptrdiff_t>(frame), probe.end());
    return picture;
}

std::filesystem::path YuvPicture::make(const std::string& source) {
    return test::ffmpegMake({"-f", "lavfi", "-i", source, "-frames:v", "1", "-pix_fmt", "yuv420p"}, ".y4m");
}

// The result points into `bytes` without copying, so it holds only while this object lives and its
// bytes are not replaced.
QM2Picture YuvPicture::picture() const {
    return {bytes.data(),
            {static_cast<uint32_t>(width), static_cast<uint32_t>(height), static_cast<uint32_t>(bytes.size()),
             QM2_COLOR_SPACE_YUV420PL}};
}

// `accept` may draw as well as judge; the screenshot it gets was then taken before that drawing.
test::Image waitForScreen(const TestWindow& window, const std::function<bool(const test::Image&)>& accept) {
    test::Image last;
    static_cast<void>(test::waitUntil([&] {
        last = window.screenshot();
        return accept(last);
    }));
    return last;
}

Difference compareAt(const test::Image& seen, int seenX, int seenY, const test::Image& expected,
                     const std::vector<std::pair<int, int>>& points) {
    // Without points this stays at 0 and looks like a perfect match, so callers should make sure
    // that they have some.
    Difference worst;
    for (const auto& [x, y] : points) {
        const int difference = test::distance(seen.at(seenX + x, seenY + y), expected.at(x, y));
        if (difference > worst.largest)
            worst = {difference, x, y};
    }
    return worst;
}

} // namespace gltest

namespace gltest {

// The margin bounds the grid as well as the neighbourhood, so no lookup leaves the image. With the
// defaults a 640 pixel row is probed at x = 4, 12 and so on to 628, each against its 9 x 9
// surroundings.
std::vector<std::pair<int, int>> flatPoints(const test::Image& expected, int step, int margin) {
    std::vector<std::pair<int, int>> points;
    for (int y = margin; y < expected.height - margin; y += step)
        for (int x = margin; x < expected.width - margin; x += step) {
            bool flat = true;
            for (int dy = -margin; dy <= margin && flat; ++dy)
                for (int dx = -margin; dx <= margin && flat; ++dx)
                    flat = test::distance(expected.at(x + dx, y + dy), expected.at(x, y)) <= 1;
            if (flat)
                points.emplace_back(x, y);
        }
    return points;
}

} // namespace gltest

#include <cmath>
#include <queue>
#include <set>

namespace gltest {

// `window` is declared before `renderer`, so it exists before the renderer and outlives it.
DirectRenderer::DirectRenderer(test::Rect area, YuvPicture picture) : window(area), m_picture(std::move(picture)) {
    if (renderer.Initialize(window.id(), m_picture.width, m_picture.height) != QM2_OK)
        throw std::runtime_error("no GL context");
}

void DirectRenderer::frame(int count) {
    const QM2Size size{static_cast<uint32_t>(m_picture.width), static_cast<uint32_t>(m_picture.height)};
    for (int i = 0; i < count; ++i)
        renderer.Render(Planes::ofPacked(m_picture.bytes.data(), size), m_serial, false, 0);
}

// Looks before it draws: a refused screenshot costs one more frame, an accepted one none.
test::Image DirectRenderer::frameUntil(const std::function<bool(const test::Image&)>& accept) {
    return waitForScreen(window, [&](const test::Image& screen) {
        if (accept(screen))
            return true;
        frame();
        return false;
    });
}

void DirectRenderer::replacePicture(YuvPicture picture) {
    m_picture = std::move(picture);
    // Frames of one picture share a serial; a new picture gets a new one.
    ++m_serial;
}

YuvPicture PolarChart::picture() {
    constexpr int n = kSize;
    // 128 is neutral chroma, so writing the luma plane alone gives a grey chart.
    YuvPicture chart{n, n, std::vector<uint8_t>(n * n * 3 / 2, 128)};
    const auto dotCentres = dots();
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const double u = (x + 0.5) / n - 0.5, v = (y + 0.5) / n - 0.5, r = std::hypot(u, v);
            const double angle = std::atan2(v, u) * 180 / M_PI + 180;
            // Rings lie at multiples of 0.05 and are 0.005 wide, about 2.6 pixels; the 0.0025
            // centres them.
            const bool ring = std::fmod(r + 0.0025, 0.05) < 0.005 && r < 0.5;
            // The angle shrinks as the radius grows, which keeps a spoke about 1.8 pixels wide.
            // Below a radius of 0.02 it stops growing, at 10 degrees.
            const bool spoke = std::fmod(angle + 1, 15.0) < 2.0 * 0.1 / std::max(r, 0.02) && r < 0.5;
            uint8_t luma = r < 0.5 ? 16 : 40;
            if (ring || spoke)
                luma = 90;
            for (const auto& [cx, cy] : dotCentres)
                if (std::hypot((x + 0.5) / n - cx, (y + 0.5) / n - cy) <= kDotRadius)
                    luma = 235;
            chart.bytes[static_cast<size_t>(y) * n + x] = luma;
        }
    return chart;
}

std::vector<std::array<double, 2>> PolarChart::dots() {
    std::vector<std::array<double, 2>> centres{{0.5, 0.5}};
    for (const double radius : {0.09, 0.18, 0.27, 0.36, 0.44})
        for (int step = 0; step < 12; ++step) {
            // Radii with an odd hundredth, 0.09 and 0.27, are turned by 15 degrees, so their dots
            // fall between those of their neighbours.
            const double angle = (step * 30 + 15 * (static_cast<int>(radius * 100) % 2)) * M_PI / 180;
            centres.push_back({0.5 + radius * std::cos(angle), 0.5 + radius * std::sin(angle)});
        }
    return centres;
}

// Starts at the white pixel closest to `near`, floods its four-connected neighbours and averages
// their centres; without a white pixel in the square it returns nothing.
std::optional<std::array<double, 2>> blobCentre(const test::Image& screen, std::array<double, 2> near, int reach) {
    const auto isWhite = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= screen.width || y >= screen.height)
            return false;
        const test::Rgb c = screen.at(x, y);
        return std::min({c.red, c.green, c.blue}) >= 170;
    };
    const int cx = static_cast<int>(std::lround(near[0])), cy = static_cast<int>(std::lround(near[1]));
    std::optional<std::pair<int, int>> start;
    double nearest = 1e9;
    for (int y = cy - reach; y <= cy + reach; ++y)
        for (int x = cx - reach; x <= cx + reach; ++x)
            if (isWhite(x, y) && std::hypot(x - near[0], y - near[1]) < nearest)
                nearest = std::hypot(x - near[0], y - near[1]), start = std::pair{x, y};
    if (!start)
        return std::nullopt;
    std::set<std::pair<int, int>> seen{*start};
    std::queue<std::pair<int, int>> open;
    open.push(*start);
    double sumX = 0, sumY = 0;
    // The cap keeps a large white area from being walked to its end.
    while (!open.empty() && seen.size() < 2000) {
        const auto [x, y] = open.front();
        open.pop();
        sumX += x + 0.5, sumY += y + 0.5;
        for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
            if (isWhite(x + dx, y + dy) && seen.insert({x + dx, y + dy}).second)
                open.push({x + dx, y + dy});
    }
    // Pixels still queued were seen but not summed. The start is always taken out, so the count is
    // at least one.
    const auto count = static_cast<double>(seen.size() - open.size());
    return std::array{sumX / count, sumY / count};
}

} // namespace gltest
