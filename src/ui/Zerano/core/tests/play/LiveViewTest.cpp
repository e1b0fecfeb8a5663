#include "PlayTest.h"
#include "adapters/host/Folders.h"
#include "base/Files.h"
#include "engine/boxwriterhub/tests/Judge.h"
#include "src/core/ZrLedger/LedgerRecords.h"
#include "src/core/ZrSettingsHub/LocalConfig.h"
#include "src/ui/Zerano/core/requests/MgrDevThumbnail.h"
#include "src/ui/Zerano/devices/CameraInfo.h"
#include "tests/support/Media.h"
#include "tests/support/Sound.h"

#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

using namespace test;
using testing::Contains;
using testing::ElementsAre;
using testing::Field;
using testing::Not;

namespace {

constexpr Rgb kBlue{0, 0, 200};

/// All that the client has logged so far.
std::string clientLog() {
    std::string log;
    // The walk also meets directories. An entry that cannot be read as a file adds nothing to the
    // text.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(zr::GetLogFolder()))
        log += zr::readFile(entry.path()).value_or("");
    return log;
}
/// Where a tile must play again after a fault, and fail for good in a longer one: far beyond a first picture on a
/// loaded machine, and its three tries still well within a test's patience.
constexpr std::chrono::seconds kRetryingPlayTimeout{10};

// Viewer is a base, not a member, so that test bodies can use core, standIn and tile() directly.
// Each test gets a new viewer.
class LiveView : public testing::Test, protected Viewer {
protected:
    // Sets the grid before attaching, so that there are tiles for the list, and returns when all
    // of the cameras play. An empty list only sets the grid. A failed wait ends this helper but
    // not the test that called it.
    void playInFourTiles(const std::vector<QString>& ids) {
        core.SetCurrentSplitScreenMode(SPLIT_SCREEN_FOUR);
        core.AttachDeviceList(ids);
        ASSERT_SOON(playingCount(), static_cast<int>(ids.size()));
    }

    void change(int number, const char* what, const Json::Value& value) {
        standIn.control("device", json({{"id", demo::cameraId(number)}, {what, value}}));
    }
};

TEST_F(LiveView, AnAttachedCameraPlaysInItsWindowUntilItIsStopped) {
    const Heard<QString> remembered(&core, &ZrCore::signalAddHistoryRecord);
    const Heard<ZrStatus, QString> shots(&core, &ZrCore::signalScreenShotFinish);
    core.AttachDeviceAsync(camera(1), false);
    ASSERT_TRUE(showsLive(0, kBlue));
    EXPECT_SOON(shown(0), kPlaying);
    // Exact equality: the camera enters the history once, not again for each step of starting to
    // play.
    EXPECT_SOON(remembered.all, ElementsAre(std::tuple(camera(1))));
    EXPECT_FALSE(tile(0).IsMute());
    EXPECT_EQ(tile(0).GetDeviceName(), "Entrance");
    EXPECT_TRUE(tile(0).CheckSettingEnable());

    core.slotScreenShot();
    ASSERT_SOON(shots.count(), 1U);
    const auto [status, path] = shots.all[0];
    ASSERT_EQ(status, zr::kStatusOk);
    // The name is made of the camera's id and two groups of 10 and 12 digits or underscores.
    EXPECT_THAT(path.toStdString(), testing::ContainsRegex(demo::cameraId(1) + "-[0-9_]{10}-[0-9_]{12}.jpg$"));
    // JPEG is lossy, so the colour is compared by distance and not for equality.
    EXPECT_LT(distance(Image::load(path.toStdString()).at(10, 10), kBlue), 20);

    core.slotStopVideo(0);
    // A default Shown is an empty tile. The next check looks at the other end, where the service
    // must have no stream of the camera left open.
    EXPECT_SOON(shown(0), Shown());
    EXPECT_SOON(standIn.control("camera", json({{"id", demo::cameraId(1)}}))["streams"].asInt(), 0);
}

TEST_F(LiveView, ARecordingWhoseFileCannotGrowEndsByItselfAndTellsWhatItKept) {
    const Heard<bool, ZrStatus, QString, bool> records(&core, &ZrCore::signalRecordStatusChange);
    const Heard<QString, QString> saved(&core, &ZrCore::signalUIOpenAlreadySaveFile);
    const QString folder = QString::fromStdString(localConfigInstance()->GetRecordPath());
    core.AttachDeviceAsync(camera(1), false);
    ASSERT_SOON(shown(0), kPlaying);
    {
        // The limit holds for this block only, so that the checks after it, and the tools they
        // run, can write files again.
        const FullDisk disk(60'000);
        core.RequestScreenRecord(true);
        // The second notice is the end of the recording. Nobody asked for it: it comes from the
        // failed write.
        ASSERT_SOON(records.count(), 2U) << "without a stop";
    }
    // The start names the folder, since there is no file yet. The end after a failed write names
    // the very file that was kept.
    EXPECT_EQ(records.all[0], std::tuple(true, zr::kStatusOk, folder, true));
    EXPECT_FALSE(tile(0).IsRecording());
    EXPECT_EQ(saved.count(), 0U) << "the end is told once, with what was kept";
    const auto files = filesIn(folder.toStdString());
    ASSERT_EQ(files.size(), 1U);
    // The disk has room: a limit on the file's size stands in.
    EXPECT_EQ(records.all[1],
              std::tuple(false, zr::kErrorRecordNotWritten, QString::fromStdString(files[0].string()), true));
    // What was written before the limit must still be a complete file that plays, and longer than
    // a second.
    EXPECT_EQ(ffmpegComplaints(files[0]), "");
    EXPECT_GT(secondsOf(files[0]), 1);
}

TEST_F(LiveView, ARecordingStoppedBeforeTheFirstKeyFrameSaysSo) {
    // One key frame a minute, which the picture on the screen begins with: the recording comes after it.
    standIn.control("camera", json({{"id", demo::cameraId(1)},
                                    {"clip", makeVideoClip({.frames = 1500, .keyInterval = 1500}).string()}}));
    const Heard<bool, ZrStatus, QString, bool> records(&core, &ZrCore::signalRecordStatusChange);
    const QString folder = QString::fromStdString(localConfigInstance()->GetRecordPath());
    core.AttachDeviceAsync(camera(1), false);
    ASSERT_SOON(shown(0), kPlaying);
    core.RequestScreenRecord(true);
    // The start is announced when the recording is accepted, not when a file exists. That is why a
    // stop can still come before there is anything to save.
    ASSERT_SOON(records.count(), 1U);
    core.RequestScreenRecord(false);
    ASSERT_SOON(records.count(), 2U);
    EXPECT_EQ(records.all[0], std::tuple(true, zr::kStatusOk, folder, true));
    EXPECT_EQ(records.all[1], std::tuple(false, zr::kErrorRecordBeforeKeyFrame, folder, true));
    // No empty file may be left behind when no key frame came.
    EXPECT_THAT(filesIn(folder.toStdString()), testing::IsEmpty());
}

TEST_F(LiveView, ARecordingStoppedAsSoonAsItsFileIsBegunSaysItIsSaved) {
    // A key frame every 0.4 s, so that the file is begun soon after the start; the stop follows at once, long before
    // the tile has heard of a whole second recorded.
    standIn.control("camera", json({{"id", demo::cameraId(1)},
                                    {"clip", makeVideoClip({.frames = 250, .keyInterval = 10}).string()}}));
    const Heard<bool, ZrStatus, QString, bool> records(&core, &ZrCore::signalRecordStatusChange);
    const Heard<QString, QString> saved(&core, &ZrCore::signalUIOpenAlreadySaveFile);
    const QString folder = QString::fromStdString(localConfigInstance()->GetRecordPath());
    core.AttachDeviceAsync(camera(1), false);
    ASSERT_SOON(shown(0), kPlaying);
    core.RequestScreenRecord(true);
    // Waits for the file itself. The recorded seconds would come too late: the case is a stop
    // between the file's beginning and its first full second.
    ASSERT_SOON(filesIn(folder.toStdString()), Not(testing::IsEmpty()));
    core.RequestScreenRecord(false);
    ASSERT_SOON(records.count(), 2U);
    EXPECT_EQ(records.all[1], std::tuple(false, zr::kStatusOk, folder, true));
    // The saved notice comes once and names the folder, like the end notice above. After a failed
    // write or a stop before a key frame there is none to expect.
    EXPECT_THAT(saved.all, ElementsAre(testing::FieldsAre(folder, testing::_)));
    const auto files = filesIn(folder.toStdString());
    ASSERT_EQ(files.size(), 1U);
    EXPECT_EQ(ffmpegComplaints(files[0]), "");
}

TEST_F(LiveView, ARecordingBegunAtOnceAfterAnotherAndStoppedBeforeItsFirstKeyFrameSaysSo) {
    // A key frame every ten seconds: the first recording waits for one, the second has none before its stop.
    standIn.control("camera", json({{"id", demo::cameraId(1)},
                                    {"clip", makeVideoClip({.frames = 250, .keyInterval = 250}).string()}}));
    const Heard<bool, ZrStatus, QString, bool> records(&core, &ZrCore::signalRecordStatusChange);
    const QString folder = QString::fromStdString(localConfigInstance()->GetRecordPath());
    core.AttachDeviceAsync(camera(1), false);
    ASSERT_SOON(shown(0), kPlaying);

    // The player's thread that tells of the recording is busy from the first recorded second until the second
    // recording has started, so that the first one's last notices come after that start.
    std::mutex mutex;
    std::condition_variable released;
    bool busy = false, release = false;
    QObject::connect(
        &tile(0), &VideoManagerPlus::signalUpdateRecordTimeSec, &tile(0),
        [&](ZrInt64) {
            // Only the first call finds busy false and waits, which holds up the thread that emits
            // the signal. Later calls pass straight through, so the second recording's seconds are
            // not blocked.
            std::unique_lock lock(mutex);
            if (!std::exchange(busy, true))
                released.wait(lock, [&] { return release; });
        },
        Qt::DirectConnection);
    const auto isBusy = [&] {
        const std::lock_guard lock(mutex);
        return busy;
    };
    core.RequestScreenRecord(true);
    // By now the first recording has its key frame and one second of picture. The next key frame
    // is about nine seconds away, which leaves time to stop, start and stop again before it.
    ASSERT_SOON(isBusy(), true);
    core.RequestScreenRecord(false);
    core.RequestScreenRecord(true);
    // Start, stop and second start are all announced while the player's thread is still held, so
    // none of these three notices may depend on it.
    ASSERT_SOON(records.count(), 3U);
    {
        // The flag is set under the mutex, so the waiting thread cannot check it and fall asleep
        // just as it changes, and miss the wake-up.
        const std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    // Either the first recording's notices are taken for the second's, or the second's are known to have begun.
    ASSERT_SOON(tile(0).GetRecordSeconds() > 0 || clientLog().find("StartRecord,begun after") != std::string::npos,
                true);
    core.RequestScreenRecord(false);
    ASSERT_SOON(records.count(), 4U);
    EXPECT_EQ(records.all[1], std::tuple(false, zr::kStatusOk, folder, true));
    EXPECT_EQ(records.all[2], std::tuple(true, zr::kStatusOk, folder, true));
    // The second recording must report its own outcome. Had it taken over the first one's late
    // notices, it would claim to be saved, show the first one's seconds or count a second file,
    // which this and the two checks below rule out.
    EXPECT_EQ(records.all[3], std::tuple(false, zr::kErrorRecordBeforeKeyFrame, folder, true));
    EXPECT_EQ(tile(0).GetRecordSeconds(), 0);
    EXPECT_EQ(filesIn(folder.toStdString()).size(), 1U);
}

TEST(FullGrid, SixteenTilesEachShowTheirOwnCamera) {
    // Each place gets its own colour, so a picture in the wrong tile is noticed. Place 6 is in
    // column 2 of row 1 and gets 40 + 100 = 140 red and 40 + 50 = 90 green.
    const auto colourOf = [](int place) { return Rgb{40 + 50 * (place % 4), 40 + 50 * (place / 4), 120}; };
    Viewer viewer({.cameras = 17});
    for (int place = 0; place < zr::kLiveTileCount; ++place)
        viewer.paint(Viewer::camera(place + 1), colourOf(place));
    viewer.core.SetCurrentSplitScreenMode(SPLIT_SCREEN_SIXTEEN);
    // One camera more than there are tiles: the last has no place and must not push another out.
    viewer.core.AttachDeviceList(Viewer::cameras(17));
    ASSERT_SOON(viewer.playingCount(), zr::kLiveTileCount);
    for (int place = 0; place < zr::kLiveTileCount; ++place) {
        ASSERT_TRUE(viewer.showsLive(place, colourOf(place)));
        // With many tiles playing at once, none may start with its sound on.
        EXPECT_TRUE(viewer.tile(place).IsMute());
    }
}

TEST(FullGrid, SurvivesAttachStopAndLogOutInQuickSuccession) {
    Viewer viewer({.cameras = 16});
    ZrCore& core = viewer.core;
    core.SetCurrentSplitScreenMode(SPLIT_SCREEN_SIXTEEN);
    // The number is how many tiles must play before the log-out, so it strikes an attach that has
    // hardly begun, one that is half done and one that is complete.
    for (const int playingBeforeTheEnd : {0, 5, 16}) {
        core.AttachDeviceList(Viewer::cameras(16));
        // Stops one tile and then all of them while the list is still being attached, then
        // attaches it again over whatever is left.
        core.slotStopVideo(3);
        core.slotStopAll();
        core.AttachDeviceList(Viewer::cameras(16));
        ASSERT_SOON(viewer.playingCount(), testing::Ge(playingBeforeTheEnd));
        // This player is separate from the sixteen tiles and has its own window. The log-out has
        // to stop it as well.
        core.AttachRealPlayDevice(1, Viewer::camera(1));
        core.GetWebVideoManager(1)->SetPlayWnd(viewer.windowOf(Screen::kPlaybackPlace));
        core.GetWebVideoManager(1)->Play(false, false);
        viewer.tile(2).RetryPlay(false);
        core.slotChangeVolume(30);
        core.slotScreenShot();
        viewer.logOut();

        // Checked at once, without polling: when the log-out returns, no tile may still hold a
        // camera and the separate player must be stopped.
        EXPECT_THAT(viewer.camerasIn(16), testing::Each(0));
        EXPECT_FALSE(core.GetWebVideoManager(1)->IsPlaying());
        viewer.signIn();
    }
    // The rounds have moved the selection. It is put back to the first tile so that the list
    // starts there.
    core.SetCurrentVideoIndex(0);
    core.AttachDeviceList(Viewer::cameras(16));
    EXPECT_TRUE(viewer.showsLive(0, kBlue));
    // The program ends while the list is still being attached.
}

TEST_F(LiveView, PlaysEveryKindOfCamera) {
    // The share id may arrive after the camera itself is known, so attaching waits until the entry
    // carries it.
    ASSERT_SOON(zr::GetCameraInfo(demo::kSharedCamera)->shareId, demo::kShareId);
    playInFourTiles({demo::kH265Camera, demo::kSharedCamera, demo::kGbCamera, demo::kRecorderChannel1});
    for (int place = 0; place < 4; ++place)
        EXPECT_TRUE(showsLive(place, kBlue));

    core.slotStopAll();
    // Stopping the tiles leaves a thumbnail of the camera behind, which appears a little later.
    EXPECT_SOON(hub.GetMgrDevThumbnail()->GetThumbnail(demo::kGbCamera).isNull(), false);
}

TEST_F(LiveView, EachRefusalGivesItsCodeAndARetryCanSucceed) {
    change(2, "settings", json({{"status", "Off"}}));
    // Called with no cameras, this only chooses the grid. The next call cannot use the helper,
    // which would wait for three cameras to play that never will.
    playInFourTiles({});
    // Refused cameras still occupy their tiles, in list order. The next camera therefore goes to
    // tile 3.
    core.AttachDeviceList({demo::kOfflineCamera, camera(2), "zzcaM_unknown"});
    EXPECT_SOON(shown(0), failed(zr::kErrorDeviceOffline));
    EXPECT_SOON(shown(1), failed(zr::kErrorDeviceSwitchedOff));
    EXPECT_SOON(shown(2), failed(zr::kErrorDeviceDeleted));

    // The service answers the device query with an error, so a camera that is otherwise fine is
    // refused for that reason. Once the fault is gone, a retry of the same tile is enough.
    standIn.fault("/v1/sg/get/deviceInfo", json({{"status", 500}}));
    core.AttachDeviceAsync(camera(1), false);
    EXPECT_SOON(shown(3), failed(zr::kErrorDeviceInfo));
    standIn.clearFaults();
    tile(3).RetryPlay(false);
    EXPECT_TRUE(showsLive(3, kBlue));
}

TEST_F(LiveView, AGridThatChangesOftenSendsOnlyTheQualitiesThatChange) {
    constexpr auto kSaveSetting = "/orbet/service/profile/saveSettingByPaths";
    // Lets each tile finish its queued work before counting, so that no request still waiting to
    // be sent is left out of the count.
    const auto settle = [&] {
        for (int index = 0; index < 4; ++index)
            tile(index).WaitForQueued();
        return standIn.requests(kSaveSetting).size();
    };
    playInFourTiles(cameras(4));
    // Counts the tiles whose quality is HD: the function turns an index into its tile's quality
    // before the comparison. All four must be there before the count of requests begins.
    ASSERT_SOON(std::ranges::count(std::vector{0, 1, 2, 3}, VIDEO_QUALITY_HD,
                                   [&](int index) { return tile(index).GetVideoQuality(); }),
                4);
    const size_t before = settle();

    // Four tiles are large enough for HD, sixteen are not: forty changes, and back where it began.
    for (int change = 1; change <= 40; ++change)
        core.SetCurrentSplitScreenMode(change % 2 ? SPLIT_SCREEN_SIXTEEN : SPLIT_SCREEN_FOUR);
    // Four tiles times two switches is 8. Sending a request for each of the 40 changes would make
    // 160.
    EXPECT_LE(settle() - before, 8U) << "at most a switch to SD and one back for each tile";
    for (int index = 0; index < 4; ++index)
        EXPECT_EQ(tile(index).GetVideoQuality(), VIDEO_QUALITY_HD) << "tile " << index;

    const size_t settled = settle();
    // Choosing the grid that is already set must not send the unchanged qualities again.
    core.SetCurrentSplitScreenMode(SPLIT_SCREEN_FOUR);
    EXPECT_EQ(settle(), settled) << "nothing changed";
}

TEST_F(LiveView, ThePlayLimitRefusesATileUntilAnotherStops) {
    // With the count set to 1 two tiles still play, and it is the third that is refused. After one
    // stops, the third may take its turn.
    core.SetMaxPlayCount(1);
    playInFourTiles({camera(1), camera(2)});
    core.AttachDeviceAsync(camera(3), false);
    ASSERT_SOON(shown(2), failed(zr::kErrorPlayLimit));

    ASSERT_TRUE(core.slotStopVideo(camera(1)));
    ASSERT_SOON(shown(0), Shown());
    tile(2).RetryPlay(false);
    EXPECT_SOON(shown(2), kPlaying);
}

TEST_F(LiveView, ASingleAttachTakesTheSelectedTileAndMovesTheSelectionOn) {
    const Heard<int> alreadyIn(&core, &ZrCore::signalDeviceAlreadyPlayInIndex);
    playInFourTiles({camera(1), camera(2)});
    // Tiles 0 and 1 are filled, so the selection has moved on to tile 2, the next free one.
    EXPECT_EQ(core.GetCurrentVideoIndex(), 2);

    core.SetCurrentVideoIndex(0);
    core.AttachDeviceAsync(camera(3), false);
    // Camera 2 already plays in tile 1, so the core reports that index and does not show it twice.
    core.AttachDeviceAsync(camera(2), false);
    ASSERT_SOON(alreadyIn.all, ElementsAre(std::tuple(1)));
    // Camera 3 replaced camera 1 in the selected tile 0. The selection then passed over the
    // occupied tile 1 and stands at 2.
    EXPECT_THAT(camerasIn(4), ElementsAre(3, 2, 0, 0));
    EXPECT_EQ(core.GetCurrentVideoIndex(), 2);
    // False, because no tile shows camera 1 any more.
    EXPECT_FALSE(core.slotStopVideo(camera(1)));

    // A camera in a tile that the grid hides is moved into view.
    core.SetCurrentSplitScreenMode(SPLIT_SCREEN_ONE);
    core.AttachDeviceAsync(camera(2), false);
    // The single grid shows tile 0 only. Camera 2 takes it from camera 3, and its old tile 1 is
    // emptied, so that the camera is not in two places.
    EXPECT_SOON(camerasIn(4), ElementsAre(2, 0, 0, 0));
    EXPECT_SOON(shown(0), kPlaying);
}

TEST_F(LiveView, AnAlarmLeavesTheTileAloneWhileOtherNoticesStopAndReviveIt) {
    const Heard<std::shared_ptr<StruAlarmMsgInfo>> alarms(&hub, &ZrDataCore::signalAlarmMessage);
    playInFourTiles({camera(1), camera(2)});
    standIn.control("alarm", json({{"id", demo::cameraId(1)}}));
    // The alarm has to arrive before the other notices begin, so that the later count of 1 proves
    // that none of them was taken for an alarm.
    ASSERT_SOON(alarms.count(), 1U);

    // Each step waits for the tile to follow before the next change, since two quick changes could
    // hide the state between them.
    change(2, "settings", json({{"status", "Off"}}));
    ASSERT_SOON(shown(1), failed(zr::kErrorDeviceSwitchedOff));
    change(2, "settings", json({{"status", "On"}}));
    ASSERT_SOON(shown(1), kPlaying);
    change(2, "online", false);
    ASSERT_SOON(shown(1), failed(zr::kErrorDeviceOffline));
    change(2, "online", true);
    ASSERT_TRUE(showsLive(1, kBlue));
    standIn.control("remove-device", json({{"id", demo::cameraId(2)}}));
    ASSERT_SOON(shown(1), failed(zr::kErrorDeviceDeleted));
    EXPECT_FALSE(tile(1).CheckSettingEnable());

    EXPECT_EQ(alarms.count(), 1U);
    // Searches the tile's whole history, not only its latest state, so even a brief failure caused
    // by the alarm would be found.
    EXPECT_THAT(announced(0), Not(Contains(Field(&Shown::status, PLAY_STATUS_FAILED))));
    EXPECT_TRUE(showsLive(0, kBlue));
}

TEST(SilentCamera, IsRetriedTwiceAndThenReported) {
    Viewer viewer({.playTimeout = std::chrono::seconds(1)});
    // A stalled camera can still be reached but sends no picture, so only the play time-out, here
    // one second, can end each try.
    viewer.standIn.control("camera", json({{"id", demo::cameraId(1)}, {"stalled", true}}));
    viewer.core.AttachDeviceAsync(Viewer::camera(1), false);
    ASSERT_SOON(viewer.shown(0), failed(zr::kErrorLiveFailed)) << testing::PrintToString(viewer.announced(0));
    // Two retries after the first try make three tries in all before the tile gives up.
    EXPECT_THAT(viewer.announced(0), Contains(Field(&Shown::status, PLAY_STATUS_RETRYING)).Times(2));
}

// An outage that outlasts the retries fails every tile; the service's word on its cameras, once it is back, must bring
// them back without a click.
class Outage : public testing::Test {
protected:
    void playInFourTiles() {
        viewer.core.SetCurrentSplitScreenMode(SPLIT_SCREEN_FOUR);
        viewer.core.AttachDeviceList(Viewer::cameras(kTiles));
        ASSERT_SOON(viewer.playingCount(), kTiles);
    }
    // Waits for the tiles one after another. A failure returns from this helper only, so callers
    // have to ask HasFatalFailure() before they go on.
    void expectAllTiles(const Shown& expected) {
        for (int place = 0; place < kTiles; ++place)
            ASSERT_SOON(viewer.shown(place), expected) << "tile " << place;
    }

    static constexpr int kTiles = 4;
    // The keep-alive gives a silent relay up within a second, long before the tiles' retries are over.
    Viewer viewer{
        {.cameras = kTiles, .playTimeout = kRetryingPlayTimeout, .relayPing = std::chrono::milliseconds(200)}};
};

TEST_F(Outage, OfTheWholeServiceEndsWithEveryTilePlaying) {
    playInFourTiles();
    // Past the transport's login time-out too, so that the links have given up more than once.
    for (const auto beyondTheFailures : {std::chrono::seconds(0), std::chrono::seconds(16)}) {
        // A frozen process keeps its connections open and silent, so the client gets no disconnect
        // and has to notice the silence itself.
        viewer.standIn.process().signal(SIGSTOP);
        expectAllTiles(failed(zr::kErrorLiveFailed));
        std::this_thread::sleep_for(beyondTheFailures);
        viewer.standIn.process().signal(SIGCONT);
        ASSERT_FALSE(HasFatalFailure());
        expectAllTiles(kPlaying);
        ASSERT_FALSE(HasFatalFailure());
    }
}

TEST_F(Outage, OfOneCameraEndsWithItsTilePlaying) {
    playInFourTiles();
    viewer.standIn.control("camera", json({{"id", demo::cameraId(2)}, {"stalled", true}}));
    ASSERT_SOON(viewer.shown(1), failed(zr::kErrorLiveFailed));
    viewer.standIn.control("camera", json({{"id", demo::cameraId(2)}, {"stalled", false}}));
    ASSERT_SOON(viewer.shown(1), kPlaying);
    // The outage of one camera must not have cost the other three tiles their pictures.
    EXPECT_EQ(viewer.playingCount(), kTiles);
}

TEST(Talk, GoesOnOverARelayRestartAndEndsWithTheStream) {
    const SoundServer server;
    // The tone is the microphone's input. It lasts two minutes and is held in a variable so that
    // it sounds for the whole test.
    const auto voice = server.speak(makeTone(440, server.kSampleRate, std::chrono::seconds(120)));
    Viewer viewer({.playTimeout = kRetryingPlayTimeout});
    const std::string id = demo::cameraId(1);
    const auto heard = [&] { return viewer.standIn.control("talk", json({{"id", id}})); };
    // Asks the sound server itself whether the client is recording, which shows more than the
    // tile's own word that talk is on.
    const auto microphoneIsOpen = [] {
        return outputOf({"pactl", "list", "source-outputs"}).find("Talk") != std::string::npos;
    };
    viewer.core.AttachDeviceAsync(Viewer::camera(1), false);
    ASSERT_SOON(viewer.shown(0), kPlaying);
    const Heard<ZrBoolean, ZrStatus> talk(&viewer.core, &ZrCore::signalTalkStatusChange);
    viewer.core.slotCall(true);
    ASSERT_SOON(talk.all, ElementsAre(std::tuple(1, 0)));
    // Both ends must be up: the camera is receiving talk and the microphone is open.
    ASSERT_TRUE(waitUntil([&] { return heard()["active"].asBool() && microphoneIsOpen(); }));
    // A relay restart that the transport bridges is no failure.
    viewer.standIn.control("relay", json({{"restart", true}}));
    // Measured after the restart was ordered. Only sound that arrives from then on can add the
    // 2000 characters, so talk must really have gone on.
    const size_t before = heard()["hex"].asString().size();
    ASSERT_TRUE(waitUntil([&] { return heard()["hex"].asString().size() > before + 2000; }));
    EXPECT_TRUE(viewer.tile(0).IsTalking());

    // A silent camera is retried and then reported failed.
    viewer.standIn.control("camera", json({{"id", id}, {"stalled", true}}));
    ASSERT_SOON(viewer.shown(0), failed(zr::kErrorLiveFailed));
    // Talk ends with the status 0, as after a normal stop, because the tile reports the failure of
    // the stream itself. Exactly two notices also show that the relay restart was not announced.
    EXPECT_SOON(talk.all, ElementsAre(std::tuple(1, 0), std::tuple(0, 0)));
    EXPECT_FALSE(viewer.tile(0).IsTalking());
    EXPECT_TRUE(waitUntil([&] { return !microphoneIsOpen(); }));
    EXPECT_EQ(heard()["active"], false) << "the camera was told that talk ended";
}

TEST(Sound, ComesBackWithTheSoundServerWhileThePictureGoesOn) {
    // Held in an optional so that it can be stopped and replaced while the viewer runs. It stands
    // before the viewer, which is therefore destroyed first.
    std::optional<SoundServer> server(std::in_place);
    Viewer viewer;
    const double tone =
        viewer.standIn.control("camera", json({{"id", demo::cameraId(1)}, {"sound", "aac"}}))["toneHz"].asDouble();
    // Judges only the latest kSampleRate / 2 samples, or fewer when not so many have come, so that
    // earlier sound does not count. The pitch may be off by less than a twentieth: for a tone of
    // 1000 Hz, between 950 and 1050.
    const auto hearsTone = [&] {
        const Samples heard = server->heard();
        const Samples last(heard.end() - std::min<std::ptrdiff_t>(std::ssize(heard), SoundServer::kSampleRate / 2),
                           heard.end());
        return std::abs(pitchOf(last, SoundServer::kSampleRate) - tone) < tone / 20;
    };
    viewer.core.AttachDeviceAsync(Viewer::camera(1), false);
    ASSERT_SOON(viewer.shown(0), kPlaying);
    ASSERT_TRUE(waitUntil(hearsTone));

    // From here on hearsTone() asks the new server, which can only hear the tone if the client has
    // connected to it anew.
    server.reset();
    server.emplace();
    EXPECT_TRUE(waitUntil(hearsTone)) << "without closing the camera";
    EXPECT_EQ(viewer.shown(0), kPlaying);
}

TEST(Talk, EndsWhenTheSoundServerGoesRatherThanCountOnSilently) {
    std::optional<SoundServer> server(std::in_place);
    auto voice = server->speak(makeTone(440, server->kSampleRate, std::chrono::seconds(120)));
    Viewer viewer;
    const std::string id = demo::cameraId(1);
    const auto heard = [&] { return viewer.standIn.control("talk", json({{"id", id}})); };
    viewer.core.AttachDeviceAsync(Viewer::camera(1), false);
    ASSERT_SOON(viewer.shown(0), kPlaying);
    const Heard<ZrBoolean, ZrStatus> talk(&viewer.core, &ZrCore::signalTalkStatusChange);
    viewer.core.slotCall(true);
    ASSERT_SOON(talk.all, ElementsAre(std::tuple(1, 0)));
    ASSERT_TRUE(waitUntil([&] { return heard()["active"].asBool() && heard()["hex"].asString().size() > 2000; }));

    // The voice plays into the server, so it is ended before the server goes.
    voice.reset();
    server.reset();
    // Unlike the end after a failed stream, this one carries an error, since the picture plays on
    // and nothing else would tell the user why talk stopped.
    EXPECT_SOON(talk.all, ElementsAre(std::tuple(1, 0), std::tuple(0, zr::kErrorNoMicrophone)));
    EXPECT_FALSE(viewer.tile(0).IsTalking());
    EXPECT_TRUE(waitUntil([&] { return !heard()["active"].asBool(); })) << "the camera was told that talk ended";
    EXPECT_SOON(viewer.shown(0), kPlaying) << "the picture plays on";
}

TEST_F(LiveView, ControlsReachTheSelectedCameraAndOnlyOneTileHasSound) {
    playInFourTiles({camera(1), camera(2)});
    // Selects the second tile. The controls below name no camera, so the selection alone decides
    // that they go to camera 2.
    core.SetCurrentVideoIndex(1);
    core.slotChangePtz(PTZ_DIRECTION_RIGHT_UP, true);
    core.slotChangePtz(PTZ_DIRECTION_RIGHT_UP, false);
    // Pressing and releasing give one message each. The press to the upper right must arrive as
    // sub-request 5 with value 7, the release as 0 with 0.
    const Json::Value messages = awaitRequests("camera/message", 2);
    const auto content = [](int subRequest, int value) {
        return json({{"request", 1793}, {"subRequest", subRequest}, {"requestParams", json({{"value", value}})}});
    };
    EXPECT_EQ(messages[0]["id"], demo::cameraId(2));
    EXPECT_EQ(messages[0]["json"]["msgContent"], content(5, 7));
    EXPECT_EQ(messages[1]["json"]["msgContent"], content(0, 0));

    // Reads the setting from the service's side, so it shows what was really sent and not just
    // what the tile believes.
    const auto hdSetting = [&] { return standIn.device(demo::cameraId(2))["settings"]["HDVideo"].asString(); };
    core.SetCurrentSplitScreenMode(SPLIT_SCREEN_NINE);
    EXPECT_SOON(tile(1).GetVideoQuality(), VIDEO_QUALITY_SD);
    EXPECT_EQ(hdSetting(), "Off");
    // A switch asked for by the user gives HD even in a tile that the grid of nine has made too
    // small for it.
    tile(1).AutoSwitchVideoQuality(true);
    EXPECT_SOON(hdSetting(), "On");

    core.slotMuteStateChange(0, false);
    ASSERT_SOON(tile(0).IsMute(), false);
    core.SetCurrentVideoIndex(1);
    // A volume change acts on the selected tile: it turns that tile's sound on and thereby mutes
    // tile 0, which had it before.
    core.slotChangeVolume(70);
    ASSERT_SOON(tile(1).IsMute(), false);
    EXPECT_TRUE(tile(0).IsMute());

    const Heard<ZrBoolean, ZrStatus> talk(&core, &ZrCore::signalTalkStatusChange);
    core.slotCall(true);
    // The first value tells that this answers a start, and the second tells why it failed. A 1
    // alone does not mean that talk is on.
    EXPECT_SOON(talk.all, ElementsAre(std::tuple(1, 527))) << "there is no microphone";
}

TEST_F(LiveView, SuspendingKeepsTheDevicesForRestoring) {
    playInFourTiles({camera(1), camera(2)});
    core.SuspendAllVideo();
    // Waits until nothing plays, so that the count of two after restoring cannot come from tiles
    // that had not stopped yet.
    ASSERT_SOON(core.GetPlayingCount(nullptr), 0);
    // No camera is named here: the core itself has to remember which ones were suspended.
    core.RestoreAllVideo();
    EXPECT_SOON(playingCount(), 2);
}

} // namespace
