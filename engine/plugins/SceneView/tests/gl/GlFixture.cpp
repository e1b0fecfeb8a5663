#include "GlFixture.h"

#include "tests/support/Media.h"
#include "tests/support/Process.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstring>
#include <stdexcept>

namespace gltest {

TestWindow::TestWindow(test::Rect area) : m_area(area) {
    test::desktop();
    m_display = XOpenDisplay(nullptr);
    if (!m_display)
        throw std::runtime_error("no X server");
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = 0;
    m_window = XCreateWindow(m_display, DefaultRootWindow(m_display), area.x, area.y,
                             static_cast<unsigned>(area.width), static_cast<unsigned>(area.height), 0, CopyFromParent,
                             InputOutput, nullptr, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(m_display, m_window);
    XSync(m_display, False);
}

TestWindow::~TestWindow() {
    XDestroyWindow(m_display, m_window);
    XCloseDisplay(m_display);
}

void TestWindow::resize(int width, int height) {
    XResizeWindow(m_display, m_window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(m_display, False);
    m_area.width = width;
    m_area.height = height;
}

YuvPicture YuvPicture::load(const std::filesystem::path& file, const std::string& filter) {
    const std::string probe = test::outputOf({"ffmpeg", "-v", "error", "-i", file, "-vf", filter, "-frames:v", "1",
                                              "-pix_fmt", "yuv420p", "-f", "yuv4mpegpipe", "-"});
    YuvPicture picture;
    const size_t header = probe.find('\n');
    const std::string line = probe.substr(0, header);
    picture.width = std::stoi(line.substr(line.find(" W") + 2));
    picture.height = std::stoi(line.substr(line.find(" H") + 2));
    const size_t frame = probe.find('\n', header + 1) + 1;
    picture.bytes.assign(probe.begin() + static_cast<std::ptrdiff_t>(frame), probe.end());
    return picture;
}

std::filesystem::path YuvPicture::make(const std::string& source) {
    return test::ffmpegMake("-f lavfi -i " + source + " -frames:v 1 -pix_fmt yuv420p", ".y4m");
}

QM2Picture YuvPicture::picture() const {
    return {bytes.data(),
            {static_cast<uint32_t>(width), static_cast<uint32_t>(height), static_cast<uint32_t>(bytes.size()),
             QM2_COLOR_SPACE_YUV420PL}};
}

test::Image waitForScreen(const TestWindow& window, const std::function<bool(const test::Image&)>& accept) {
    test::Image last;
    static_cast<void>(test::waitUntil([&] {
        last = window.screenshot();
        return accept(last);
    }, std::chrono::seconds(20)));
    return last;
}

Difference compareAt(const test::Image& seen, int seenX, int seenY, const test::Image& expected,
                     const std::vector<std::pair<int, int>>& points) {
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
