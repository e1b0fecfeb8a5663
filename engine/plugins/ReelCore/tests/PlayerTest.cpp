/*
 * Drives a CQM2PlayerUtility through whole clips and checks the states, messages and pictures that
 * come out. The fixture hands the player m_script as its module hub, so the source behind it does
 * what the script's fields say: a test fills them in before open() and turns the atomic ones while
 * the clip plays. Status events gather in m_log and picture times in m_pictures while the test
 * runs on, so the tests wait with reaches() or waitUntil() before they look. The last two tests
 * need no player and check FaceList and BenchmarkReport directly.
 */
#include "ScriptedPlugins.h"
#include "base/Locked.h"
#include "engine/include/CQM2AudioOutput.h"
#include "engine/plugins/ReelCore/player/BenchmarkReport.h"
#include "engine/plugins/ReelCore/utility/CQM2PlayerUtility.h"
#include "tests/driver/StatusLog.h"
#include "tests/support/EngineLog.h"
#include "tests/support/Wait.h"

#include <gmock/gmock.h>

using namespace testing;
using test::waitUntil;

namespace {

constexpr uint32_t kOpening = QM2_STATE_PLAYER_OPENING, kOpened = QM2_STATE_PLAYER_OPENED,
                   kPlaying = QM2_STATE_PLAYER_PLAYING, kPaused = QM2_STATE_PLAYER_PAUSE,
                   kBuffering = QM2_STATE_PLAYER_BUFFERING, kStopped = QM2_STATE_PLAYER_STOPPED;
// An hour, so that a clip of this length does not run out while a test is still watching it.
constexpr uint32_t kEndlessMs = 3'600'000;

// Each test gets a fresh script, log and player. The player is wired to them in the constructor,
// before a clip is opened.
class Player : public Test {
protected:
    Player() {
        m_player.SetConfig({QM2_CFG_MODULEHUB_HDL, &m_script});
        m_player.SetConfig({QM2_CFG_PLAYER_CODEC_MODE, false});
        // Keeps the time instead of the picture, because the picture's data is valid only for a
        // while. The lock pairs with the one in pictures(), which the test calls while playback
        // goes on.
        m_player.SetConfig({QM2_CFG_PLAYER_PICTURE_CALLBACK, [this](const QM2Picture& picture) {
                                const std::lock_guard lock(m_mutex);
                                m_pictures.push_back(timeOf(picture));
                            }});
        m_player.RegisterPlayerStatusCallback(m_log.callback());
    }

    // Closing comes first, since the player holds components from the hub until then. The count
    // goes up in QM2ModuleHub_CreateInstance and down in QM2ModuleHub_ReleaseInstance, so zero
    // means that each one created was given back.
    void TearDown() override {
        m_player.Close();
        EXPECT_EQ(m_script.components, 0);
    }

    // A failed ASSERT leaves just this helper and not the test that called it, so the test body
    // goes on after the failure is recorded.
    void open() {
        ASSERT_EQ(m_player.Open("clip"), QM2_OK);
        ASSERT_TRUE(reaches(kOpened));
    }

    void play() {
        open();
        ASSERT_EQ(m_player.Play(), QM2_OK);
    }

    // Starts a clip whose source has a controller and does not end by itself. The script's status
    // is PLAYING by default, so pictures flow until the test changes it.
    void playRemote() {
        m_script.remote = true;
        m_script.videoMs = kEndlessMs;
        play();
    }

    // Looks at the latest state alone, so it suits states that last. One that is quickly followed
    // by another can slip by between two looks.
    bool reaches(uint32_t state) {
        return waitUntil([&] { return !m_log.states().empty() && m_log.states().back() == state; });
    }

    std::vector<uint32_t> pictures() { return zr::copyLocked(m_mutex, m_pictures); }

    // Asks the player itself, while reaches() goes by the events it sent. Some tests compare both.
    uint32_t state() {
        uint32_t current = 0;
        m_player.GetPlayerState(current);
        return current;
    }

    QM2Result setMode(uint32_t mode, float rate) { return m_player.SetConfig({QM2_CFG_PLAYER_MODE, {mode, rate}}); }

    QM2ModuleHub m_script;
    test::StatusLog m_log;
    std::mutex m_mutex;
    std::vector<uint32_t> m_pictures;
    // Declared last and so destroyed first: its callbacks use the log, the mutex and the pictures,
    // and its components go back to m_script.
    CQM2PlayerUtility m_player;
};

} // namespace

TEST_F(Player, PlaysAClipFromItsFirstPictureToItsLast) {
    m_script.videoMs = 400;
    play();
    ASSERT_TRUE(reaches(kStopped));

    EXPECT_THAT(m_log.states(), ElementsAre(kOpening, kOpened, kPlaying, kStopped));
    EXPECT_THAT(m_log.messages(), ElementsAre(QM2_MESSAGE_NO_AUDIO));
    EXPECT_EQ(pictures().front(), 0);
    // Pictures are 40 ms apart, so 400 ms hold ten of them, at 0, 40 and so on up to 360. The end
    // of the clip at 400 has no picture of its own.
    EXPECT_EQ(pictures().back(), 360);
    EXPECT_THAT(m_log.all(QM2_STATE_PLAYER_VIDEO_RENDERING),
                ElementsAre(AllOf(Field(&QM2PlayerCallbackData::dwParam1, QM2_RENDERING_STARTED),
                                  Field(&QM2PlayerCallbackData::dwWidth, 640))));
    EXPECT_GE(m_log.last(kPlaying)->dwParam1, 400);
    EXPECT_EQ(m_log.last(kStopped)->resStatus, QM2_OK);
    EXPECT_EQ(m_log.last(kStopped)->dwParam1, 1) << "completed";
}

TEST_F(Player, LogsItsStartTheEndOfTheVideoAndItsStopInOrder) {
    m_script.videoMs = 400;
    const std::string lines = test::engineLog([&] {
        play();
        ASSERT_TRUE(reaches(kStopped));
    });
    // Each search starts where the previous line was found, so a line that was logged too early is
    // not found and the order is checked as well. Other lines may stand in between.
    size_t at = 0;
    for (const std::string line :
         {"DoPlay in,m_dwRequestState=2,m_dwPlayerState=1\n", "DoPlay m_pMOSMgr->Start 1\n",
          "DoPlay m_pMOSMgr->Start 2,m_dwStartTime = 0, m_dwEndtime = 4294967295, res:0\n",
          "[=WARN=]DoPlay: Video End\n", "do stop in,m_dwPlayerState:2,m_dwrequeststate:6\n",
          "StopDevice in,m_pAudioOutputDefault:0x0\n", "[=Msg=]OnStop, playercallback begin\n"}) {
        at = lines.find("[Strovia] " + line, at);
        ASSERT_NE(at, std::string::npos) << line << lines;
    }
}

TEST_F(Player, SoundIsPlayedToItsEndOnEitherOutput) {
    for (const uint32_t output : {QM2_OUTPUT_AUDIO_DEVICE, QM2_OUTPUT_SILENT}) {
        // No video track, so the end of the sound alone has to bring the player to its stop.
        m_script.videoMs = 0;
        // Filled again in each round, because reading takes the entries out of the script.
        m_script.audio = {Script::sound(0, 600, 'a')};
        m_log.clear();
        open();
        m_player.SetConfig({QM2_CFG_COMMON_OUTPUT_SELECT, output});
        m_player.Play();
        ASSERT_TRUE(reaches(kStopped));
        uint32_t positionMs = 0;
        m_player.GetPosition(positionMs);
        EXPECT_GE(positionMs, 600) << output;
    }
}

TEST_F(Player, RefusesWhatItsStateDoesNotAllow) {
    uint32_t value = 0;
    EXPECT_EQ(m_player.Play(), QM2_ERR_NOT_READY);
    EXPECT_EQ(m_player.StartRecord("/tmp"), QM2_ERR_NOT_INIT);
    EXPECT_EQ(m_player.Open("MOS:clip"), QM2_ERR_INVALID_PARAM);

    m_script.remote = true;
    // A remote source answers Open with QM2_ERR_ASYNC_PROC, and with this status the player stays
    // in the opening state, where Play and Seek are refused.
    m_script.status = QM2_SOURCESTATUS_OPENING;
    ASSERT_EQ(m_player.Open("clip"), QM2_OK);
    EXPECT_EQ(m_player.Play(), QM2_ERR_PLAYER_STATE);
    EXPECT_EQ(m_player.Seek(0), QM2_ERR_PLAYER_STATE);
    EXPECT_EQ(m_player.SetVolume(101), QM2_ERR_INVALID_PARAM);

    // 2 << 20 is 2,097,152 bytes. One such block is accepted, but a second does not fit beside it.
    const std::vector<uint8_t> twoMegabytes(2 << 20);
    EXPECT_EQ(m_player.SetExternalBufData(twoMegabytes), QM2_OK);
    EXPECT_EQ(m_player.Open("other"), QM2_ERR_NOT_READY);
    EXPECT_EQ(m_player.SetExternalBufData(twoMegabytes), QM2_ERR_MEM_NOT_ENGOUGH) << "the first is still there";

    EXPECT_EQ(m_player.Stop(), QM2_OK);
    EXPECT_EQ(m_player.GetBufferingPercent(value), QM2_ERR_PLAYER_STATE);
    // The clip was stopped while opening, so there is no opened state between the two.
    EXPECT_THAT(m_log.states(), ElementsAre(kOpening, kStopped));
}

TEST_F(Player, SettingsMadeBeforeOpenReachEachNewSplitter) {
    const QM2Timeline timeline{{10, 20}};
    // The answer is an error, yet the value is kept: the splitter of the second clip below still
    // gets 1234.
    EXPECT_EQ(m_player.SetConfig({QM2_CFG_SPLITER_CONN_TIMEOUT, 1234}), QM2_ERR_NOT_READY);
    m_player.SetConfig({QM2_CFG_SPLITTER_IPCAMERA_TIMELINE, timeline});
    m_player.SetConfig({QM2_CFG_HTTPHEADERS, "a: b"});
    EXPECT_EQ(m_player.SetConfig({QM2_CFG_RECORDER_SIZE_LIMIT, 1}), QM2_ERR_UNSUPPORTED);
    // Reads what the splitter was told before its Open. For a setting that was not passed on, at()
    // throws and the test fails.
    const auto given = [&](auto key) { return m_script.settingsAtOpen.at(key).get(key); };

    ASSERT_EQ(m_player.Open("https://host/clip"), QM2_OK);
    EXPECT_EQ(given(QM2_CFG_SPLITTER_IPCAMERA_TIMELINE), timeline);
    EXPECT_EQ(given(QM2_CFG_HTTPHEADERS), "a: b");
    // The test did not set this one, so the value comes from the player.
    EXPECT_EQ(given(QM2_CFG_SPLITER_RECV_TIMEOUT), 30'000);
    m_player.Close();

    // The script outlives the splitter, so the settings of the first clip would still be in the
    // map and hide that the timeline is gone after Close.
    m_script.settingsAtOpen.clear();
    open();
    EXPECT_EQ(given(QM2_CFG_SPLITER_CONN_TIMEOUT), 1234);
    EXPECT_FALSE(m_script.settingsAtOpen.contains(QM2_CFG_SPLITTER_IPCAMERA_TIMELINE));
}

TEST_F(Player, SaysWhyAClipCannotBePlayed) {
    m_script.openResult = QM2_ERR_NOTSUPPORT_FILE;
    EXPECT_EQ(m_player.Open("clip"), QM2_ERR_NOTSUPPORT_FILE);
    EXPECT_EQ(m_log.last(QM2_STATE_PLAYER_MESSAGE)->dwParam2, QM2_MESSAGE_KIND_ERROR);

    m_script.openResult = QM2_OK;
    m_script.videoMs = 200;
    m_script.audio = {Script::sound(0, 40, 'a')};
    // The hub creates a decoder for Script::kCodec alone, so this sound cannot be decoded. The 200
    // ms of video still run to the last picture at 160.
    m_script.audioInfo.dwAudioType = fourcc::kMp3;
    play();
    ASSERT_TRUE(reaches(kStopped));
    // The log was not cleared in between, so the message of the failed Open comes first.
    EXPECT_THAT(m_log.messages(), ElementsAre(QM2_ERR_NOTSUPPORT_FILE, QM2_ERR_MEDIACODEC_AUDIO_UNSUPPORTED));
    EXPECT_EQ(pictures().back(), 160) << "the video plays without its sound";
}

TEST_F(Player, BuffersWhileTheSourceHasNothingAndCanBePausedMeanwhile) {
    playRemote();
    // From now on the splitter answers reads with QM2_ERR_NOT_READY and gives its progress as 50
    // percent, which the player passes on after a first event with 0.
    m_script.status = QM2_SOURCESTATUS_BUFFERING;
    ASSERT_TRUE(waitUntil([&] { return m_log.saw(kBuffering) && m_log.last(kBuffering)->dwParam1 == 50; }));
    EXPECT_EQ(m_log.all(kBuffering).front().dwParam1, 0);
    const uint32_t lastPictureMs = pictures().back();
    const size_t shown = pictures().size();

    EXPECT_EQ(m_player.Pause(), QM2_OK);
    m_script.status = QM2_SOURCESTATUS_PLAYING;
    // The script still says 50 percent, so the 100 is the player's own way of telling that
    // buffering is over. It has to come while paused, without resuming playback or showing a
    // picture.
    ASSERT_TRUE(waitUntil([&] { return m_log.last(kBuffering)->dwParam1 == 100; }));
    uint32_t state = 0;
    m_player.GetPlayerState(state);
    EXPECT_EQ(state, kPaused);
    EXPECT_EQ(pictures().size(), shown);

    EXPECT_EQ(m_player.Play(), QM2_OK);
    ASSERT_TRUE(waitUntil([&] { return pictures().back() > lastPictureMs; }));
}

TEST_F(Player, ASeekWhilePausedShowsItsPictureOnceTheDataIsThere) {
    playRemote();
    m_player.Pause();
    // A remote seek puts the script's status to BUFFERING, so the picture cannot come before the
    // test sets PLAYING again. 90'000 is a multiple of the key frame interval, so the seek lands
    // exactly there.
    EXPECT_EQ(m_player.Seek(90'000), QM2_OK);
    EXPECT_LT(pictures().back(), 90'000);
    m_script.status = QM2_SOURCESTATUS_PLAYING;
    ASSERT_TRUE(waitUntil([&] { return pictures().back() == 90'000; }));

    uint32_t positionMs = 0;
    m_player.GetPosition(positionMs);
    EXPECT_EQ(positionMs, 90'000) << "the clock still stands";
}

TEST_F(Player, AFailingSourceStopsItWithTheSourcesOwnCode) {
    playRemote();
    // The code and the failure are set before the status, so that a player that sees the source
    // stopped finds both in place.
    m_script.statusCode = 404;
    m_script.failure = QM2_ERR_HTTP_NETWORK;
    m_script.status = QM2_SOURCESTATUS_STOPPED;
    ASSERT_TRUE(reaches(kStopped));
    EXPECT_TRUE(m_log.sawMessage(QM2_ERR_HTTP_NETWORK));
    EXPECT_EQ(m_log.last(kStopped)->resStatus, 404);
    EXPECT_EQ(m_log.last(kStopped)->dwParam1, 0) << "not completed";
}

TEST_F(Player, ASourceThatStoppedBeforePlayBeganIsNotToldAsPlayedThrough) {
    m_script.remote = true;
    m_script.videoMs = kEndlessMs;
    open();
    m_script.status = QM2_SOURCESTATUS_STOPPED;
    // Play needs a first picture, and a stopped source does not give one.
    EXPECT_EQ(m_player.Play(), QM2_ERR_NOT_READY);
    ASSERT_TRUE(reaches(kStopped));
    // Holds also when there was no playing event. If there was one, it must not give the full
    // length as its position.
    EXPECT_THAT(m_log.all(kPlaying), Each(Field(&QM2PlayerCallbackData::dwParam1, Lt(kEndlessMs))));
    EXPECT_EQ(m_log.last(kStopped)->resStatus, QM2_OK);
    EXPECT_EQ(m_log.last(kStopped)->dwParam1, 0) << "not completed";
}

TEST_F(Player, AVideoThatHasEndedBeforePlayBeganSaysSo) {
    // Reading begins at the end of the clip, so the very first read answers
    // QM2_ERR_MEDIASTREAM_VIDEOEND.
    m_script.videoReadFromMs = m_script.videoMs;
    play();
    ASSERT_TRUE(reaches(kStopped));
    EXPECT_TRUE(m_log.sawMessage(QM2_ERR_MEDIASTREAM_VIDEOEND));
    EXPECT_TRUE(pictures().empty());
}

TEST_F(Player, LoopsUntilItIsStopped) {
    m_script.videoMs = 120;
    m_player.SetConfig({QM2_CFG_PLAYER_LOOP, true});
    play();
    // A round shows 0, 40 and 80, so a third picture at 0 means that the clip has started over
    // twice. The rounds leave no states of their own in the log.
    ASSERT_TRUE(waitUntil([&] { return std::ranges::count(pictures(), 0) >= 3; }));
    m_player.Stop();
    EXPECT_THAT(m_log.states(), ElementsAre(kOpening, kOpened, kPlaying, kStopped));
}

TEST_F(Player, OffersFastPlayForRemoteClipsAndRewindForLocalOnes) {
    playRemote();
    EXPECT_EQ(setMode(QM2_PLAYER_MODE_REWIND, -2), QM2_ERR_UNSUPPORTED);
    EXPECT_EQ(setMode(QM2_PLAYER_MODE_FORWARD, 65), QM2_ERR_UNSUPPORTED);
    EXPECT_EQ(setMode(QM2_PLAYER_MODE_FORWARD, 4), QM2_OK);
    EXPECT_EQ(configValue(m_player, QM2_CFG_PLAYER_MODE).fParam, 4);
    m_player.Close();

    m_script.remote = false;
    // Stopping a source controller leaves STOPPED in the script, which the next splitter shares.
    // Without PLAYING it would give no pictures.
    m_script.status = QM2_SOURCESTATUS_PLAYING;
    open();
    EXPECT_EQ(setMode(QM2_PLAYER_MODE_FORWARD, 2), QM2_ERR_UNSUPPORTED);
    // Rewinding needs something before it: from 3000 it runs back to the picture at 0 and then
    // stops.
    m_player.Seek(3000);
    EXPECT_EQ(setMode(QM2_PLAYER_MODE_REWIND, -8), QM2_OK);
    m_player.Play();
    ASSERT_TRUE(reaches(kStopped));
    EXPECT_EQ(pictures().back(), 0);
}

TEST_F(Player, AnOutputThatCannotResumeLeavesThePlayerPausedAndSaysWhy) {
    m_script.videoMs = 10'000;
    m_script.audio = {Script::sound(0, 10'000, 'a')};
    play();
    ASSERT_EQ(m_player.Pause(), QM2_OK);
    CQM2AudioOutput* const output = configValue(m_player, QM2_CFG_GET_AUDIO_OUTPUT);
    ASSERT_NE(output, nullptr);
    // Takes the output away behind the player's back, so that resuming the sound fails. The
    // pointer is borrowed from the player and must not be deleted.
    output->Uninitialize();

    const std::string lines = test::engineLog([&] { EXPECT_EQ(m_player.Play(), QM2_ERR_AUDIO_DEVICE); });
    EXPECT_THAT(lines, HasSubstr("[Strovia] [=ERR=]DoResume: Failed to resume the audio play(code " +
                                 std::to_string(QM2_ERR_AUDIO_DEVICE) + ")\n"));
    EXPECT_EQ(state(), kPaused);
    // A last event other than paused would mean that the player had announced playing before the
    // output failed.
    EXPECT_EQ(m_log.states().back(), kPaused);
}

TEST_F(Player, ResumesARewindWithoutItsSound) {
    m_script.videoMs = 10'000;
    m_script.audio = {Script::sound(0, 10'000, 'a')};
    open();
    ASSERT_EQ(m_player.Seek(8000), QM2_OK);
    ASSERT_EQ(setMode(QM2_PLAYER_MODE_REWIND, -2), QM2_OK);
    ASSERT_EQ(m_player.Play(), QM2_OK);
    ASSERT_EQ(m_player.Pause(), QM2_OK);
    ASSERT_EQ(m_player.Play(), QM2_OK);
    uint8_t room[64];
    QM2PlayData played{room};
    // The sound has data for the whole clip, so this error shows that the resumed rewind did not
    // start the output.
    EXPECT_EQ(m_player.GetConfig({QM2_CFG_COMMON_CURRENT_PLAY_DATA, played}), QM2_ERR_INVALID_PARAM) << "not playing";
}

TEST_F(Player, ASeekWhileTheSourceChangesSegmentPlaysOnFromWhereItIs) {
    m_script.videoMs = kEndlessMs;
    m_script.segments = {{QM2Segment::Content, 0, 0, 0, kEndlessMs}};
    play();
    // Playing on to 400 ms first puts the pause well away from 0, so that a seek that did go to 0
    // would show in the position below.
    ASSERT_TRUE(waitUntil([&] { return !pictures().empty() && pictures().back() >= 400; }));
    ASSERT_EQ(m_player.Pause(), QM2_OK);
    uint32_t pausedMs = 0, positionMs = 0;
    m_player.GetPosition(pausedMs);
    m_script.seekable = false;

    const std::string lines = test::engineLog([&] { EXPECT_EQ(m_player.Seek(0), QM2_OK); });
    EXPECT_THAT(lines, HasSubstr("[Strovia] DoSeek in sourceChanging situation, couldn't seek \n"));
    // The seek answers QM2_OK without moving, and the paused player goes on playing.
    EXPECT_EQ(state(), kPlaying);
    m_player.GetPosition(positionMs);
    EXPECT_GE(positionMs, pausedMs);
}

TEST_F(Player, ScrubsForwardOrBackFromItsLastTarget) {
    m_script.videoMs = 60'000;
    open();
    ASSERT_EQ(m_player.SetConfig({QM2_CFG_COMMON_SEEK_MODE, QM2_SEEK_MODE_KEY_FRAME}), QM2_OK);
    // Each target is compared with the one before it, and an equal one counts as forward: 3000
    // after 5000 goes back, 3000 again goes forward, and 3500 after 4000 goes back.
    for (const auto& [targetMs, forward] :
         {std::pair{5000u, true}, {3000u, false}, {3000u, true}, {4000u, true}, {3500u, false}}) {
        ASSERT_EQ(m_player.Seek(targetMs), QM2_OK);
        EXPECT_EQ(m_script.seekForward, forward) << targetMs;
    }
}

TEST_F(Player, DeliversTextCuesOfAnyLength) {
    // When a cue does not fit the buffer, the script answers QM2_ERR_BUFFER_TOO_SMALL with the
    // needed size and keeps the cue, so it arrives only if the reader comes back with more room.
    const std::string longText(5000, 'x');
    m_script.text = {{QM2_OK, 0, kEndlessMs, longText}};
    std::atomic<size_t> length = 0;
    m_script.videoMs = kEndlessMs;
    open();
    m_player.SetConfig({QM2_CFG_PLAYER_TEXT_CALLBACK, [&](const QM2TextCue& cue) { length = cue.text.size(); }});
    m_player.Play();
    ASSERT_TRUE(waitUntil([&] { return m_log.saw(QM2_STATE_PLAYER_TEXT_CUE); }));
    EXPECT_EQ(length, longText.size());
    // The text callback writes to the local length, so the player is closed before that goes out
    // of scope.
    m_player.Close();
}

TEST_F(Player, AnswersQuestionsFromInsideItsCallback) {
    std::atomic<uint32_t> durationMs = 0, resolution = 0;
    m_player.SetConfig({QM2_CFG_COMMON_DATA_COLLECTION, true});
    // Calls back into the player while it is reporting, which would hang if it held a lock that
    // these getters need. The original log callback is copied in and called last, so reaches()
    // keeps working.
    m_player.RegisterPlayerStatusCallback([&, log = m_log.callback()](const QM2PlayerCallbackData& status) {
        if (QM2ClipInfo clip; m_player.GetClipInfo({}, clip) == QM2_OK)
            durationMs = clip.dwDuration;
        resolution = configValue(m_player, QM2_CFG_COMMON_DATA_COLLECT_RESOLUTION);
        log(status);
    });
    play();
    // Ends playback while the two locals that the callback writes still exist, and before they are
    // read.
    m_player.Close();
    EXPECT_EQ(durationMs, 1000);
    EXPECT_EQ(resolution, 2) << "640x360";
}

TEST_F(Player, ChangingAnEqualizerBandLeavesThePreset) {
    // A coded track brings in the scripted decoder, which is where the equalizer is stored.
    m_script.audioInfo.dwAudioType = Script::kCodec;
    m_script.audio = {{QM2_OK, 0, 40, "aaaa"}};
    open();
    const auto set = [&](uint32_t property, std::vector<int32_t> values) {
        return m_player.SetConfig({QM2_CFG_COMMON_AUDIO_EFFECT, {property, std::move(values)}});
    };
    // The input is the band when a gain is asked for, and the preset's number when its name is.
    const auto get = [&](uint32_t property, int32_t input = 0) {
        return configValue(m_player, QM2_CFG_COMMON_AUDIO_EFFECT, {property, {input}});
    };

    EXPECT_EQ(set(QM2_EFFECT_EQ_PRESET, {3}), QM2_OK);
    EXPECT_THAT(get(QM2_EFFECT_EQ_PRESET).output, ElementsAre(3));
    // The values are a band and its gain. Bands count from 0, so 9 is the last and 10 is refused.
    EXPECT_EQ(set(QM2_EFFECT_EQ_BAND_GAIN, {10, 5}), QM2_ERR_INVALID_PARAM);
    EXPECT_EQ(set(QM2_EFFECT_EQ_BAND_GAIN, {9, 5}), QM2_OK);
    EXPECT_THAT(get(QM2_EFFECT_EQ_BAND_GAIN, 9).output, ElementsAre(5));
    EXPECT_EQ(get(QM2_EFFECT_EQ_PRESET_NAME, get(QM2_EFFECT_EQ_PRESET).output.at(0)).name, "Custom");
}

TEST(FaceList, ReplacesByIdAndOnceFullTheOldest) {
    FaceList list;
    // The list holds 20 faces. Ids 0 to 19 fill it, then 20 takes the place of 0 and 21 that of 1,
    // so the others keep their index and id 5 is replaced where it stands.
    for (uint32_t id = 0; id < 22; ++id)
        list.merge({{.dwImageID = id}});
    list.merge({{.dwImageID = 5, .name = "Ann"}});
    ASSERT_THAT(list.faces(), SizeIs(20));
    EXPECT_EQ(list.faces()[1].dwImageID, 21);
    EXPECT_EQ(list.faces()[5].name, "Ann");
}

TEST(BenchmarkReport, GivesMillisecondsAndRatesOnlyForAClipThatShowedPictures) {
    BenchmarkReport report{.elapsedMs = 4000};
    EXPECT_EQ(report.text(), "");
    // The time is in tenths of a millisecond: 2500 are 250 ms, over 100 pictures 2.50 ms each. The
    // rate uses the elapsed time instead, 100 pictures in 4 s.
    report.timings.videoDecode = {2500, 100};
    EXPECT_THAT(report.text(), AllOf(HasSubstr("Video Decoder:      100      250   2.50ms/f\r\n"),
                                     HasSubstr("Decoding FPS : 25.00\r\n"), Not(HasSubstr("Video Seek Count"))));
}
