// Plays a URL in a window through the engine's plug-ins, and prints what the player reports.
#include "CameraFeed.h"
#include "PlayerDriver.h"
#include "tests/support/Environment.h"

#include <cstdlib>
#include <iostream>
#include <map>

namespace {

constexpr char kUsage[] = R"(usage: PlayUrl URL [SECONDS]
URL is anything the engine plays, or "camera" for a live camera of a stand-in service that is started for the purpose.
Plays to the end, or for SECONDS. ZDESK_ENGINE_LOG=1 (or 2) shows the engine's log.
)";

constexpr test::Rect kWindowArea{0, 0, 960, 540};

/// Private folders for the stand-in, but the user's own screen and speakers.
void isolateFolders() {
    // Holds copies, as the text that getenv points to need not survive a change of the
    // environment. A variable that was not set is kept as nullopt, so that it is unset again
    // afterwards and not left empty.
    std::map<const char*, std::optional<std::string>> kept;
    for (const char* name : {"DISPLAY", "HOME", "XDG_RUNTIME_DIR", "PULSE_SERVER", "PULSE_RUNTIME_PATH"})
        kept[name] = std::getenv(name) ? std::optional(std::getenv(name)) : std::nullopt;
    test::isolateEnvironment();
    for (const auto& [name, value] : kept)
        value ? setenv(name, value->c_str(), 1) : unsetenv(name);
}

// Returns the program's exit code. Reaching the limit is no failure in itself: the player is then
// closed, and the result of its last stop decides.
int play(const std::string& url, std::chrono::seconds limit) {
    const test::PlayerWindow window(kWindowArea);
    test::PlayerDriver driver(window);
    const bool started = driver.play(url);
    // A player that did not start is not waited for, as the limit may be a year.
    const bool ended = started && test::waitUntil([&] { return driver.log().saw(QM2_STATE_PLAYER_STOPPED); }, limit);
    // The statistics and the position are read before Close, while the player still has the stream
    // open.
    const QM2Statistics timings = configValue(driver.player(), QM2_CFG_COMMON_BENCHMARK);
    std::cout << (ended ? "ended" : "stopped") << " at " << driver.positionMs() << " ms, "
              << timings.videoDecode.dwCount << " frames decoded\n";
    driver->Close();

    for (const uint32_t code : driver.log().messages())
        std::cout << "message 0x" << std::hex << code << '\n';
    const auto stop = driver.log().last(QM2_STATE_PLAYER_STOPPED);
    if (started && stop->resStatus == QM2_OK)
        return EXIT_SUCCESS;
    // Picks the most telling code: the error from Open, else the result of the last stop, else the
    // unknown error when the player opened but reported no stop.
    QM2Result failure = driver.openResult();
    if (failure == QM2_OK)
        failure = stop ? stop->resStatus : QM2_ERR_UNKOWN;
    std::cerr << "cannot play it: 0x" << std::hex << failure << '\n';
    return EXIT_FAILURE;
}

int playCamera(std::chrono::seconds limit) {
    // Must come before the service starts, so that it already runs with the private folders. The
    // service and the feed then stay alive until play returns, as the URL only carries the handle
    // of the feed's connection.
    isolateFolders();
    const test::StandIn standIn({"--cameras", "1"});
    test::CameraFeed feed(standIn, test::demo::cameraId(1));
    feed.startLive();
    return play(feed.url(), limit);
}

} // namespace

int main(int argc, char** argv) try {
    // A leading dash is taken as a request for help, as there are no options.
    if (argc < 2 || argc > 3 || argv[1][0] == '-') {
        std::cerr << kUsage;
        return EXIT_FAILURE;
    }
    const std::string url = argv[1];
    // Without a second argument, a year serves as no limit. Text that is not a number makes stoi
    // throw, which ends in the handler below with a failure code.
    const auto limit = argc == 3 ? std::chrono::seconds(std::stoi(argv[2])) : std::chrono::years(1);
    return url == "camera" ? playCamera(limit) : play(url, limit);
} catch (const std::exception& error) {
    std::cerr << error.what() << '\n';
    return EXIT_FAILURE;
}
