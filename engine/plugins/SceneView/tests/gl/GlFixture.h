// A real window on the test desktop, pictures to draw into it and what the screen then shows.
#pragma once

#include "engine/include/QM2ConfigValues.h"
#include "engine/include/QM2Media.h"
#include "tests/support/Desktop.h"
#include "tests/support/Wait.h"

#include <filesystem>
#include <string>
#include <vector>

struct _XDisplay;

namespace gltest {

/// A bare X window at a fixed place, which no window manager moves.
class TestWindow {
public:
    explicit TestWindow(test::Rect area);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    unsigned long id() const { return m_window; }
    test::Rect area() const { return m_area; }
    void resize(int width, int height);
    test::Image screenshot() const { return test::desktop().screenshot(m_area); }

private:
    test::Rect m_area;
    ::_XDisplay* m_display = nullptr;
    unsigned long m_window = 0;
};

/// A planar 4:2:0 picture with rows as wide as its planes.
struct YuvPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bytes;

    /// The first picture of a file that ffmpeg reads, converted to 4:2:0.
    static YuvPicture load(const std::filesystem::path& file, const std::string& filter = "null");
    /// ffmpeg's picture of a lavfi source such as "smptebars=size=640x360", and its path for the judge.
    static std::filesystem::path make(const std::string& source);

    QM2Picture picture() const;
};

/// Waits until the window shows a picture that `accept` takes; the last screenshot is returned either way.
test::Image waitForScreen(const TestWindow& window, const std::function<bool(const test::Image&)>& accept);

/// The largest component difference at the points, and where it was.
struct Difference {
    int largest = 0;
    int x = 0, y = 0;
};
Difference compareAt(const test::Image& seen, int seenX, int seenY, const test::Image& expected,
                     const std::vector<std::pair<int, int>>& points);

} // namespace gltest

namespace gltest {

/// Grid points of `expected` that lie inside areas of one colour, where filtering cannot blur the judgement.
std::vector<std::pair<int, int>> flatPoints(const test::Image& expected, int step = 8, int margin = 4);

} // namespace gltest

#include "engine/plugins/SceneView/render/CWinOpenGLESRenderer.h"

namespace gltest {

/// A GLES renderer driven straight from the test's thread, one frame per call: the frames are the views' clock.
class DirectRenderer {
public:
    DirectRenderer(test::Rect area, YuvPicture picture);
    ~DirectRenderer() { renderer.Uninitialize(); }

    void frame(int count = 1);
    /// Renders until the screen shows what `accept` takes.
    test::Image frameUntil(const std::function<bool(const test::Image&)>& accept);
    void replacePicture(YuvPicture picture);

    TestWindow window;
    CWinOpenGLESRenderer renderer;

private:
    YuvPicture m_picture;
    uint64_t m_serial = 1;
};

/// A fisheye test chart: polar rings and spokes in grey, and white dots at known places.
struct PolarChart {
    static constexpr int kSize = 512;
    static constexpr double kDotRadius = 5.0 / kSize;

    static YuvPicture picture();
    /// The dots' centres in texture units.
    static std::vector<std::array<double, 2>> dots();
};

/// The centre of the white blob nearest to `near`, within `reach` pixels.
std::optional<std::array<double, 2>> blobCentre(const test::Image& screen, std::array<double, 2> near, int reach = 6);

} // namespace gltest
