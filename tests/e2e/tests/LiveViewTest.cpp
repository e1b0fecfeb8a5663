#include "adapters/host/Folders.h"
#include "base/Files.h"
#include "tests/e2e/client/Zdesk.h"
#include "tests/support/Media.h"

#include <csignal>
#include <fmt/format.h>
#include <functional>
#include <gmock/gmock.h>
#include <memory>
#include <set>
#include <unistd.h>

namespace {

using namespace test;
using testing::IsEmpty;

constexpr int kCameras = 16;
// The colours of two cameras differ by at least 55 in red or green. The tolerance stays well below
// that step and leaves room for what video coding does to a colour.
constexpr int kColourTolerance = 20;

// The helpers count cameras from 0 and the service's ids count from 1, so camera 0 is cameraId(1).
// It plays in tile 0 only if it is opened first.
class LiveView : public testing::Test {
protected:
    /// Cameras count from 0 here, as the tiles do.
    static Rgb colourOf(int camera) { return {40 + 55 * (camera % 4), 40 + 55 * (camera / 4), 128}; }
    static std::string tile(int index) { return fmt::format("WgtVideoItem{}", index); }

    /// Gives each camera a small clip in a colour of its own, with a block that travels along the top.
    void paintCameras(int count) {
        for (int camera = 0; camera < count; ++camera) {
            const Rgb colour = colourOf(camera);
            // Camera 5, for example, has the colour {40 + 55 * 1, 40 + 55 * 1, 128}, which is {95,
            // 95, 128} and is passed on as 0x5F5F80.
            const auto clip =
                makeMovingBlockClip(fmt::format("0x{:02X}{:02X}{:02X}", colour.red, colour.green, colour.blue));
            m_service.control("camera", json({{"id", demo::cameraId(camera + 1)}, {"clip", clip.string()}}));
        }
    }

    void open(Zdesk& client, int camera) {
        client.openCamera(m_service.device(demo::cameraId(camera + 1))["name"].asString());
    }

    /// Signs in and opens the first cameras in a grid with that many tiles a side.
    void signInAndOpen(Zdesk& client, int side, int cameras) {
        client.signIn();
        client.click(fmt::format("pBtn_Split{}", side));
        // The order matters: opened one after the other, camera n lands in tile n, and play()
        // expects it there.
        for (int camera = 0; camera < cameras; ++camera)
            open(client, camera);
    }

    /// Whether the window comes to show just these tiles, each with its own camera, moving.
    static testing::AssertionResult play(Zdesk& client, int firstTile, int count) {
        std::map<int, Image> lastSeen;
        // A tile stays in this set once it has been seen moving, so the tiles need not all change
        // between the same two screenshots.
        std::set<int> moved;
        std::vector<Widget> tiles;
        const bool all = waitUntil([&] {
            tiles = client.findAll("WgtVideoItem");
            const Image screen = desktop().screenshot();
            // With another number of tiles on show nothing is examined in this round, so a layout
            // that has not yet changed cannot add to the result.
            for (int index = 0; index < count && std::ssize(tiles) == count; ++index) {
                const int camera = firstTile + index;
                const Image picture = screen.crop(tiles[index].area);
                // The block travels along the top, so the colour is averaged below it and away
                // from the sides. In a tile of 480 by 270 this is the area at (120, 135) of 240 by
                // 33.
                const Rect lowerMiddle{picture.width / 4, picture.height / 2, picture.width / 2, picture.height / 8};
                // A tile that shows something else is skipped before its picture is stored. The
                // change from a waiting sign to the first video picture therefore does not count
                // as motion.
                if (tiles[index].name != tile(camera) ||
                    distance(picture.crop(lowerMiddle).average(), colourOf(camera)) > kColourTolerance)
                    continue;
                // At the first sighting try_emplace stores the current picture and returns that,
                // so nothing differs yet and a tile needs at least two sightings. Pictures of
                // different widths are not compared, as a resized tile differs without its video
                // moving. `last` refers into the map, so the new picture may be stored only after
                // the comparison.
                const Image& last = lastSeen.try_emplace(camera, picture).first->second;
                if (last.width == picture.width && last != picture)
                    moved.insert(camera);
                lastSeen[camera] = picture;
            }
            return std::ssize(moved) == count;
        });
        testing::AssertionResult result(all);
        result << "playing: " << testing::PrintToString(moved) << "; tiles:";
        for (const Widget& shown : tiles)
            result << ' ' << shown.name << '@' << shown.area.x << ',' << shown.area.y << '+' << shown.area.width;
        return result;
    }

    /// Signs in and records the first camera alone; `whilePlaying` runs before the recording starts.
    void recordFirstCamera(
        Zdesk& client, const std::function<void()>& whilePlaying = [] {}) {
        client.signIn();
        open(client, 0);
        // A failed ASSERT leaves only this helper, not the test, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(play(client, 0, 1));
        whilePlaying();
        client.click("pBtn_Record");
        client.waitFor("WgtVideoInRecording");
    }

    /// The files in the record folder, by name: a recording comes before its index.
    static std::vector<std::filesystem::path> recordings() {
        std::vector<std::filesystem::path> files;
        // The iterator throws if the folder does not exist, and it gives the entries in no
        // particular order, hence the sorting below.
        for (const auto& entry : std::filesystem::directory_iterator(zr::documentsFolder() / "Zerano/Record"))
            files.push_back(entry);
        std::ranges::sort(files);
        return files;
    }

    /// Whether the first recording comes to hold more than its first pictures.
    static bool recordingGrows() {
        return waitUntil([] {
            const auto files = recordings();
            return !files.empty() && std::filesystem::file_size(files[0]) > 20'000;
        });
    }

    StandIn m_service;
};

TEST_F(LiveView, ACameraOfTheTreeShowsSoundsTurnsAndIsPhotographed) {
    const SoundServer speakers;
    paintCameras(1);
    // AAC, since the other sounds are heard in the engine's own tests.
    const double tone =
        m_service.control("camera", json({{"id", demo::cameraId(1)}, {"sound", "aac"}}))["toneHz"].asDouble();
    Zdesk client;
    client.signIn();
    open(client, 0);
    ASSERT_TRUE(play(client, 0, 1));
    client.keepScreenshot("one-camera");
    EXPECT_THAT(client.blemishes(), IsEmpty());

    // A camera that has the screen to itself starts with its sound on.
    const auto lastHalfSecond = [&] {
        const Samples heard = speakers.heard();
        // The minimum keeps the start of the range inside the samples while less than half a
        // second has been heard; then all of them are taken.
        return Samples(heard.end() - std::min<std::ptrdiff_t>(std::ssize(heard), SoundServer::kSampleRate / 2),
                       heard.end());
    };
    const auto hearsTone = [&] {
        // The pitch may be off by a twentieth: a tone of 400 Hz passes between 380 and 420 Hz.
        return std::abs(pitchOf(lastHalfSecond(), SoundServer::kSampleRate) - tone) < tone / 20;
    };
    EXPECT_TRUE(waitUntil(hearsTone));
    client.click("pBtn_Vol");
    EXPECT_TRUE(waitUntil([&] { return rootMeanSquare(lastHalfSecond()) < 1; }));
    client.click("pBtn_Vol");
    EXPECT_TRUE(waitUntil(hearsTone));

    client.click("pBtn_Ptz");
    const Widget pad = client.waitUntilReachable("WgtPtz");
    const auto lastCommand = [&] {
        const Json::Value messages = m_service.requests("camera/message");
        // Before the first message this is a null value, whose subRequest equals neither 5 nor 0,
        // so the waits below go on.
        return messages.empty() ? Json::Value() : messages[messages.size() - 1]["json"]["msgContent"];
    };
    // The button is held 40 pixels left of the pad's centre. The press must send one command and
    // the release another, so each is awaited before the next step.
    desktop().xdotool(
        {"mousemove", std::to_string(pad.centerX() - 40), std::to_string(pad.centerY()), "mousedown", "1"});
    EXPECT_TRUE(waitUntil([&] { return lastCommand()["subRequest"] == 5; })) << lastCommand();
    desktop().xdotool({"mouseup", "1"});
    EXPECT_TRUE(waitUntil([&] { return lastCommand()["subRequest"] == 0; })) << lastCommand();
    desktop().xdotool({"key", "Escape"});
    client.waitUntilGone("WgtPtz");

    client.click("pBtn_ScreenShot");
    client.waitFor("WgtAlreadySave");
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(zr::documentsFolder() / "Zerano/Capture")) {
        if (entry.is_regular_file())
            files.push_back(entry);
    }
    // Exactly one file, at whatever depth below the folder, so that files[0] is the picture just
    // taken.
    ASSERT_EQ(files.size(), 1U);
    EXPECT_THAT(ffprobe(files[0], "stream=codec_name"), testing::ElementsAre("mjpeg"));
    EXPECT_LE(distance(Image::load(files[0]).at(80, 60), colourOf(0)), kColourTolerance);
    EXPECT_EQ(client.quit(), 0);
}

/// A clip's size, and its width to its height.
using PictureShape = std::pair<const char*, double>;
class PictureShapes : public LiveView, public testing::WithParamInterface<PictureShape> {};

TEST_P(PictureShapes, KeepTheirOwnInTheTile) {
    const auto [size, shape] = GetParam();
    const Rgb colour = colourOf(0);
    // A plain colour without the block, so that the whole picture can be measured. Twenty frames
    // at ten a second make two seconds, with a key frame each second and no B-frames.
    const auto clip =
        ffmpegMake({"-f", "lavfi", "-i",
                    fmt::format("color=0x{:02X}{:02X}{:02X}:{}:r=10", colour.red, colour.green, colour.blue, size),
                    "-frames:v", "20", "-g", "10", "-bf", "0", "-pix_fmt", "yuv420p", "-c:v", "libx264"},
                   ".mp4");
    m_service.control("camera", json({{"id", demo::cameraId(1)}, {"clip", clip.string()}}));
    Zdesk client;
    client.signIn();
    open(client, 0);
    // The picture's extent along the tile's middle row and column, in the camera's colour.
    const auto extent = [&](const Image& picture, bool across) {
        const int length = across ? picture.width : picture.height;
        int count = 0;
        for (int i = 0; i < length; ++i) {
            const Rgb seen = across ? picture.at(i, picture.height / 2) : picture.at(picture.width / 2, i);
            // The comparison adds 0 or 1, so the sum is the number of pixels in the camera's
            // colour; bars beside the picture do not count.
            count += distance(seen, colour) <= kColourTolerance;
        }
        return count;
    };
    // Kept outside the wait, so that a failure can print the last ratio measured.
    double seen = 0;
    EXPECT_TRUE(waitUntil([&] {
        const Image picture = desktop().screenshot().crop(client.waitFor(tile(0)).area);
        const int high = extent(picture, false);
        // No matching pixel in the column means that no picture is there yet, and the ratio is 0
        // instead of a division by zero. In a tile 270 pixels high, a clip of 90x160 is about 152
        // wide, and 152 / 270 is 0.563 against the expected 0.5625.
        seen = high > 0 ? double(extent(picture, true)) / high : 0;
        return std::abs(seen - shape) < 0.03;
    })) << "width to height "
        << seen;
    client.keepScreenshot(std::string("shape-") + size);
}

INSTANTIATE_TEST_SUITE_P(Portrait, PictureShapes, testing::Values(PictureShape{"90x160", 9.0 / 16}),
                         [](const auto&) { return "Portrait"; });
INSTANTIATE_TEST_SUITE_P(FourToThree, PictureShapes, testing::Values(PictureShape{"160x120", 4.0 / 3}),
                         [](const auto&) { return "FourToThree"; });

TEST_F(LiveView, SixteenCamerasKeepTheirTilesThroughEveryLayout) {
    paintCameras(kCameras);
    Zdesk client;
    signInAndOpen(client, 4, kCameras);
    ASSERT_TRUE(play(client, 0, kCameras));
    client.keepScreenshot("sixteen-cameras");
    // The layouts show the first 1, 4, 9 and 16 cameras. Ending with 4 brings back the full grid
    // that the steps below start from.
    for (const int side : {1, 2, 3, 4}) {
        client.click(fmt::format("pBtn_Split{}", side));
        ASSERT_TRUE(play(client, 0, side * side));
    }

    client.doubleClick(tile(5));
    ASSERT_TRUE(play(client, 5, 1));
    // The single tile must take more than nine tenths of the video area's width, so it has grown
    // and is not merely alone.
    EXPECT_GT(client.waitFor(tile(5)).area.width, client.waitFor("wgt_Video").area.width * 9 / 10);
    client.doubleClick(tile(5));
    ASSERT_TRUE(play(client, 0, kCameras));

    client.click("pBtn_Zoom");
    ASSERT_TRUE(waitUntil([&] { return client.waitFor("wgt_Video").area.width == 1920; }));
    // play() reads the tiles' colours from the screen, so the hint has to be gone first.
    client.waitUntilGone("lab_FullScreenHint");
    ASSERT_TRUE(play(client, 0, kCameras));
    // The key goes where the window manager has put the keyboard.
    ASSERT_TRUE(waitUntil([&] { return client.property("wgt_Video", "isActiveWindow").asBool(); }));
    desktop().xdotool({"key", "Escape"});
    client.waitUntilReachable("pBtn_Zoom");
    ASSERT_TRUE(play(client, 0, kCameras));
    EXPECT_EQ(client.quit(), 0);
}

TEST_F(LiveView, TilesThatAnOutageFailedPlayAgainWithoutAClick) {
    constexpr int kTiles = 4;
    paintCameras(kTiles);
    // Long enough for a first picture on a loaded machine, and its three tries within the test's patience.
    ASSERT_TRUE(zr::writeFile(zr::configFolder() / "player_config.json", R"({"PlayerPlayTimeout": 10})"));
    // So that the client gives a silent relay up long before its tiles' retries are over, as with a long outage.
    m_service.control("relay", json({{"pingIntervalMs", 200}}));
    Zdesk client;
    signInAndOpen(client, 2, kTiles);
    ASSERT_TRUE(play(client, 0, kTiles));
    // Counts the retry buttons on show, one for each failed tile.
    const auto failedTiles = [&] { return std::ssize(client.findAll("WgtVideoItem pBtn_Retry")); };

    {
        // A stopped process keeps its connections open but sends nothing, so the client meets
        // silence and not a closed connection.
        m_service.process().signal(SIGSTOP);
        // A shared_ptr calls its deleter even for a null pointer, so the service is resumed when
        // this block ends, also when the ASSERT below leaves the test early.
        const std::shared_ptr<void> resume(nullptr, [&](void*) { m_service.process().signal(SIGCONT); });
        ASSERT_TRUE(waitUntil([&] { return failedTiles() == kTiles; })) << failedTiles();
    }
    ASSERT_TRUE(play(client, 0, kTiles));
    EXPECT_EQ(failedTiles(), 0);

    m_service.control("camera", json({{"id", demo::cameraId(2)}, {"stalled", true}}));
    // The stalled camera has the id 2, so it plays in tile 1.
    client.waitUntilReachable(tile(1) + " pBtn_Retry");
    m_service.control("camera", json({{"id", demo::cameraId(2)}, {"stalled", false}}));
    ASSERT_TRUE(play(client, 0, kTiles));
    EXPECT_EQ(failedTiles(), 0);
    EXPECT_EQ(client.quit(), 0);
}

TEST_F(LiveView, AFailureIsToldWholeInTheSmallTilesOfEitherLanguage) {
    ASSERT_TRUE(zr::writeFile(zr::configFolder() / "player_config.json", R"({"PlayerPlayTimeout": 1})"));
    m_service.control("camera", json({{"id", demo::cameraId(1)}, {"stalled", true}}));
    for (const char* language : {"english", "chinese"}) {
        SCOPED_TRACE(language);
        Zdesk client({.language = language});
        signInAndOpen(client, 4, 1);
        client.waitUntilReachable(tile(0) + " pBtn_Retry");
        const Widget reason = client.waitFor(tile(0) + " lab_Error");
        const Rect room = client.waitFor(tile(0)).area;
        // An ellipsis would mean that the reason was cut to fit. The checks after it keep the
        // label within the tile's left, right and bottom edges.
        EXPECT_THAT(reason.text, testing::Not(testing::HasSubstr("…")));
        EXPECT_GE(reason.area.x, room.x);
        EXPECT_LE(reason.area.x + reason.area.width, room.x + room.width);
        EXPECT_LE(reason.area.y + reason.area.height, room.y + room.height);
        EXPECT_THAT(client.blemishes(), IsEmpty());
        client.keepScreenshot(std::string("failed-tile-") + language);
        EXPECT_EQ(client.quit(), 0);
    }
}

TEST_F(LiveView, OverlaysAndPagesLieAboveTheVideo) {
    paintCameras(1);
    Zdesk client;
    client.signIn();
    open(client, 0);
    ASSERT_TRUE(play(client, 0, 1));
    // Looks near the overlay's top left corner, where the colour must be more than twice the
    // tolerance away from the camera's, that is, more than 40.
    const auto hidesTheVideo = [&](const std::string& selector) {
        return waitUntil(
            [&] { return distance(client.picture(selector).at(6, 6), colourOf(0)) > 2 * kColourTolerance; });
    };

    client.click("pBtn_Message");
    client.waitForElement("tbody button");
    EXPECT_TRUE(hidesTheVideo("webView"));
    client.keepScreenshot("event-list");
    client.click("WgtPageFrame pBtnClose");
    ASSERT_TRUE(play(client, 0, 1));

    // The camera stalls while it is playing, so the waiting sign has to come up over a tile that
    // already showed video.
    m_service.control("camera", json({{"id", demo::cameraId(1)}, {"stalled", true}}));
    EXPECT_TRUE(hidesTheVideo("WgtVideoWaiting"));
}

} // namespace

TEST_F(LiveView, TheSettingsStayAboveTheVideoWhileTheirFolderChooserIsOpen) {
    // Qt's own chooser, in its own place, also where the terminal that started the tests had a desktop's theme.
    runAgainFromADesktopSession();
    paintCameras(1);
    Zdesk client;
    client.signIn();
    open(client, 0);
    ASSERT_TRUE(play(client, 0, 1));
    const Rect video = client.waitFor(tile(0)).area;
    client.click("pBtn_Setting");
    client.click("pBtnSetting");
    const Rect settings = client.waitUntilReachable("WgtPathConfig").area;
    client.click("pBtnChgRecordPath");
    const Rect chooser = client.waitUntilReachable("QFileDialog").area;
    client.keepScreenshot("folder-chooser-over-video", "ZeranoClass");

    // Right of the chooser the settings still show, and beyond them the video only as it was when they opened.
    const int right = chooser.x + chooser.width;
    // The settings must reach past the chooser, or the pixel checked below would not lie on them.
    ASSERT_LT(right + 8, settings.x + settings.width);
    // The strip runs from 8 pixels right of the chooser to 8 pixels before the video's right edge.
    // With the chooser ending at 1200 and the video at 1900, it starts at 1208 and is 1900 - 1200
    // - 16 = 684 wide.
    const Rect beside{right + 8, video.y, video.x + video.width - right - 16, video.height};
    const Image before = desktop().screenshot(beside);
    EXPECT_GT(distance(desktop().screenshot().at(right + 4, settings.y + settings.height / 2), colourOf(0)),
              2 * kColourTolerance);
    // The camera's block crosses the picture once in its two-second loop.
    EXPECT_FALSE(waitUntil([&] { return desktop().screenshot(beside) != before; }, std::chrono::seconds(2)));
    client.click("QFileDialog 'Cancel'");
    client.waitUntilGone("QFileDialog");
}

TEST_F(LiveView, FoldersThatTheDesktopCannotOpenAreNamed) {
    paintCameras(1);
    // This opener fails on every call. The button in the notice after a screenshot and the one in
    // the settings must therefore both end in a message that names the folder.
    const std::filesystem::path opener = plainFolder() / "xdg-open";
    ASSERT_TRUE(zr::writeFile(opener, "#!/bin/sh\nexit 4\n"));
    permissions(opener, std::filesystem::perms::owner_all);
    Zdesk client(
        {.language = "chinese", .environment = {"PATH=" + plainFolder().string() + ":" + std::getenv("PATH")}});
    client.signIn();
    open(client, 0);
    ASSERT_TRUE(play(client, 0, 1));
    const std::string folder = (zr::documentsFolder() / "Zerano/Capture").string();

    client.click("pBtn_ScreenShot");
    client.click("WgtAlreadySave pBtn_Open");
    EXPECT_THAT(client.answerMessageBox(), testing::StartsWith("无法打开文件夹：" + folder));
    client.click("pBtn_Setting");
    client.click("pBtnSetting");
    client.click("WgtPathConfig pBtnOpenCapturePath");
    EXPECT_THAT(client.answerMessageBox(), testing::StartsWith("无法打开文件夹：" + folder));
}

TEST_F(LiveView, ARecordingWhoseFileCannotGrowEndsSavedAndSaysWhy) {
    paintCameras(1);
    const std::filesystem::path folder = zr::documentsFolder() / "Zerano/Record";
    struct Hindrance {
        const char* name;
        Zdesk::Options options;
        std::function<void(Zdesk&)> whilePlaying;
        /// The message, before and after the saved file's path.
        std::string before, after;
    };
    // The client alone has a small disk of its own in place of the record folder, and keeps it until it exits.
    Zdesk::Options smallDisk{.language = "chinese", .environment = {"ZDESK_RECORDS=" + folder.string()}};
    // Private propagation keeps the mount made below inside the client's own namespace, so the
    // test and other programs do not see it.
    smallDisk.launcher = {"unshare", "--mount", "--propagation", "private"};
    // Mounting needs root's rights. Another user gets them in a new user namespace, whose options
    // go right behind `unshare` and before the command that it runs.
    if (geteuid() != 0)
        smallDisk.launcher.insert(smallDisk.launcher.begin() + 1, {"--user", "--map-root-user"});
    // The client's command line follows the launcher, so the shell finds it in $0 and $@. With
    // exec the client takes the shell's place and keeps its process id, on which the look into
    // /proc below relies.
    smallDisk.launcher.insert(smallDisk.launcher.end(),
                              {"sh", "-c",
                               "mkdir -p \"$ZDESK_RECORDS\" && mount -t tmpfs -o size=80k,mode=0700 full "
                               "\"$ZDESK_RECORDS\" && exec \"$0\" \"$@\""});
    // A size limit refuses writes as a full disk does, once the signal that it also sends is ignored, which the
    // program inherits; but the disk has room.
    Zdesk::Options sizeLimit{.launcher = {"sh", "-c", "trap '' XFSZ; exec \"$0\" \"$@\""}};
    const Hindrance hindrances[] = {
        {"a full disk", smallDisk, [](Zdesk&) {}, "磁盘已满，录制已停止。此前录制的内容已保存为 ", "。"},
        {"a size limit", sizeLimit,
         [](Zdesk& client) {
             // Set only once the camera plays, as the limit holds for each file that the client
             // writes from then on, and not just for the recording.
             outputOf({"prlimit", "--pid", std::to_string(client.process().pid()), "--fsize=60000"});
         },
         "The recording has stopped, as its file could not be written. What was recorded until then is saved as ", "."},
    };
    for (const Hindrance& hindrance : hindrances) {
        SCOPED_TRACE(hindrance.name);
        Zdesk client(hindrance.options);
        ASSERT_NO_FATAL_FAILURE(recordFirstCamera(client, [&] { hindrance.whilePlaying(client); }));
        // Nobody clicks to stop. The sign was on show when recordFirstCamera returned, so its
        // going means that the recording ended by itself.
        client.waitUntilGone("WgtVideoInRecording");
        const std::string said = client.waitFor("ZrMessageBox lab_Desc").text;
        // These two are ASSERTs because the path is cut out below by the lengths of both texts.
        // The lengths count bytes, which also holds for the Chinese text.
        ASSERT_THAT(said, testing::StartsWith(hindrance.before));
        ASSERT_THAT(said, testing::EndsWith(hindrance.after));
        client.keepScreenshot(std::string("recording-cut-by-") + hindrance.name);
        EXPECT_FALSE(client.shows("WgtAlreadySave")) << "no notice that all went well";
        EXPECT_FALSE(client.shows("ZrTip"));

        // What the client sees of the folder.
        const std::filesystem::path seen = fmt::format("/proc/{}/root", client.process().pid());
        const std::filesystem::path saved =
            said.substr(hindrance.before.size(), said.size() - hindrance.before.size() - hindrance.after.size());
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(seen / folder.relative_path()))
            files.push_back(entry);
        // A single file means that no index is left beside the recording.
        ASSERT_EQ(files.size(), 1U);
        EXPECT_EQ(files[0].filename(), saved.filename());
        EXPECT_EQ(saved.parent_path(), folder);
        EXPECT_EQ(ffmpegComplaints(files[0]), "");
        EXPECT_GT(std::stod(ffprobe(files[0], "format=duration").at(0)), 1);
        EXPECT_TRUE(client.shows("WgtVideoItem0")) << "the camera plays on";
        // The message is still open until here and is answered before the client is asked to quit.
        client.answerMessageBox();
        EXPECT_EQ(client.quit(), 0);
    }
}

TEST_F(LiveView, ADesktopThatEndsTheClientGetsItsRecordingWhole) {
    paintCameras(1);
    Zdesk client;
    ASSERT_NO_FATAL_FAILURE(recordFirstCamera(client));
    // Without some recorded pictures on the disk, the length checked at the end would say nothing
    // about the exit.
    ASSERT_TRUE(recordingGrows());
    // As at a logout, or when a service manager stops it.
    client.process().signal(SIGTERM);
    // A process that the signal itself had ended would not report 0, so this shows that the client
    // took the signal and left in order.
    EXPECT_EQ(client.process().wait(), 0);
    const std::vector<std::filesystem::path> files = recordings();
    ASSERT_EQ(files.size(), 1U) << "no index is left beside it";
    EXPECT_EQ(ffmpegComplaints(files[0]), "");
    EXPECT_GT(std::stod(ffprobe(files[0], "format=duration").at(0)), 1);
}

TEST_F(LiveView, ARecordingOfAKilledClientIsCompletedAtTheNextStart) {
    paintCameras(1);
    {
        // The shell outlives the client, so that the kill is no failure of the program that the test started.
        Zdesk::Options options;
        // Without exec the client stays a child of the shell, and the last command makes the
        // shell's status 0 whatever became of the client.
        options.launcher = {"sh", "-c", "\"$0\" \"$@\"; exit 0"};
        Zdesk client(options);
        ASSERT_NO_FATAL_FAILURE(recordFirstCamera(client));
        ASSERT_TRUE(recordingGrows());
        const pid_t shell = client.process().pid();
        // The id known to the test is the shell's, so the client's is read from the list of the
        // shell's children. The client is the only one, and stoi takes the first number.
        const std::string children = zr::readFile(fmt::format("/proc/{}/task/{}/children", shell, shell)).value();
        ASSERT_EQ(kill(std::stoi(children), SIGKILL), 0);
        // Once the shell has ended, the client is gone too, and the folder no longer changes under
        // the checks below.
        ASSERT_EQ(client.process().wait(), 0);
    }
    const std::vector<std::filesystem::path> left = recordings();
    ASSERT_EQ(left.size(), 2U) << "the file and its index";
    // An MP4 file cannot be read without its moov atom. This proves that the kill really left the
    // recording incomplete, so that the clean result after the next start means something.
    EXPECT_THAT(ffmpegComplaints(left[0]), testing::HasSubstr("moov atom not found"));

    Zdesk client;
    // Awaited before signing in, so the completion must not depend on a login.
    EXPECT_TRUE(
        waitUntil([&] { return client.log().find("Completed the interrupted recording") != std::string::npos; }));
    // The recording keeps its name, and its index is gone.
    EXPECT_THAT(recordings(), testing::ElementsAre(left[0]));
    EXPECT_EQ(ffmpegComplaints(left[0]), "");
    EXPECT_GT(std::stod(ffprobe(left[0], "format=duration").at(0)), 1);
    client.signIn();
    EXPECT_EQ(client.quit(), 0);
}
