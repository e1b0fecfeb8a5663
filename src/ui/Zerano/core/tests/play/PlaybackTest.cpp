#include "PlayTest.h"
#include "src/ui/Zerano/devices/CameraInfo.h"

using namespace test;
using testing::AllOf;
using testing::ElementsAre;
using testing::Ge;
using testing::Gt;
using testing::Lt;

namespace {

constexpr ZrInt64 kMinute = 60'000;
constexpr int kPlace = Screen::kPlaybackPlace;

class Playback : public testing::Test, protected Viewer {
protected:
    /// Camera 1 has two recordings around noon of `day`, and no other.
    Playback() {
        // The members are initialised before this body runs, so both sections are known here. The
        // result is a list of pairs of start and end in milliseconds, the earlier recording first.
        Json::Value sections;
        for (const SPECIFIC_REGION& section : {earlier, later}) {
            sections.append(Json::arrayValue).append(Json::Int64(section.startTime));
            sections[sections.size() - 1].append(Json::Int64(section.endTime));
        }
        standIn.control("timeline", json({{"id", demo::cameraId(1)}, {"sections", sections}}));
    }

    // Leaves the playback tile on the recorded day with its list loaded. The timeline type is
    // stored with the camera before the camera is attached.
    void openRecordedDay(VIEW_TIMELINE_TYPE_E timeline) {
        zr::ModifyCameraInfo(demo::cameraId(1), [=](ZR_DEVICE_INFO& device) { device.viewTimeLine = timeline; });
        core.AttachDeviceToPlayBack(camera(1));
        // Attaching opens today, while the recordings are two days old. Waiting for this failure
        // lets the first load end before the date changes.
        ASSERT_SOON(shown(kPlace), failed(zr::kErrorNoRecording)) << "nothing was recorded today";
        core.SetCurrentPlaybackDateAsync(day.toOffsetFromUtc(player.GetUtcOffsetSeconds()));
        // The first list was today's, the second is that of the chosen day.
        ASSERT_SOON(days.count(), 2U);
        // The list comes latest first, the reverse of the order in which the timeline was
        // scripted.
        ASSERT_THAT(std::get<0>(days.all.back()), ElementsAre(later, earlier));
    }

    // 0 stands for no report yet. It lies before both recordings, so a range check cannot pass
    // early.
    ZrInt64 position() const { return positions.all.empty() ? 0 : std::get<0>(positions.all.back()); }
    // The start belongs to the section and the end does not.
    static auto within(const SPECIFIC_REGION& section) { return AllOf(Ge(section.startTime), Lt(section.endTime)); }

    // The sections below derive from this and must stay declared after it: 10:00 to 10:10 and
    // 10:20 to 10:30 UTC. With a player offset of whole hours both fall on the same local date.
    const QDateTime day{QDateTime::currentDateTimeUtc().date().addDays(-2), {10, 0}, Qt::UTC};
    const SPECIFIC_REGION earlier{day.toMSecsSinceEpoch(), day.toMSecsSinceEpoch() + 10 * kMinute};
    const SPECIFIC_REGION later{earlier.endTime + 10 * kMinute, earlier.endTime + 20 * kMinute};
    VideoManagerPlus& player = *core.GetPlaybackVideoManager();
    const Heard<std::vector<SPECIFIC_REGION>> days{&core, &ZrCore::signalGetSectionAndEventListFinish};
    const Heard<ZrInt64> positions{&player, &VideoManagerPlus::signalUIChangeTimelineTime};
};

TEST_F(Playback, PlaysTheCardsLatestRecordingAndCatchesUpWithABurstOfSeeks) {
    openRecordedDay(VIEW_TIMELINE_SDCARD);
    ASSERT_SOON(position(), within(later)) << testing::PrintToString(announced(kPlace));

    // The signal also carries a flag for the event clip, which is left out here as just the
    // playback tile seeks.
    const Heard<ZrInt64> sought(&core, &ZrCore::signalCheckAndSetCurrentPlaybackTime);
    for (const ZrInt64 time : {later.startTime + kMinute, later.startTime + 2 * kMinute, earlier.startTime + kMinute})
        core.SetCurrentPlaybackTime(time, false);
    ASSERT_SOON(position(), within(earlier));
    // The seeks went to 10:21, 10:22 and 10:01. The second is overtaken by the third while the
    // first is under way, so it is never announced.
    EXPECT_SOON(sought.all,
                ElementsAre(std::tuple(later.startTime + kMinute), std::tuple(earlier.startTime + kMinute)));

    // A pause is for a picture that plays: the player refuses one while it is still opening the sought place.
    const ZrInt64 arrivedAt = position();
    ASSERT_SOON(position(), testing::Gt(arrivedAt));
    core.slotPlayStateChange(false);
    ASSERT_SOON(shown(kPlace), Shown{PLAY_STATUS_PAUSED});
    const ZrInt64 pausedAt = position();
    core.slotPlayStateChange(true);
    EXPECT_SOON(position(), testing::Gt(pausedAt));

    // 10:11 lies in the gap between the recordings, so the seek ends in a failure instead of
    // jumping to a neighbour.
    core.SetCurrentPlaybackTime(earlier.endTime + kMinute, false);
    EXPECT_SOON(shown(kPlace), failed(zr::kErrorNoRecording));
}

TEST_F(Playback, PlaysTheCloudsRecordingsToTheirEnd) {
    openRecordedDay(VIEW_TIMELINE_SERVER);
    EXPECT_TRUE(player.IsCloudPlayback());
    EXPECT_EQ(core.GetLatestSectionStart(), later.startTime);
    // A range counts as recorded if it merely overlaps a recording: 10:01 to 10:11 touches the
    // earlier one, 10:11 to 10:21 the later one, and 10:11 to 10:12 neither.
    EXPECT_TRUE(core.CheckVideoRecordExist(earlier.startTime + kMinute, earlier.endTime + kMinute));
    EXPECT_TRUE(core.CheckVideoRecordExist(earlier.endTime + kMinute, later.startTime + kMinute));
    EXPECT_FALSE(core.CheckVideoRecordExist(earlier.endTime + kMinute, earlier.endTime + 2 * kMinute));

    ASSERT_SOON(position(), within(later)) << testing::PrintToString(announced(kPlace));
    core.slotChangeVideoSpeed(VIDEO_SPEED_QUADRUPLE);
    // The speed is taken once the camera has accepted it, which under a slow build can be after the seek below.
    ASSERT_SOON(player.GetVideoSetting().videoSpeed, VIDEO_SPEED_QUADRUPLE);
    // Four seconds before the end, which takes about one second to play at fourfold speed.
    core.SetCurrentPlaybackTime(later.endTime - 4000, false);
    EXPECT_SOON(shown(kPlace), Shown{PLAY_STATUS_FINISHED});
    // The chosen speed outlasts both the seek and the end of the recording.
    EXPECT_EQ(player.GetVideoSetting().videoSpeed, VIDEO_SPEED_QUADRUPLE);
}

TEST_F(Playback, ChangingBetweenCloudAndCardKeepsTheChosenDay) {
    // The camera plays live first, so that the change of mode has a camera to carry over to the
    // playback tile.
    core.AttachDeviceAsync(camera(1), false);
    ASSERT_SOON(playingCount(), 1);
    core.slotChangeVideoMode(VIDEO_MODE_PLAYBACK, VIEW_TIMELINE_SERVER);
    ASSERT_SOON(shown(kPlace), failed(zr::kErrorNoRecording)) << "nothing was recorded today";
    core.SetCurrentPlaybackDateAsync(day.toOffsetFromUtc(player.GetUtcOffsetSeconds()));
    ASSERT_SOON(days.count(), 2U);

    // Playback began with the cloud, so the card comes first to make both rounds a real change of
    // source.
    for (const VIEW_TIMELINE_TYPE_E timeline : {VIEW_TIMELINE_SDCARD, VIEW_TIMELINE_SERVER}) {
        SCOPED_TRACE(+timeline);
        // The control bar records the source with the camera as the switch begins.
        zr::ModifyCameraInfo(demo::cameraId(1), [=](ZR_DEVICE_INFO& device) { device.viewTimeLine = timeline; });
        // Taken before the switch, so that the wait below needs a list loaded by this round.
        const size_t loaded = days.count();
        core.slotChangeVideoMode(VIDEO_MODE_PLAYBACK, timeline);
        core.slotChangeVideoTimeLine(timeline);
        ASSERT_SOON(days.count(), loaded + 1);
        EXPECT_EQ(player.GetTimeLineType(), timeline);
        EXPECT_THAT(std::get<0>(days.all.back()), ElementsAre(later, earlier));
        // The last position may still be from the previous source and lies in the same recording,
        // so a fresh report is awaited before it is judged.
        const size_t reported = positions.count();
        ASSERT_SOON(positions.count(), Gt(reported));
        EXPECT_SOON(position(), within(later)) << testing::PrintToString(announced(kPlace));
    }
}

TEST_F(Playback, ARetryLoadsTheDayAndNeverShowsTheLiveView) {
    // The device information fails, so the first attempt ends before a list of recordings is
    // loaded. That is why the retry's list is number one.
    standIn.fault("/v1/sg/get/deviceInfo", json({{"status", 500}}));
    core.AttachDeviceToPlayBack(camera(1));
    ASSERT_SOON(shown(kPlace), failed(zr::kErrorDeviceInfo));
    standIn.clearFaults();
    player.RetryPlay(false);
    EXPECT_SOON(days.count(), 1U);
    EXPECT_SOON(shown(kPlace), failed(zr::kErrorNoRecording));
    // The retry must go back to playback; a request for the live stream would mean that it took
    // the camera for a live one.
    EXPECT_TRUE(standIn.requests("camera/live").empty());
}

TEST_F(Playback, AListOfRecordingsThatDidNotComeSaysSoAndARetryLoadsTheDay) {
    zr::ModifyCameraInfo(demo::cameraId(1), [](ZR_DEVICE_INFO& device) { device.viewTimeLine = VIEW_TIMELINE_SERVER; });
    core.AttachDeviceToPlayBack(camera(1));
    ASSERT_SOON(shown(kPlace), failed(zr::kErrorNoRecording)) << "nothing was recorded today";
    // Three ways to lose the list: an error status, an answer that cannot be parsed and a
    // connection that is cut.
    for (const Json::Value& fault : {json({{"status", 500}}), json({{"body", "not a list"}}), json({{"cut", true}})}) {
        SCOPED_TRACE(fault.toStyledString());
        // Every region's lists.
        standIn.fault("/region-*", fault);
        core.SetCurrentPlaybackDateAsync(day.toOffsetFromUtc(player.GetUtcOffsetSeconds()));
        ASSERT_SOON(shown(kPlace), failed(zr::kErrorRecordingListFailed));
        standIn.clearFaults();
        // From the second round on, positions of the round before are already there, so the retry
        // has to add a new one.
        const size_t reported = positions.count();
        player.RetryPlay(false);
        ASSERT_SOON(positions.count(), Gt(reported)) << testing::PrintToString(announced(kPlace));
        EXPECT_SOON(position(), within(later));
    }
}

TEST_F(Playback, AnEventClipPlaysBesideTheCamerasLiveView) {
    VideoManagerPlus& clip = *core.GetEventListVideoManager();
    const Heard<ZrInt64> times(&clip, &VideoManagerPlus::signalUIChangeTimelineTime);
    core.AttachDeviceAsync(camera(1), false);
    // The playback tile is idle in this test, so its place is free for the clip, and place 0 keeps
    // the live view.
    core.SetEventListPlayWnd(windowOf(kPlace));
    core.AttachEventListDevice(camera(1), earlier.startTime, earlier.endTime);
    ASSERT_SOON(times.count(), Ge(1U));
    EXPECT_THAT(std::get<0>(times.all.back()), within(earlier));

    clip.DetachDevice(true, false, false);
    ASSERT_SOON(clip.IsPlaying(), false);
    EXPECT_TRUE(showsLive(0, {0, 0, 200}));
}

TEST_F(Playback, SeeksOfTheEventClipAndThePlaybackTileKeepTheirOwnTargets) {
    openRecordedDay(VIEW_TIMELINE_SDCARD);
    ASSERT_SOON(position(), within(later));
    VideoManagerPlus& clip = *core.GetEventListVideoManager();
    // No live tile plays here, so the clip borrows place 0 while the playback tile keeps its own.
    core.SetEventListPlayWnd(windowOf(0));
    core.AttachEventListDevice(camera(1), earlier.startTime, earlier.endTime);
    ASSERT_SOON(clip.IsPlaying(), true);

    // Each seek runs while the next ones are asked for; each tile must end where it was last sent.
    const Heard<ZrInt64, bool> sought(&core, &ZrCore::signalCheckAndSetCurrentPlaybackTime);
    // The flag picks the target: false seeks the playback tile, true the event clip.
    core.SetCurrentPlaybackTime(later.startTime + kMinute, false);
    core.SetCurrentPlaybackTime(later.startTime + 3 * kMinute, false);
    core.SetCurrentPlaybackTime(earlier.startTime + 2 * kMinute, true);
    core.SetCurrentPlaybackTime(earlier.startTime + 4 * kMinute, true);
    // Each tile gets two seeks, a running one and a last one, so none is overtaken and all four
    // are announced. If the tiles shared one pending target, a seek of one would replace that of
    // the other. The order between the tiles is open.
    EXPECT_SOON(sought.all, testing::UnorderedElementsAre(std::tuple(later.startTime + kMinute, false),
                                                          std::tuple(later.startTime + 3 * kMinute, false),
                                                          std::tuple(earlier.startTime + 2 * kMinute, true),
                                                          std::tuple(earlier.startTime + 4 * kMinute, true)));
}

TEST_F(Playback, StopsTheLiveTilesWhichStartAgainAfterwards) {
    core.SetCurrentSplitScreenMode(SPLIT_SCREEN_FOUR);
    core.AttachDeviceList({camera(1), camera(2)});
    ASSERT_SOON(playingCount(), 2);
    core.slotChangeVideoMode(VIDEO_MODE_PLAYBACK, VIEW_TIMELINE_SERVER);
    // No tile has been selected yet, so playback has no camera to take over; selecting tile 0
    // further down changes that.
    ASSERT_SOON(shown(kPlace), failed(zr::kErrorNoDeviceSelected));
    ASSERT_SOON(core.GetPlayingCount(nullptr), 0);
    core.slotPlayStateChange(false); // There is nothing to pause.
    core.slotChangeVideoMode(VIDEO_MODE_LIVE, VIEW_TIMELINE_SERVER);
    ASSERT_SOON(playingCount(), 2);
    // Looks through the whole history of the tile, as a pause that was announced briefly would no
    // longer be its last status.
    EXPECT_THAT(announced(kPlace), testing::Not(testing::Contains(Shown{PLAY_STATUS_PAUSED})));

    core.SetCurrentVideoIndex(0);
    core.slotChangeVideoMode(VIDEO_MODE_PLAYBACK, VIEW_TIMELINE_SERVER);
    ASSERT_SOON(player.GetDeviceId(), camera(1));
    // Attaching a live camera during playback ends it and brings the stopped tiles back. Cameras 1
    // and 2 keep their tiles, camera 3 takes the next free one and the fourth stays empty.
    core.AttachDeviceAsync(camera(3), false);
    ASSERT_SOON(playingCount(), 3);
    EXPECT_THAT(camerasIn(4), ElementsAre(1, 2, 3, 0));
    EXPECT_FALSE(player.IsPlaying());
}

} // namespace
