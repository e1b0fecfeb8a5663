#include "Desktop.h"

#include "Environment.h"
#include "base/Files.h"
#include "base/Text.h"

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>

#include <unistd.h>

namespace test {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
/// Set in a process whose desktop has no window manager.
constexpr const char* kWithoutWindowManager = "ZDESK_TEST_WITHOUT_WINDOW_MANAGER";
/// Set in the process that is a case's second run.
constexpr const char* kRunAgain = "ZDESK_TEST_RUN_AGAIN";

/// What a terminal of a desktop session may hand on. No display, bus or sound server: the tests make their own.
constexpr const char* kDesktopSession[] = {
    "XDG_CURRENT_DESKTOP=XFCE",
    "XDG_SESSION_TYPE=x11",
    "DESKTOP_SESSION=xfce",
    "QT_QPA_PLATFORMTHEME=gtk3",
    "QT_STYLE_OVERRIDE=Windows",
    "QT_SCALE_FACTOR=2",
    "QT_FONT_DPI=144",
    "GDK_SCALE=2",
    "QT_IM_MODULE=ibus",
    "XMODIFIERS=@im=ibus",
    "LANGUAGE=zh_CN:zh",
    "LC_ALL=zh_CN.UTF-8",
    "SESSION_MANAGER=local/desktop:@/tmp/.ICE-unix/1,unix/desktop:/tmp/.ICE-unix/1"};

/// Runs the current case again with `environment` added, and expects it to pass.
void runAgainWith(std::vector<std::string> environment) {
    if (std::getenv(kRunAgain))
        return;
    const testing::TestInfo* current = testing::UnitTest::GetInstance()->current_test_info();
    environment.push_back(std::string(kRunAgain) + "=1");
    // One shard of one: in a later shard of a sharded run the filter would match nothing, and pass.
    environment.insert(environment.end(), {"GTEST_TOTAL_SHARDS=1", "GTEST_SHARD_INDEX=0"});
    Process inner({std::filesystem::read_symlink("/proc/self/exe"),
                   "--gtest_filter=" + std::string(current->test_suite_name()) + "." + current->name()},
                  environment);
    EXPECT_EQ(inner.wait(std::chrono::seconds(280)), 0) << inner.output() << inner.errors();
}

} // namespace

Desktop::Desktop() : m_frameBufferFolder(scratchFile("-screen")) {
    std::filesystem::create_directory(m_frameBufferFolder);
    // Abstract sockets only: from a private network, a socket file could replace that of another X server.
    // In a private network every display number is free, but the server compiles its keymap into a file named
    // after the display, in a folder that all the machine's servers share: the process's id keeps the name apart
    // from those of the tests beside this one.
    const std::string display = ":" + std::to_string(getpid());
    m_server.emplace(Command{"Xvfb", display, "-displayfd", "1", "-screen", "0", "1920x1080x24", "-dpi", "96",
                             "-nolisten", "tcp", "-nolisten", "unix", "-noreset", "-nocursor", "-fbdir",
                             m_frameBufferFolder});
    if (!waitUntil([&] { return m_server->output().ends_with('\n'); }))
        throw std::runtime_error("Xvfb did not start: " + m_server->errors());
    setenv("DISPLAY", (":" + std::string(zr::trimmed(m_server->output()))).c_str(), 1);
    if (std::getenv(kWithoutWindowManager))
        return;

    m_windowManager.emplace(Command{"openbox", "--sm-disable", "--startup", "echo ready"});
    if (!waitUntil([&] { return m_windowManager->output().find("ready") != std::string::npos; }))
        throw std::runtime_error("openbox did not start: " + m_windowManager->errors());
}

Desktop::~Desktop() {
    m_windowManager.reset();
    m_server->signal(SIGTERM); // so that it removes its socket
    setWaitHook(nullptr);
    m_server->wait();
}

Image Desktop::screenshot() const {
    // The server keeps its frame buffer in this file, as a header followed by BGRX pixels.
    const std::string dump = zr::readFile(frameBufferFile()).value();
    const char* pixel = dump.data() + dump.size() - kWidth * kHeight * 4;
    Image image{kWidth, kHeight, std::string(kWidth * kHeight * 3, '\0')};
    for (std::size_t i = 0; i < image.pixels.size(); i += 3, pixel += 4) {
        image.pixels[i] = pixel[2];
        image.pixels[i + 1] = pixel[1];
        image.pixels[i + 2] = pixel[0];
    }
    return image;
}

std::string Desktop::xdotool(const Command& arguments) const {
    Command command{"xdotool"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return run(command).output;
}

void Desktop::click(int x, int y, int button) const {
    xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", std::to_string(button)});
}

void Desktop::doubleClick(int x, int y) const {
    xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "--repeat", "2", "--delay", "20", "1"});
}

void runAgainWithoutWindowManager() {
    runAgainWith({std::string(kWithoutWindowManager) + "=1"});
}

void runAgainFromADesktopSession() {
    runAgainWith({std::begin(kDesktopSession), std::end(kDesktopSession)});
}

Desktop& desktop() {
    static Desktop instance;
    return instance;
}

} // namespace test
