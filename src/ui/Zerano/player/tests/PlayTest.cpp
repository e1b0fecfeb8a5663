#include "SignedInTest.h"

#include "adapters/host/HostFacts.h"
#include "src/ui/Zerano/player/DeviceCalls.h"
#include "src/ui/Zerano/player/control/HRXPlayerUse.h"
#include "tests/driver/PlayerWindow.h"
#include "tests/support/Desktop.h"
#include "tests/support/Environment.h"
#include "tests/support/Media.h"

#include <thread>

using namespace testing;
using namespace zr;
namespace demo = test::demo;

namespace {

using Report = std::tuple<int, int, int>;

const auto kReady = FieldsAre(kPlayerStateReady, kPlayerStatusReady, _);
const auto kRendering = FieldsAre(kPlayerStateRendering, kPlayerStatusRenderingStart, _);
const auto kPaused = FieldsAre(kPlayerStatePaused, kPlayerStatusPaused, _);
const auto kStopped = FieldsAre(_, kPlayerStatusStopped, _);
const Report kCompleted{kPlayerStateCompleted, kPlayerStatusStopped, kStopSourceCompleted};
const auto kRetry = FieldsAre(kPlayerStateRetry, _, _);

/// A window with a player in it, and what that player reports.
struct Tile {
    ~Tile() { DestroyPlayer(use); }

    void adopt(PlayerUsePtr player) {
        use = std::move(player);
        controller = GetPlayerController(use);
        SetPlayerStatusCallback(controller, [this](int state, int status, int value) {
            reports.add({state, status, value});
        });
    }
    void create(const ZR_DEVICE_INFO& device) { adopt(CreatePlayer(window.displayParam().window, device, 0)); }

    AssertionResult renders() const { return reports.comesTo(Contains(kRendering)); }
    bool pictureMoves() const {
        std::vector<test::Image> seen;
        return test::waitUntil([&] {
            if (const test::Image now = desktop.screenshot(window.area()); seen.empty() || now != seen.back())
                seen.push_back(now);
            return seen.size() > 3;
        });
    }

    test::Desktop& desktop = test::desktop();
    test::PlayerWindow window{{0, 0, 320, 180}};
    Inbox<Report> reports;
    PlayerUsePtr use;
    ControllerPtr controller;
};

class Playing : public SignedInTest {
protected:
    /// Also waits for the camera's clip, which a busy machine may not render within the player's time-out.
    ZR_DEVICE_INFO camera(const std::string& id) {
        standIn.control("camera", test::json({{"id", id}, {"prepare", true}}));
        return fetch(id);
    }
    bool streamsComeTo(const std::string& id, int count) const {
        return test::waitUntil([&] { return standIn.control("camera", test::json({{"id", id}}))["streams"] == count; });
    }
    /// Gives the camera just one recording, by default from ten minutes ago.
    QM2TimeRange record(const std::string& id, std::int64_t lengthMs,
                        std::int64_t start = (GetCurrentTimeMs() / 60'000 - 10) * 60'000) const {
        Json::Value sections;
        sections[0].append(start);
        sections[0].append(start + lengthMs);
        standIn.control("timeline", test::json({{"id", id}, {"sections", sections}}));
        return {start, start + lengthMs};
    }
    void expectPlaybackOf(std::int64_t start, std::int64_t end) const {
        ASSERT_TRUE(tile.renders());
        EXPECT_THAT(GetPlayPosition(tile.controller), AllOf(Ge(start), Le(end + 1000)));
        EXPECT_TRUE(tile.reports.comesTo(Contains(kCompleted)));

        const Json::Value asked = standIn.requests("camera/playback");
        EXPECT_EQ(asked.size(), 1U);
        EXPECT_EQ(asked[0]["start"].asInt64(), start);
        EXPECT_EQ(asked[0]["end"].asInt64(), end);
    }

    Tile tile;
};

TEST_F(Playing, ALiveViewShowsMovingPicturesUntilItIsStopped) {
    const std::int64_t before = GetCurrentTimeMs();
    tile.create(camera(cameraId));
    ASSERT_TRUE(PrepareLivePlayer(tile.controller));
    ASSERT_TRUE(tile.renders());
    EXPECT_THAT(tile.reports.items(), Contains(kReady));
    EXPECT_TRUE(tile.pictureMoves());
    EXPECT_THAT(GetPlayPosition(tile.controller), AllOf(Gt(before - 5000), Le(GetCurrentTimeMs())));

    const auto snapshot = test::scratchFile(".jpg");
    ASSERT_TRUE(GetPlayerOpenGLSnapshot(tile.controller, snapshot));
    EXPECT_GE(test::Image::load(snapshot).width, tile.window.area().width);
    EXPECT_FALSE(GetPlayerOpenGLSnapshot(tile.controller, "/nonexistent/snapshot.jpg"));

    EXPECT_EQ(Stop(tile.controller), kStatusOk);
    EXPECT_EQ(Stop(tile.controller), kStatusOk);
    DestroyPlayer(tile.use);
    EXPECT_THAT(tile.reports.items(), Not(Contains(kStopped)));
    EXPECT_TRUE(streamsComeTo(cameraId, 0));
}

TEST_F(Playing, EveryKindOfCameraPlays) {
    for (const char* id : {demo::kGbCamera, demo::kSharedCamera, demo::kH265Camera, demo::kSilentCamera}) {
        SCOPED_TRACE(id);
        Tile fresh;
        fresh.create(camera(id));
        ASSERT_TRUE(PrepareLivePlayer(fresh.controller));
        ASSERT_TRUE(fresh.renders());
        EXPECT_TRUE(fresh.pictureMoves());
    }
}

TEST_F(Playing, ACameraThatSendsNothingIsRetriedOnTheOtherChannelAndThenReported) {
    PlayerSettings settings = PlayerSettings::current();
    settings.playTimeout = std::chrono::milliseconds(300);
    settings.relayOnly = false;
    ZR_DEVICE_INFO device = fetch(cameraId);
    device.supportNewP2P = true;
    setStalled(cameraId, true);

    tile.adopt(std::make_shared<HRXPlayerUse>(tile.window.displayParam().window, device, 0, settings));
    ASSERT_TRUE(PrepareLivePlayer(tile.controller));
    EXPECT_TRUE(tile.reports.comesTo(Contains(kStopped)));
    DestroyPlayer(tile.use);

    auto reports = tile.reports.items();
    std::erase_if(reports, [](const Report& report) { return !Matches(AnyOf(kRetry, kStopped))(report); });
    EXPECT_THAT(reports, ElementsAre(Report{9, 1, 1}, Report{9, 0, 1}, Report{8, 3, 100005}));
}

TEST_F(Playing, AnSdCardPlaybackStartsWhereAskedAndCompletes) {
    const auto [start, end] = record(cameraId, 8000);
    ZR_DEVICE_INFO device = fetch(cameraId);
    device.viewTimeLine = VIEW_TIMELINE_SDCARD;
    tile.create(device);

    const std::int64_t position = start + 5000;
    ASSERT_EQ(Seek(tile.controller, position, end), kStatusOk);
    expectPlaybackOf(position, end);
}

TEST_F(Playing, AGbPlaybackAsksForItsWindowAndCompletes) {
    const auto [start, end] = record(demo::kGbCamera, 3000);
    ZR_DEVICE_INFO device = fetch(demo::kGbCamera);
    device.isSupportFullRelay = false;
    tile.create(device);

    SetPlayerTimeRange(tile.use, 1, 0, start, end);
    ASSERT_TRUE(PreparePlayer(tile.controller, "", start, end));
    expectPlaybackOf(start, end);
}

TEST_F(Playing, ACloudPlaybackGoesOnInTheNextRegionAndCompletesOnce) {
    standIn.control("camera", test::json({{"id", cameraId}, {"clip", test::makeVideoClip().string()}}));
    const ZR_DEVICE_INFO device = fetch(cameraId);
    const std::int64_t border = requestCloudRegions(device).at(0).start;
    const auto [start, end] = record(cameraId, 8000, border - 4000);
    tile.create(device);

    ASSERT_EQ(SeekByUrl(tile.controller, device.regionUrl, start, end), kStatusOk);
    ASSERT_TRUE(tile.reports.comesTo(Contains(kStopped)));
    EXPECT_THAT(tile.reports.items(), Contains(kCompleted).Times(1));
    EXPECT_THAT(GetPlayPosition(tile.controller), AllOf(Gt(border + 2000), Le(end + 1000)));
    EXPECT_EQ(awaitRequests("/region-2/orbet/v6/section/download", 1)[0]["form"]["start_time"], std::to_string(start));
    EXPECT_EQ(awaitRequests("/region-3/orbet/v6/section/download", 1)[0]["form"]["start_time"], std::to_string(border));
}

TEST_F(Playing, PausingAGbCameraAlsoPausesItsSending) {
    tile.create(camera(demo::kGbCamera));
    ASSERT_TRUE(PrepareLivePlayer(tile.controller));
    ASSERT_TRUE(tile.renders());

    EXPECT_TRUE(Pause(tile.controller));
    EXPECT_TRUE(tile.reports.comesTo(Contains(kPaused)));
    EXPECT_EQ(ResumePlay(tile.controller), kStatusOk);
    EXPECT_TRUE(tile.pictureMoves());

    const Json::Value controls = standIn.requests("/gb/v1/ipc/media/control");
    EXPECT_EQ(controls[0]["form"]["type"], "pause");
    EXPECT_EQ(controls[1]["form"]["type"], "resume");
}

TEST_F(Playing, PlayersCanBeDestroyedAtAnyMomentWhileOthersStillUseThem) {
    std::deque<test::PlayerWindow> windows;
    for (int index = 1; index <= 3; ++index)
        windows.emplace_back(test::Rect{index * 320, 0, 320, 180});

    std::vector<std::jthread> threads;
    for (int index = 1; index <= 3; ++index) {
        const WId window = windows[index - 1].displayParam().window;
        threads.emplace_back([window, device = camera(demo::cameraId(index))] {
            // Each round gets one report further before the player goes.
            for (std::size_t round = 0; round < 5; ++round) {
                Inbox<int> reports;
                const PlayerUsePtr use = CreatePlayer(window, device, 0);
                const ControllerPtr controller = GetPlayerController(use);
                SetPlayerStatusCallback(controller, [&](int state, int, int) { reports.add(state); });
                const std::jthread user([controller](std::stop_token stop) {
                    EXPECT_TRUE(test::waitUntil([&] {
                        GetPlayPosition(controller);
                        SetVolume(controller, 50);
                        RefreshDisplay(controller);
                        return stop.stop_requested();
                    }));
                });
                EXPECT_TRUE(PrepareLivePlayer(controller));
                EXPECT_TRUE(reports.comesTo(SizeIs(Ge(round))));
                DestroyPlayer(use);
            }
        });
    }
    threads.clear();
    for (int index = 1; index <= 3; ++index)
        EXPECT_TRUE(streamsComeTo(demo::cameraId(index), 0));
}

} // namespace
