#include "adapters/host/Folders.h"
#include "base/Files.h"
#include "base/Json.h"
#include "src/core/ZrLedger/ZrLedger.h"
#include "src/net/UserSession.h"
#include "src/net/http/HttpClient.h"
#include "src/ui/Zerano/core/alarms/AlarmCloud.h"
#include "src/ui/Zerano/core/alarms/AlarmIntake.h"
#include "src/ui/Zerano/core/requests/MgrDevThumbnail.h"
#include "src/ui/Zerano/core/tests/client/ClientTest.h"
#include "src/ui/Zerano/devices/CameraInfo.h"
#include "src/ui/Zerano/models/ModelAlarmMsg.h"

#include <QDateTime>
#include <QImage>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

using namespace test;

namespace {

/// The client's own account of its requests, for a completion that failed, and
/// of the alarms that it dropped.
std::string requestsLogged() {
    std::string lines;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(zr::GetLogFolder())) {
        std::istringstream log(zr::readFile(entry.path()).value_or(""));
        for (std::string line; std::getline(log, line);) {
            if (line.find("Region") != std::string::npos || line.find("Event") != std::string::npos ||
                line.find("fail") != std::string::npos || line.find("dropped") != std::string::npos)
                (lines += line) += '\n';
        }
    }
    return lines;
}

/// How often the client's log holds the text.
size_t loggedCount(const std::string& text) {
    const std::string logged = requestsLogged();
    size_t count = 0;
    for (size_t at = logged.find(text); at != std::string::npos; at = logged.find(text, at + 1))
        ++count;
    return count;
}

/// How often the client's log says that it dropped an alarm of the device.
size_t droppedCount(const std::string& deviceId) {
    return loggedCount("Alarm of device " + deviceId + " dropped");
}

std::string pushedEvent(const std::string& deviceId, std::int64_t startTime, int eventType = 1) {
    const Json::Value event =
        json({{"deviceId", deviceId}, {"eventType", eventType}, {"startTime", Json::Int64(startTime)}});
    return json({{"relayxmppmsg", event.toStyledString()}}).toStyledString();
}

/// The alarms that an intake hands on, as "device start".
class Kept {
public:
    AlarmIntake::AlarmHandler handler() {
        return [this](const StruAlarmMsgInfo& alarm, bool) {
            const std::lock_guard lock(m_mutex);
            m_kept.push_back(alarm.device_id + " " + alarm.start_datetime);
            m_users.insert(alarm.user_id);
        };
    }
    /// Whose they were.
    std::set<std::string> users() const {
        const std::lock_guard lock(m_mutex);
        return m_users;
    }
    std::multiset<std::string> all() const {
        const std::lock_guard lock(m_mutex);
        return {m_kept.begin(), m_kept.end()};
    }
    size_t of(const std::string& deviceId) const {
        const std::lock_guard lock(m_mutex);
        return std::ranges::count_if(m_kept, [&](const std::string& kept) { return kept.starts_with(deviceId + ' '); });
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_kept;
    std::set<std::string> m_users;
};

class Alarms : public testing::Test, protected Client {
protected:
    void SetUp() override {
        signIn();
        // An alarm is completed with its camera's token, which comes with the
        // device list after the sign-in, and after the camera's name.
        ASSERT_SOON(GetDeviceName(demo::cameraId(2)), "Counter");
        ASSERT_SOON(zr::GetCameraToken(demo::cameraId(2)), testing::Not(testing::IsEmpty()));
    }
};

TEST_F(Alarms, APushedAlarmIsCompletedAndGetsItsPictureInTheList) {
    const Heard<std::shared_ptr<StruAlarmMsgInfo>, bool> pushed(&hub, &ZrDataCore::signalAlarmMessage);
    standIn.control("alarm", json({{"id", demo::cameraId(3)}, {"type", 3}}));
    const Json::Value event = standIn.control("alarm", json({{"id", demo::cameraId(2)}, {"type", 2}}));
    ASSERT_SOON(pushed.count(), 1U);
    StruAlarmMsgInfo alarm = *std::get<0>(pushed.all[0]);
    EXPECT_EQ(std::tie(alarm.alarm_type, alarm.device_name, alarm.user_id), std::tuple(2, "Counter", GetUserId()));
    EXPECT_EQ(alarm.start_datetime, zr::alarms::timeText(event["time"].asInt64()));
    EXPECT_TRUE(std::get<bool>(pushed.all[0]));

    const Heard<> fetched(&hub, &ZrDataCore::signalUpdateAlarmView);
    const QAbstractItemModel& list = model(&ZrDataCore::BindAlarmMsgView);
    ASSERT_TRUE(DatabaseInstance()->InsertAlarmInfo(alarm));
    QQueue<StruAlarmMsgInfo> page;
    page.append(alarm);
    hub.slotAddAlarmMsg(page);
    ASSERT_SOON(fetched.count(), 1U);
    const auto* item = list.index(0, 0).data(ModelAlarmMsg::kFirstCardRole).value<const ALARMMSG_ITEM_INFO*>();
    EXPECT_FALSE(QImage(item->picturePath).isNull());

    std::vector<StruAlarmMsgInfo> stored;
    ASSERT_TRUE(
        DatabaseInstance()->QueryAlarmInfo({0, GetUserId(), "2000-01-01 00:00:00", "2100-01-01 00:00:00"}, stored));
    EXPECT_EQ(stored[0].event_id, item->info.event_id);
    EXPECT_NE(stored[0].event_id, "");
}

TEST_F(Alarms, ACompletedAlarmKeepsThePushedType) {
    // The camera's sound event lies where its motion alarm was raised.
    const Json::Value event = standIn.control("alarm", json({{"id", demo::cameraId(2)}, {"type", 2}}));
    const StruAlarmMsgInfo motion{.alarm_type = 1,
                                  .device_id = demo::cameraId(2),
                                  .start_datetime = zr::alarms::timeText(event["time"].asInt64())};
    for (const auto choice : {zr::alarms::RegionChoice::AtAlarmTime, zr::alarms::RegionChoice::FirstWithEvents}) {
        const std::optional<StruAlarmMsgInfo> completed = zr::alarms::resolveEvent(motion, choice);
        ASSERT_TRUE(completed) << requestsLogged();
        EXPECT_EQ(completed->alarm_type, 1);
        EXPECT_EQ(completed->event_id, event["eventId"].asString());
    }
}

TEST_F(Alarms, TheEarliestEventFromTheAlarmsSecondOnCompletesIt) {
    using zr::alarms::RegionChoice;
    const std::int64_t second = QDateTime::currentMSecsSinceEpoch() / 1000 * 1000 - 60'000;
    const auto record = [&](int type, std::int64_t time, const char* id) {
        standIn.control("alarm", json({{"id", demo::cameraId(2)}, {"type", type}, {"time", time}, {"eventId", id}}));
    };
    // In place of the camera's events: an earlier alarm's that still runs, the
    // alarm's own two seconds late, one of a kind that raises no alarm, and a
    // later alarm's.
    Json::Value sections;
    Json::Value& recorded = sections.append(Json::arrayValue);
    recorded.append(Json::Int64(second - 3'600'000));
    recorded.append(Json::Int64(second + 3'600'000));
    standIn.control("timeline", json({{"id", demo::cameraId(2)}, {"sections", sections}}));
    record(1, second - 2000, "earlier");
    record(2, second + 2000, "own");
    record(3, second + 2500, "other kind");
    record(1, second + 4000, "later");
    using Found = std::pair<std::string, std::string>;
    const auto resolvedAt = [&](std::int64_t time, RegionChoice choice) {
        const StruAlarmMsgInfo alarm{
            .alarm_type = 1, .device_id = demo::cameraId(2), .start_datetime = zr::alarms::timeText(time)};
        const std::optional<StruAlarmMsgInfo> completed = zr::alarms::resolveEvent(alarm, choice);
        return completed ? Found{completed->event_id, completed->start_datetime} : Found();
    };
    for (const RegionChoice choice : {RegionChoice::AtAlarmTime, RegionChoice::FirstWithEvents}) {
        EXPECT_EQ(resolvedAt(second, choice), Found("own", zr::alarms::timeText(second + 2000))) << requestsLogged();
        EXPECT_EQ(resolvedAt(second + 3000, choice), Found("later", zr::alarms::timeText(second + 4000)));
    }
    // Nothing began in the five minutes from the alarm's start.
    EXPECT_EQ(resolvedAt(second + 5000, RegionChoice::AtAlarmTime), Found());
}

TEST_F(Alarms, RefreshADevicesDetailsAtMostEveryTenMinutes) {
    std::atomic<std::int64_t> now{1000};
    std::atomic<int> alarms{0};
    AlarmIntake intake([&](const StruAlarmMsgInfo&, bool) { ++alarms; }, [&] { return now.load(); });
    const Json::Value event =
        json({{"deviceId", demo::cameraId(1)}, {"eventType", 1}, {"startTime", Json::Int64(1'600'000'000'000)}});
    const auto refreshesAfterAlarmAt = [&](std::int64_t time) {
        now = time;
        alarms = 0;
        intake.receive(json({{"relayxmppmsg", event.toStyledString()}}).toStyledString());
        EXPECT_SOON(alarms.load(), 1);
        return standIn.requests("/orbet/service/device/deviceListApp").size();
    };
    EXPECT_EQ(refreshesAfterAlarmAt(1000), 1U);
    EXPECT_EQ(refreshesAfterAlarmAt(1600), 1U);
    EXPECT_EQ(refreshesAfterAlarmAt(1601), 2U);
}

TEST_F(Alarms, DropWithALogLineAPushOfAnotherAccountsDeviceOrWithoutATimeThatADateShows) {
    const std::string unknown = "zzcaM_029999999999";
    struct Push {
        std::string deviceId;
        std::int64_t startTime;
        std::string logged; ///< empty for one that is kept
    };
    const auto noTime = [](const std::string& deviceId, const std::string& time) {
        return "Alarm of device " + deviceId + " dropped: its start time " + time + " is no time";
    };
    const Push pushes[] = {
        {demo::cameraId(1), 1'600'000'000'000, ""},
        {unknown, 1'600'000'000'000, "Alarm of device " + unknown + " dropped: the account holds no such device"},
        {demo::cameraId(2), -5, noTime(demo::cameraId(2), "-5")},
        {demo::cameraId(2), 0, noTime(demo::cameraId(2), "0")},
        {demo::cameraId(2), 1'600'000'001'000, ""},
        // A camera's clock may be far ahead, but no date shows a time after year
        // 9999.
        {demo::cameraId(1), 4'102'444'800'000, ""},
        {demo::cameraId(1), 253'402'300'800'000, noTime(demo::cameraId(1), "253402300800000")},
        {demo::cameraId(2), 9'000'000'000'000'000, noTime(demo::cameraId(2), "9000000000000000")},
    };
    Kept kept;
    AlarmIntake intake(kept.handler(), [] { return QDateTime::currentSecsSinceEpoch(); });
    std::multiset<std::string> expected;
    for (const Push& push : pushes) {
        intake.receive(pushedEvent(push.deviceId, push.startTime, 2));
        if (push.logged.empty())
            expected.insert(push.deviceId + " " + zr::alarms::timeText(push.startTime));
    }
    EXPECT_SOON(kept.all(), expected);
    for (const Push& push : pushes) {
        if (!push.logged.empty()) {
            EXPECT_SOON(requestsLogged().find(push.logged) != std::string::npos, true) << push.logged;
        }
    }
}

TEST_F(Alarms, DropAlsoThePushesOfAnotherAccountsDeviceThatComeWhileItIsAskedAfter) {
    constexpr auto kDetailsPath = "/v1/sg/get/deviceInfo";
    const std::string unknown[] = {"zzcaM_029999999998", "zzcaM_029999999999"};
    // They are dropped also when their account signs out while they wait.
    for (const bool signsOut : {false, true}) {
        SCOPED_TRACE(signsOut ? "signs out while asked" : "stays signed in");
        const size_t asked = standIn.requests(kDetailsPath).size();
        const size_t dropped[] = {droppedCount(unknown[0]), droppedCount(unknown[1])};
        std::atomic<int> kept{0};
        AlarmIntake intake([&](const StruAlarmMsgInfo&, bool) { ++kept; },
                           [] { return QDateTime::currentSecsSinceEpoch(); });
        const auto push = [&](const std::string& deviceId) {
            const Json::Value event =
                json({{"deviceId", deviceId}, {"eventType", 1}, {"startTime", 1'600'000'000'000}});
            intake.receive(json({{"relayxmppmsg", event.toStyledString()}}).toStyledString());
        };
        standIn.fault(kDetailsPath, json({{"stall", true}}));
        push(unknown[0]);
        ASSERT_SOON(standIn.requests(kDetailsPath).size(), asked + 1);
        // The second push of the device comes while its details are asked; the other
        // device's, after it, asks its own.
        push(unknown[0]);
        push(unknown[1]);
        ASSERT_SOON(standIn.requests(kDetailsPath).size(), asked + 2);
        if (signsOut)
            intake.forgetUnknownDevices();
        standIn.clearFaults();
        EXPECT_SOON(droppedCount(unknown[1]), dropped[1] + 1);
        EXPECT_SOON(droppedCount(unknown[0]), dropped[0] + 2);
        EXPECT_EQ(kept, 0);
    }
}

TEST_F(Alarms, ThePushesThatWaitForDetailsAtASignOutGoWithItWhateverTheAnswer) {
    constexpr auto kDetailsPath = "/orbet/service/device/deviceListApp";
    constexpr auto kUnknownDetailsPath = "/v1/sg/get/deviceInfo";
    constexpr std::int64_t kStart = 1'600'000'000'000;
    // Two pushes of a camera of the account and one of another, the request for
    // one of which fails, and one of a device of no account.
    const std::string waiting[] = {demo::cameraId(1), demo::cameraId(1), demo::cameraId(3), "zzcaM_029999999999"};
    const std::string nextUser =
        standIn.control("account", json({{"username", "harbour"}, {"password", "harbour-pass"}}))["id"].asString();
    const auto asked = [&] {
        return standIn.requests(kDetailsPath).size() + standIn.requests(kUnknownDetailsPath).size();
    };
    const auto droppedAtSignOut = [&] {
        std::map<std::string, size_t> counts;
        for (const std::string& deviceId : waiting)
            counts[deviceId] =
                loggedCount("Alarm of device " + deviceId + " dropped: it was pushed before its account signed out");
        return counts;
    };
    for (const bool answeredSignedIn : {true, false}) {
        SCOPED_TRACE(answeredSignedIn ? "answered after the next sign-in" : "answered while signed out");
        std::map<std::string, size_t> dropped = droppedAtSignOut();
        for (const std::string& deviceId : waiting)
            ++dropped[deviceId];
        const std::string next = demo::cameraId(1) + " " + zr::alarms::timeText(kStart + 1000);
        Kept kept;
        {
            AlarmIntake intake(kept.handler(), [] { return QDateTime::currentSecsSinceEpoch(); });
            const size_t before = asked();
            standIn.fault(kDetailsPath, json({{"stall", true}, {"status", 500}, {"count", 1}}));
            standIn.fault(kDetailsPath, json({{"stall", true}}));
            standIn.fault(kUnknownDetailsPath, json({{"stall", true}}));
            for (const std::string& deviceId : waiting)
                intake.receive(pushedEvent(deviceId, kStart));
            ASSERT_SOON(asked(), before + 3);
            logOut();
            intake.forgetUnknownDevices(); // as the hub does at a sign-out
            if (answeredSignedIn)
                signIn("harbour", "harbour-pass");
            standIn.clearFaults();
            if (!answeredSignedIn)
                signIn("harbour", "harbour-pass");
            // The next sign-in's push is judged as usual.
            intake.receive(pushedEvent(demo::cameraId(1), kStart + 1000));
            ASSERT_SOON(kept.all().contains(next), true);
        } // Its requests have returned.
        EXPECT_EQ(kept.all(), std::multiset{next});
        EXPECT_EQ(kept.users(), std::set{nextUser});
        EXPECT_EQ(droppedAtSignOut(), dropped);
        logOut();
        signIn();
    }
}

TEST_F(Alarms, APushOfTheNextSignInIsNotJudgedByTheAnswerToTheOneBefore) {
    constexpr auto kDetailsPath = "/orbet/service/device/deviceListApp";
    constexpr std::int64_t kStart = 1'600'000'000'000;
    const std::string deviceId = demo::cameraId(1);
    const std::string nextUser =
        standIn.control("account", json({{"username", "harbour"}, {"password", "harbour-pass"}}))["id"].asString();
    // An answer that comes after the sign-out is let go on its way; one that came just before it is the intake's to
    // judge.
    for (const bool answeredBefore : {false, true}) {
        SCOPED_TRACE(answeredBefore ? "answered before the sign-out, taken in after it"
                                    : "answered after the sign-out");
        std::atomic<int> clockReads{0};
        std::promise<void> release;
        const std::shared_future released = release.get_future().share();
        Kept kept;
        {
            AlarmIntake intake(kept.handler(), [&] {
                // The second read is the one as the answer is taken in.
                if (++clockReads == 2 && answeredBefore)
                    released.wait();
                return QDateTime::currentSecsSinceEpoch();
            });
            // Before the intake joins its threads, also when an assertion ends the test.
            std::shared_ptr<void> gate(nullptr, [&](void*) { release.set_value(); });
            // The account that signs out no longer holds the camera, so the service lists nothing for it.
            const size_t asked = standIn.requests(kDetailsPath).size();
            standIn.fault(kDetailsPath,
                          json({{"stall", !answeredBefore}, {"status", 200}, {"body", R"({"code":0})"}, {"count", 1}}));
            intake.receive(pushedEvent(deviceId, kStart));
            ASSERT_SOON(standIn.requests(kDetailsPath).size(), asked + 1);
            if (answeredBefore) {
                ASSERT_SOON(clockReads.load(), 2);
            }
            logOut();
            intake.forgetUnknownDevices(); // as the hub does at a sign-out
            signIn("harbour", "harbour-pass");
            // The intake reads its clock as it takes a push in, so the next account's push now waits behind that
            // answer.
            intake.receive(pushedEvent(deviceId, kStart + 1000));
            ASSERT_SOON(clockReads.load(), answeredBefore ? 3 : 2);
            standIn.clearFaults();
            gate.reset();
            EXPECT_SOON(kept.all(), std::multiset{deviceId + " " + zr::alarms::timeText(kStart + 1000)});
            EXPECT_EQ(kept.users(), std::set{nextUser});
        }
        logOut();
        signIn();
    }
}

TEST_F(Alarms, APushThatTheIntakeReadsOnlyAfterASignOutGoesWithIt) {
    constexpr std::int64_t kStart = 1'600'000'000'000;
    constexpr int kThreads = 4; // the intake's
    const std::string deviceId = demo::cameraId(1);
    // The late push is of a device whose details are fresh, or of one whose details it would ask for first.
    for (const std::string& lateDeviceId : {deviceId, demo::cameraId(2)}) {
        SCOPED_TRACE(lateDeviceId == deviceId ? "details fresh" : "details to be asked for");
        std::mutex mutex;
        std::condition_variable changed;
        int handing = 0;
        bool open = true;
        AlarmIntake intake(
            [&](const StruAlarmMsgInfo&, bool) {
                std::unique_lock lock(mutex);
                ++handing;
                changed.notify_all();
                changed.wait(lock, [&] { return open; });
            },
            [] { return QDateTime::currentSecsSinceEpoch(); });
        const auto handed = [&] {
            const std::lock_guard lock(mutex);
            return handing;
        };
        const auto setOpen = [&](bool to) {
            const std::lock_guard lock(mutex);
            open = to;
            changed.notify_all();
        };
        // Before the intake joins its threads, also when an assertion ends the test.
        const std::shared_ptr<void> reopens(nullptr, [&](void*) { setOpen(true); });
        intake.receive(pushedEvent(deviceId, kStart));
        ASSERT_SOON(handed(), 1); // The device's details are fresh now.

        // Every thread of the intake hands on an alarm, and the last push waits for one of them.
        setOpen(false);
        for (int second = 1; second <= kThreads; ++second)
            intake.receive(pushedEvent(deviceId, kStart + second * 1000));
        intake.receive(pushedEvent(lateDeviceId, kStart + (kThreads + 1) * 1000));
        ASSERT_SOON(handed(), 1 + kThreads);
        const std::string droppedLine =
            "Alarm of device " + lateDeviceId + " dropped: it was pushed before its account signed out";
        const size_t dropped = loggedCount(droppedLine);
        intake.forgetUnknownDevices();
        setOpen(true);
        EXPECT_SOON(loggedCount(droppedLine), dropped + 1);
        EXPECT_EQ(handed(), 1 + kThreads);
    }
}

TEST_F(Alarms, AnAlarmThatWaitedForDetailsAndIsHandedOnAsItsAccountSignsOutGoesWithIt) {
    constexpr auto kDetailsPath = "/orbet/service/device/deviceListApp";
    constexpr std::int64_t kStart = 1'600'000'000'000;
    const std::string deviceId = demo::cameraId(1);
    std::atomic<int> clockReads{0}, handed{0};
    std::promise<void> release;
    const std::shared_future released = release.get_future().share();
    AlarmIntake intake(
        [&](const StruAlarmMsgInfo&, bool) {
            if (handed++ == 0)
                released.wait();
        },
        [&] {
            ++clockReads;
            return QDateTime::currentSecsSinceEpoch();
        });
    // Lets the first alarm go on, also when an assertion ends the test before the intake joins its threads.
    std::shared_ptr<void> gate(nullptr, [&](void*) { release.set_value(); });
    // Both wait for the answer, and are then handed on one after the other.
    const size_t asked = standIn.requests(kDetailsPath).size();
    standIn.fault(kDetailsPath, json({{"stall", true}, {"count", 1}}));
    intake.receive(pushedEvent(deviceId, kStart));
    ASSERT_SOON(standIn.requests(kDetailsPath).size(), asked + 1);
    intake.receive(pushedEvent(deviceId, kStart + 1000));
    ASSERT_SOON(clockReads.load(), 2); // read as the intake takes a push in
    standIn.clearFaults();
    ASSERT_SOON(handed.load(), 1);

    const std::string droppedLine =
        "Alarm of device " + deviceId + " dropped: it was pushed before its account signed out";
    const size_t dropped = loggedCount(droppedLine);
    intake.forgetUnknownDevices();
    gate.reset();
    EXPECT_SOON(loggedCount(droppedLine), dropped + 1);
    EXPECT_EQ(handed.load(), 1);
}

TEST_F(Alarms, APushWaitsOnlyForTheDetailsOfItsOwnDevice) {
    constexpr auto kDetailsPath = "/orbet/service/device/deviceListApp";
    constexpr std::int64_t kStart = 1'600'000'000'000;
    // So that a push held by another device's request is let go in seconds, as it
    // would be after a minute.
    zr::HttpClient::SetTimeouts({.post = std::chrono::seconds(5)});
    const std::shared_ptr<void> defaultTimeouts(nullptr, [](void*) { zr::HttpClient::SetTimeouts({}); });
    Kept kept;
    AlarmIntake intake(kept.handler(), [] { return QDateTime::currentSecsSinceEpoch(); });
    const auto push = [&](int camera, std::int64_t startTime) {
        intake.receive(pushedEvent(demo::cameraId(camera), startTime));
    };
    push(1, kStart);
    ASSERT_SOON(kept.of(demo::cameraId(1)), 1U);

    // More alarms of the second camera than the intake has threads come while the
    // service is asked after it.
    standIn.fault(kDetailsPath, json({{"stall", true}}));
    constexpr int kWaiting = 6;
    for (int second = 0; second < kWaiting; ++second)
        push(2, kStart + second * 1000);
    ASSERT_SOON(standIn.requests(kDetailsPath).size(), 2U);
    push(1, kStart + 1000);
    ASSERT_SOON(kept.of(demo::cameraId(1)), 2U);
    EXPECT_EQ(kept.of(demo::cameraId(2)), 0U) << "the first camera's alarm waited for the second camera's details";

    standIn.clearFaults();
    EXPECT_SOON(kept.of(demo::cameraId(2)), size_t(kWaiting));
    EXPECT_EQ(standIn.requests(kDetailsPath).size(), 2U);
}

TEST_F(Alarms, ADeviceThatTheServiceDidNotKnowIsHeldOnceADeviceListNamesItOrAfterASignOut) {
    const Heard<std::shared_ptr<StruAlarmMsgInfo>, bool> kept(&hub, &ZrDataCore::signalAlarmMessage);
    const QAbstractItemModel& picker = model(&ZrDataCore::BindDevListView);
    std::int64_t start = QDateTime::currentMSecsSinceEpoch() - 60'000;
    const auto push = [&](const std::string& deviceId) {
        start += 1000; // The client drops a push that equals the one before.
        standIn.control("push",
                        json({{"id", deviceId},
                              {"text", zr::toCompactJson(
                                           json({{"deviceId", deviceId}, {"eventType", 1}, {"startTime", start}}))}}));
    };
    const auto pushAndDrop = [&](const std::string& deviceId) {
        const size_t dropped = droppedCount(deviceId);
        push(deviceId);
        ASSERT_SOON(droppedCount(deviceId), dropped + 1);
    };
    const auto keptOf = [&](const std::string& deviceId) {
        return std::ranges::count_if(kept.all,
                                     [&](const auto& alarm) { return std::get<0>(alarm)->device_id == deviceId; });
    };

    // Added to the account after the service said that it did not know it.
    const std::string added = "zzcaM_029999999998";
    pushAndDrop(added);
    standIn.control("add-device", json({{"id", added}, {"name", "Back door"}, {"storeId", demo::kRootStore}}));
    hub.updateDeviveTree();
    ASSERT_SOON(outline(picker), testing::HasSubstr("Back door"));
    push(added);
    EXPECT_SOON(keptOf(added), 1);

    // Held by the account that signs in next, whose lists have not come yet.
    const std::string next = "zzcaM_029999999999";
    pushAndDrop(next);
    logOut();
    standIn.control("add-device", json({{"id", next}, {"name", "Side door"}, {"storeId", demo::kRootStore}}));
    for (const char* list : {"/v1/store/getDeviceList", "/v1/sg/device/list"})
        standIn.fault(list, json({{"stall", true}}));
    signIn();
    push(next);
    EXPECT_SOON(keptOf(next), 1);
    standIn.clearFaults();
}

using Thumbnails = Alarms;

TEST_F(Thumbnails, AreFetchedOnceAtATimeAndKeptOnlyWhenGood) {
    MgrDevThumbnail& thumbnails = *hub.GetMgrDevThumbnail();
    const Heard<QString, QPixmap, bool> ended(&thumbnails, &MgrDevThumbnail::signalAddThumbnail);
    thumbnails.RequestAddGbThumbnail(camera(1)); // No picture has been saved.
    for (const QString& id : {camera(1), camera(1), QString("unknown")})
        thumbnails.RequestAddSelfThumbnail(id);
    ASSERT_SOON(ended.count(), 2U);
    EXPECT_FALSE(thumbnails.GetThumbnail(camera(1)).isNull());
    EXPECT_TRUE(thumbnails.GetThumbnail("unknown").isNull());
    EXPECT_EQ(standIn.requests("camera/thumbnail").size(), 1U);
}

} // namespace
