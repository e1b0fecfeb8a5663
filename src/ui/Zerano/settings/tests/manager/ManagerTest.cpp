/*
 * Drives the settings manager through its signals against the test client's service, and checks
 * which camera a change or an answer belongs to and how failures come back. A test opens a camera,
 * emits request signals and then waits for the result signals, because the answers arrive later.
 * Faults set on the service refuse or stall saves, and its device records show what a camera
 * really took.
 */
#include "src/net/settings/DeviceSettings.h"
#include "src/ui/Zerano/core/tests/client/ClientTest.h"
#include "src/ui/Zerano/devices/CameraInfo.h"
#include "src/ui/Zerano/settings/manager/MgrPcSetting.h"

#include <gmock/gmock.h>

namespace {

using namespace test;
using testing::ElementsAre;
using testing::SizeIs;

constexpr const char* kSavePath = "/orbet/service/profile/saveSettingByPaths";
/// What the service answers when it does not take a change.
constexpr const char* kRefusal = R"({"code":503})";

/// The settings manager of a signed-in client, which the test opens cameras with.
class SettingsManager : public testing::Test {
protected:
    SettingsManager() {
        client.signIn();
        manager->Start();
        manager->RegisterPlayerCallbacks();
    }
    // The manager is a process-wide instance that outlives the fixture. This body runs before the
    // members are destroyed, so the manager stops while the client still exists.
    ~SettingsManager() override { manager->Stop(); }

    void open(int camera) {
        const std::string id = demo::cameraId(camera);
        manager->SetCurrentDevice(id, "", client.standIn.device(id)["token"].asString());
    }
    std::string setting(int camera, const std::string& name) const {
        return client.standIn.device(demo::cameraId(camera))["settings"][name].asString();
    }
    // Lets the first skip saves through, refuses the next one and lets later ones pass again. With
    // skip 1 it is the second save that fails.
    void refuseSaves(int skip) const {
        client.standIn.fault(kSavePath, json({{"skip", skip}, {"count", 1}, {"body", kRefusal}}));
    }

    Client client;
    MgrPcSetting* const manager = MgrPcSetting::instance();
};

TEST_F(SettingsManager, ARequestChangesTheCameraThatWasOpenWhenItWasMade) {
    Heard<ZrStatus> finished(manager, &MgrPcSetting::signalFinishChangeSetting);
    open(1);
    // The first change holds the manager up, so that the second waits its turn while another camera opens.
    client.standIn.fault(kSavePath, json({{"stall", true}, {"count", 1}}));
    emit manager->signalModifyStatusLight(0);
    emit manager->signalModifyCameraSound(0);
    open(2);
    // The first save must have reached the service before the faults are cleared. Otherwise the
    // stall could be lifted before it held anything up, and the second change would not have to
    // wait.
    client.awaitRequests(kSavePath, 1);
    client.standIn.clearFaults();

    ASSERT_SOON(finished.all, ElementsAre(std::tuple(0), std::tuple(0)));
    EXPECT_EQ(setting(1, "statusLight"), "Off");
    EXPECT_EQ(setting(1, "volumeMute"), "Off");
    // Camera 2 was already open while the second change waited, yet it keeps its values.
    EXPECT_EQ(setting(2, "statusLight"), "On");
    EXPECT_EQ(setting(2, "volumeMute"), "On");
}

TEST_F(SettingsManager, APassengerFlowSaveReportsAFailureOfAnyOfItsThreeParts) {
    Heard<ZrStatus> results(manager, &MgrPcSetting::signalPassengerFlowSettingResult);
    open(1);
    // State, periods and region go out in this order, one request each.
    for (const int refused : {0, 1, 2, -1}) {
        // A refusal that an earlier round did not use up would spoil this one. The last round, -1,
        // sets no fault and so expects success.
        client.standIn.clearFaults();
        if (refused >= 0)
            refuseSaves(refused);
        const size_t before = results.count();
        emit manager->signalSetPassengerFlowStatus(true);
        emit manager->signalSetPassengerFlowSchedules(1561766400, 1561770000);
        emit manager->signalSetPassengerFlowRegion(100, 200, 300, 400);
        // The three requests together give one result, hence a single step up from the count
        // before them.
        ASSERT_SOON(results.count(), before + 1);
        EXPECT_EQ(std::get<0>(results.all.back()) != 0, refused >= 0) << "refused save " << refused;
    }
}

TEST_F(SettingsManager, HdVideoReachesTheTilesOnlyOnceTheCameraHasTakenIt) {
    Heard<ZrStatus> finished(manager, &MgrPcSetting::signalFinishChangeSetting);
    const std::string camera = demo::cameraId(1);
    open(1);
    // Starting from false is what lets the last check prove a change.
    ASSERT_FALSE(zr::GetCameraVideoClarity(camera));

    refuseSaves(0);
    emit manager->signalModifyHDStatus(1);
    ASSERT_SOON(finished.all, SizeIs(1));
    EXPECT_NE(std::get<0>(finished.all[0]), 0);
    EXPECT_FALSE(zr::GetCameraVideoClarity(camera));

    // The refusal was good for one save, so the same request now goes through without clearing the
    // faults.
    emit manager->signalModifyHDStatus(1);
    ASSERT_SOON(finished.all, SizeIs(2));
    EXPECT_EQ(std::get<0>(finished.all[1]), 0);
    EXPECT_TRUE(zr::GetCameraVideoClarity(camera));
}

TEST_F(SettingsManager, ACameraAnswerCountsOnlyForTheCameraThatGaveIt) {
    Heard<int> formatted(manager, &MgrPcSetting::signalFormatSdCardEnd);
    QObject receiver;
    size_t lists = 0;
    // The receiver is the connection's context and ends it with this test. The manager lives on
    // and would otherwise go on calling a lambda that refers to a local counter.
    QObject::connect(manager, &MgrPcSetting::signalFinishGetWifiList, &receiver, [&] { ++lists; });
    open(1);
    emit manager->signalFormatSDCard();
    emit manager->signalGetWifiList();
    open(2);
    emit manager->signalGetWifiList();

    // Answers come in the order of their requests, so the second list comes after all that the first camera said.
    ASSERT_SOON(lists, 1U);
    EXPECT_EQ(formatted.count(), 0U);
    const Json::Value messages = client.standIn.requests("camera/message");
    // Both requests to camera 1 and the one to camera 2 did go out, so the silence about the
    // formatting is not for want of a request.
    ASSERT_EQ(messages.size(), 3U);
    EXPECT_EQ(messages[0]["id"], demo::cameraId(1));
    EXPECT_EQ(messages[2]["id"], demo::cameraId(2));
}

TEST_F(SettingsManager, AWiFiRequestThatCannotBeSentFailsAtOnce) {
    const std::string camera = demo::cameraId(1);
    Heard<> listFailed(manager, &MgrPcSetting::signalGetWifiListFailed);
    Heard<QString, QString, ZrStatus> connected(manager, &MgrPcSetting::signalFinishConnectWiFi);
    open(1);
    // Camera messages go through the relay.
    client.standIn.control("relay", json({{"down", true}}));
    // While the relay still has a listener, the requests below could get through instead of
    // failing.
    ASSERT_SOON(client.standIn.control("relay")["listeners"].asInt(), 0);
    emit manager->signalGetWifiList();
    emit manager->signalConnectWifi("02:00:5e:10:00:02", "WPA2", "Harbour-Guests", "secret-key");

    ASSERT_SOON(connected.all, SizeIs(1));
    // The failure names the camera and the network that were asked for, with -1 as its status.
    EXPECT_EQ(connected.all[0], std::tuple(QString::fromStdString(camera), QString("Harbour-Guests"), -1));
    EXPECT_EQ(listFailed.count(), 1U);
    EXPECT_EQ(setting(1, "wifiNetWork"), "Harbour-Staff");
}

} // namespace
