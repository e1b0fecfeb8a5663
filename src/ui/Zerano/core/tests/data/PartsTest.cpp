// The parts of the core that need neither the service nor a player.

#include "adapters/host/Folders.h"
#include "base/Files.h"
#include "src/core/ZrLedger/ZrLedger.h"
#include "src/proto/api/CasApi.pb.h"
#include "src/ui/Zerano/core/alarms/AlarmCloud.h"
#include "src/ui/Zerano/core/alarms/AlarmIntake.h"
#include "src/ui/Zerano/core/lan/LanCredentials.h"
#include "src/ui/Zerano/core/lan/LanDeviceDetails.h"
#include "src/ui/Zerano/core/play/PollTour.h"
#include "src/ui/Zerano/core/play/RecordedDay.h"
#include "src/ui/Zerano/core/support/ManagerBase.h"
#include "src/ui/Zerano/core/support/ZrNetworkManager.h"
#include "src/ui/Zerano/core/tests/client/ClientTest.h"
#include "src/ui/Zerano/core/tile/SectionClock.h"

using namespace std::chrono_literals;
using testing::ElementsAre;

namespace {

constexpr ZrInt64 kMinute = 60'000;
constexpr ZrInt64 kHour = 60 * kMinute;

TEST(RecordedDay, IsCutToTheCamerasOwnMidnights) {
    // The offset is in seconds east of UTC. At 8 * 3600 the camera's 5 March begins at 16:00 UTC
    // on the 4th, which the next line expects.
    RecordedDay day = RecordedDay::of({2021, 3, 5}, 8 * 3600);
    EXPECT_EQ(day.start, QDateTime({2021, 3, 4}, {16, 0}, Qt::UTC).toMSecsSinceEpoch());
    // Sections stand newest first, and here each runs over one edge of the day. Trimming moves 25
    // h back to the day's last millisecond, 24 h - 1, and the start an hour before midnight up to
    // midnight itself.
    day.sections = {{day.start + 23 * kHour, day.start + 25 * kHour}, {day.start - kHour, day.start + kHour}};
    day.trimSections();
    EXPECT_THAT(day.sections, ElementsAre(SPECIFIC_REGION{day.start + 23 * kHour, day.start + 24 * kHour - 1},
                                          SPECIFIC_REGION{day.start, day.start + kHour}));

    // Both ends of a section belong to it: the millisecond at one hour is still in section 1, and
    // the one after it is in none, which gives -1.
    EXPECT_EQ(day.indexAt(day.start + kHour), 1);
    EXPECT_EQ(day.indexAt(day.start + kHour + 1), -1);
    // The gap runs forward in time, so from the older section 1 to the newer section 0: from 1 h
    // to 23 h is 22 h.
    EXPECT_EQ(day.gapAfter(1), 22 * kHour);
    // Two sections have the indexes 0 and 1. An index on either side, such as the -1 that
    // indexAt() returns for a miss, must give an answer without reading the list.
    for (const int outside : {-1, 2}) {
        EXPECT_FALSE(day.contains(outside, day.start));
        EXPECT_EQ(day.gapAfter(outside), 0);
    }
}

TEST(RecordedDay, BeginsAtMidnightOfHalfAndQuarterHourZones) {
    // The offsets and the UTC time of the zone's midnight that begins 10 January 2026.
    const std::tuple<const char*, int, QDateTime> zones[] = {
        {"St John's", -12600, QDateTime({2026, 1, 10}, {3, 30}, Qt::UTC)},
        {"Kolkata", 19800, QDateTime({2026, 1, 9}, {18, 30}, Qt::UTC)},
        {"Kathmandu", 20700, QDateTime({2026, 1, 9}, {18, 15}, Qt::UTC)},
    };
    for (const auto& [zone, offset, midnight] : zones) {
        RecordedDay day = RecordedDay::of({2026, 1, 10}, offset);
        EXPECT_EQ(day.start, midnight.toMSecsSinceEpoch()) << zone;
        // The day's end is the next midnight itself, exactly 24 hours on, while a section cut at
        // that edge stops one millisecond before it.
        EXPECT_EQ(day.end, midnight.addDays(1).toMSecsSinceEpoch()) << zone;
        // A recording from a quarter of an hour before midnight to a quarter after is cut at midnight.
        day.sections = {{day.start - 15 * kMinute, day.start + 15 * kMinute}};
        day.trimSections();
        EXPECT_THAT(day.sections, ElementsAre(SPECIFIC_REGION{day.start, day.start + 15 * kMinute})) << zone;
    }
}

// Answers the section questions from a RecordedDay that the test fills in, and gives fixed replies
// to the rest: one tile, in playback, with no play limit reached and no polling. A test can so run
// a SectionClock without a tile or a player.
struct DayContext final : TileContext {
    bool IsReachMaxPlayCount(const char*) const override { return false; }
    SPLIT_SCREEN_MODE GetCurrentSplitScreenMode() const override { return SPLIT_SCREEN_ONE; }
    VIDEO_MODE GetCurrentVideoMode() const override { return VIDEO_MODE_PLAYBACK; }
    bool IsDevicePolling() const override { return false; }
    int FindSectionIndex(ZrInt64 time) const override { return day.indexAt(time); }
    bool IsTimeInSectionIndex(int index, ZrInt64 time) const override { return day.contains(index, time); }
    ZrInt64 GetSectionGap(int index) const override { return day.gapAfter(index); }

    RecordedDay day;
};

// The player's position runs on without the pauses between recordings, and the clock has to put
// them back. Oldest first the sections are 0-10, 20-30 and 50-60. Position 10 is still the first
// section's end. Position 11 lies past it, so the gap of 10 makes it 21. Position 21 would be 31,
// past the second end, so the gap of 20 is added too and gives 51. After the last section there is
// no gap left to add: 40 + 30 = 70.
TEST(SectionClock, AddsTheGapsThatThePlayerSkipped) {
    DayContext context;
    context.day.sections = {{50, 60}, {20, 30}, {0, 10}};
    SectionClock clock(context, 0);
    const std::pair<ZrInt64, ZrInt64> steps[] = {{5, 5}, {10, 10}, {11, 21}, {19, 29}, {21, 51}, {40, 70}};
    for (const auto& [position, calendarTime] : steps)
        EXPECT_EQ(clock.calendarTime(position), calendarTime);
}

TEST(TourCycle, WrapsOnceAndShowsNoDeviceTwice) {
    // The arguments are the devices, the place to begin and how many to show. From place 2 the
    // cycle takes "c", then wraps to "a".
    EXPECT_THAT(PollTour::cycleAt({"a", "b", "c"}, 2, 2), ElementsAre("c", "a"));
    // Nine are asked for and two exist: the cycle stops after one round and does not repeat a
    // device to fill the grid.
    EXPECT_THAT(PollTour::cycleAt({"a", "b"}, 1, 9), ElementsAre("b", "a"));
    // The second "a" is passed over and does not use up one of the two places, so "b" still gets
    // in.
    EXPECT_THAT(PollTour::cycleAt({"a", "a", "b", "c"}, 0, 2), ElementsAre("a", "b"));
    EXPECT_THAT(PollTour::cycleAt({}, 0, 4), ElementsAre());
}

TEST(PushedEvent, NeedsAWholeStartTimeAndTheRightTypes) {
    // The event is JSON text held as a string inside the outer JSON message, so parse() has to
    // decode twice. The cases below vary the inner text alone.
    const auto parse = [](const std::string& inner) {
        return StruEventInfo::parse(test::json({{"relayxmppmsg", inner}, {"request", {}}}).toStyledString());
    };
    // A null modelId is taken as absent and does not spoil the event. The start time needs more
    // than 32 bits.
    const auto event = parse(R"({"deviceId":"d","eventType":2,"startTime":1600000000123,"modelId":null})");
    ASSERT_TRUE(event);
    EXPECT_EQ(std::tie(event->deviceId, event->eventType, event->startTime), std::tuple("d", 2, 1600000000123));

    // In turn: no start time, one with a fraction, one given as text, a did of the wrong type and
    // a uid of 1e12 beside a whole start time, and then an array, broken JSON and no text.
    for (const char* unusable : {R"({"deviceId":"d"})", R"({"startTime":1.5})", R"({"startTime":"1"})",
                                 R"({"startTime":1,"did":"7"})", R"({"startTime":1,"uid":1e12})", "[1]", "{", ""})
        EXPECT_FALSE(parse(unusable)) << unusable;
}

// A region covers its start but not its end. One that starts at the alarm holds it, and one that
// ends at the alarm does not. An end of 0 sets no upper limit, so only the start decides.
TEST(AlarmRegion, HeldTheRecordingsFromItsVeryStartUntilBeforeItsEnd) {
    constexpr ZrInt64 kAlarm = 1'600'000'000'000;
    const struct {
        ZrInt64 start, end;
        bool held;
    } cases[] = {
        {kAlarm - kHour, 0, true}, {kAlarm - kHour, kAlarm + 1, true},
        {kAlarm, 0, true},         {kAlarm - kHour, kAlarm, false},
        {kAlarm + 1, 0, false},
    };
    for (const auto& [start, end, held] : cases) {
        iot::api::RegionData region;
        region.set_start_time(start);
        region.set_end_time(end);
        EXPECT_EQ(zr::alarms::heldAt(region, kAlarm), held) << start - kAlarm << ' ' << end;
    }
}

TEST(LanDetails, NeedEveryKeyButTheSettings) {
    // The setting object is empty and still accepted: its contents are optional, but the key
    // itself is among those whose loss is refused below.
    const std::string whole = R"({"code":"0","iv2":"i","key2":"k","response":0,"sessionid":"s","time":"t","setting":{},
        "surport":["PTZ"],"DeviceInfo":{"encrypt":"e","mac":"m","port":80,"sn":"n","module":"CAM_X"}})";
    const auto device = LAN_DEVICE_INFO::parse(whole);
    ASSERT_TRUE(device);
    EXPECT_EQ(device->port, 80);
    EXPECT_TRUE(device->supports("PTZ"));

    // An x put two characters into a key renames it, so "key2" becomes "kexy2" and counts as
    // missing. The quote before port is needed because "surport" also ends in port and comes
    // first; with the quote the key becomes "pxort".
    for (const char* key : {"key2", "setting", "surport", "DeviceInfo", "mac", "\"port"})
        EXPECT_FALSE(LAN_DEVICE_INFO::parse(std::string(whole).insert(whole.find(key) + 2, "x"))) << key;
}

TEST(LanCredentials, StoreWhatChangedAndKeepWhatTheyDidNotRead) {
    DatabaseInstance()->CreateLanVerifyTable();
    const auto stored = [] {
        std::vector<_StruQueryLanVerifyInfo> rows;
        DatabaseInstance()->QueryAllLanVerifys(rows);
        std::set<std::string> found;
        for (const _StruQueryLanVerifyInfo& row : rows)
            found.insert(row.device_id + ":" + row.verify_password);
        return found;
    };
    for (const bool read : {true, false}) {
        SCOPED_TRACE(read ? "read at start" : "not read at start, as beside another program's lock");
        // Each round starts from the same three rows, so that what the first round saved cannot
        // help the second.
        ASSERT_TRUE(DatabaseInstance()->ReplaceLanVerifys({{"zzcaM_a", "admin", "old-a", "k"},
                                                           {"zzcaM_b", "admin", "old-b", "k"},
                                                           {"zzcaM_c", "admin", "old-c", "k"}}));
        LanCredentials credentials;
        if (read)
            credentials.load();
        credentials.forget("zzcaM_a"); // Its password changed.
        credentials.remember({"zzcaM_b", "admin", "new-b", "k"});
        credentials.remember({"zzcaM_d", "admin", "new-d", "k"});
        credentials.save();
        // The result is the same whether or not the rows were read: save() applies the changes to
        // the table. Were it to write out only what it holds in memory, the row of "zzcaM_c" would
        // be lost in the unread round.
        EXPECT_EQ(stored(), (std::set<std::string>{"zzcaM_b:new-b", "zzcaM_c:old-c", "zzcaM_d:new-d"}));
    }
}

TEST(LanCredentials, OfferNoneWhoseSecretsCannotBeOpenedNowAndKeepThem) {
    DatabaseInstance()->CreateLanVerifyTable();
    ASSERT_TRUE(DatabaseInstance()->ReplaceLanVerifys({{"zzcaM_a", "admin", "kept-a", "k"}}));
    const std::filesystem::path keyFile = zr::GetDbFolder() / "Zdesk.key";
    // Read after a row has been stored, and kept so that the same key can be put back. With
    // another key the stored row could not be opened again.
    const std::optional<std::string> key = zr::readFile(keyFile);
    ASSERT_TRUE(key);
    LanCredentials credentials;
    ASSERT_TRUE(zr::writeFile(keyFile, "damaged", zr::FileAccess::OwnerOnly));
    // The key file is damaged for the time of the load only. It is whole again before save(), so
    // the new row and the final query use the key that the old row was stored with.
    credentials.load();
    ASSERT_TRUE(zr::writeFile(keyFile, *key, zr::FileAccess::OwnerOnly));
    // Empty secrets that a camera turned down would be forgotten, and the stored row with them.
    EXPECT_FALSE(credentials.find("zzcaM_a"));
    credentials.remember({"zzcaM_b", "admin", "new-b", "k"});
    credentials.save();
    std::vector<_StruQueryLanVerifyInfo> rows;
    ASSERT_TRUE(DatabaseInstance()->QueryAllLanVerifys(rows));
    std::set<std::string> stored;
    for (const _StruQueryLanVerifyInfo& row : rows)
        stored.insert(row.device_id + ":" + row.verify_password);
    EXPECT_EQ(stored, (std::set<std::string>{"zzcaM_a:kept-a", "zzcaM_b:new-b"}));
}

TEST(NetworkWatcher, AsksTheServiceOnlyWhenTheSystemSeesNoInternet) {
    std::atomic<bool> network{true}, internet{true}, service{false};
    std::atomic<int> looks{0}, questions{0};
    // Declared after the flags and counters that its probes capture by reference, so it is
    // destroyed before them.
    ZrNetworkManager watcher;
    // The three probes tell whether there is a network, whether the system sees the internet and
    // whether the service answers. The comma expressions count a call before they return the
    // answer.
    watcher.start({[&] { return ++looks, network.load(); }, [&] { return internet.load(); },
                   [&] { return ++questions, service.load(); }},
                  1ms);
    // Several looks have to pass first, or a count of no questions would prove nothing.
    ASSERT_SOON(looks.load(), testing::Gt(2));
    EXPECT_EQ(questions, 0);

    network = internet = false;
    EXPECT_SOON(watcher.connected() || watcher.connectedToInternet(), false);
    // The system still sees no internet, so only the service's answer can make
    // connectedToInternet() true.
    network = service = true;
    EXPECT_SOON(watcher.connected() && watcher.connectedToInternet(), true);
}

TEST(ManagerBase, RunsItsSlotsOnItsOwnThreadUntilStopped) {
    ManagerBase manager;
    std::atomic<QThread*> ranOn{nullptr};
    // Queued before the thread starts: what is queued moves with the object to its thread. Queued after, the call
    // could run before this thread lets go of its share of Qt's call record, which it would then free here, through
    // Qt's reference count, which the thread sanitizer does not see.
    QMetaObject::invokeMethod(
        &manager, [&] { ranOn = QThread::currentThread(); }, Qt::QueuedConnection);
    manager.Start();
    ASSERT_SOON(ranOn.load(), testing::NotNull());
    EXPECT_NE(ranOn, QThread::currentThread());
    manager.Stop();
    // The QThread is read through the pointer that the slot stored, so it has to exist after
    // Stop(), which returns only when the thread has ended.
    EXPECT_FALSE(ranOn.load()->isRunning());
}

} // namespace
