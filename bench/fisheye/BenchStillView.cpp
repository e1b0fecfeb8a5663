// What a paused view costs: a display that was given one picture and then nothing, through the GL path, in the
// plain view and in a fisheye view. Its render thread should sleep until something changes.
#include "engine/include/QM2Config.h"
#include "engine/plugins/SceneView/display/CQM2SceneView.h"
#include "engine/plugins/SceneView/render/CWinOpenGLDisplay.h"
#include "tests/support/Desktop.h"
#include "tests/support/Environment.h"
#include "tests/support/Wait.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

namespace {

constexpr auto kMeasured = std::chrono::seconds(5);
constexpr double kAllowedPercent = 2;
constexpr int kWidth = 640, kHeight = 360;

double processSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

/// Percent of a core that the process spends while the view stands still.
double stillCost(Display* x, int mode) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    const Window window = XCreateWindow(x, DefaultRootWindow(x), 50, 50, kWidth, kHeight, 0, CopyFromParent,
                                        InputOutput, nullptr, CWOverrideRedirect, &attributes);
    XMapRaised(x, window);
    XSync(x, False);
    std::vector<uint8_t> picture(kWidth * kHeight * 3 / 2, 128);
    for (size_t i = 0; i < size_t{kWidth} * kHeight; ++i)
        picture[i] = static_cast<uint8_t>(16 + i % 200);
    {
        CQM2SceneView display([] { return std::make_unique<CWinOpenGLDisplay>(); });
        display.SetDisplayParam({QM2_CFG_DISPLAY_OPENGLES_SUPPORT, true});
        display.SetDisplayParam({QM2_CFG_DISPLAY_FE_BG_CLOUD, false});
        display.SetDisplayParam({QM2_CFG_DISPLAY_FE_BG_STAR, false});
        display.Init({window, {0, 0, kWidth, kHeight}});
        display.SetDisplayParam({QM2_CFG_DISPLAY_FISHEYE_MODE, mode});
        display.DrawFrame(
            {picture.data(), {kWidth, kHeight, static_cast<uint32_t>(picture.size()), QM2_COLOR_SPACE_YUV420PL}},
            false);
        // Let the first frames and any start animation settle.
        QM2Snapshot snapshot;
        static_cast<void>(test::waitUntil([&] {
            display.GetDisplayParam({QM2_CFG_DISPLAY_GL_SNAPSHOT, snapshot});
            return snapshot.dwWidth == kWidth;
        }));
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const double start = processSeconds();
        std::this_thread::sleep_for(kMeasured);
        const double spent = processSeconds() - start;
        XDestroyWindow(x, window);
        return 100 * spent / std::chrono::duration<double>(kMeasured).count();
    }
}

} // namespace

int main() {
    test::isolateEnvironment();
    test::desktop();
    Display* x = XOpenDisplay(nullptr);
    for (const auto& [key, mode, name] :
         {std::tuple{"still_plain_view_cpu", 0, "plain"}, std::tuple{"still_multi_view_cpu", 3, "four-way fisheye"}})
        std::printf(R"({"key":"%s","measure":"A paused %s view, percent of a core","value":%.2f,"at_most":%g})"
                    "\n",
                    key, name, stillCost(x, mode), kAllowedPercent);
    XCloseDisplay(x);
}
