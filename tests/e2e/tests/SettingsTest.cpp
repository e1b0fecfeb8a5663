#include "tests/e2e/client/Zdesk.h"

#include <gmock/gmock.h>

namespace {

using namespace test;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

constexpr auto kSavePath = "/orbet/service/profile/saveSettingByPaths";
constexpr auto kRenamePath = "/v1/store/updateDeviceName";
/// The service's answer to a change that it does not take.
constexpr auto kRefusal = R"({"code":503})";

/// One setting of the window: how the form sets it either way, whether the form shows the new value, and where the
/// service keeps it.
struct Setting {
    std::string name;
    /// The tab and the hidden row that hold its control; empty for what shows at once.
    std::string tab;
    std::string row;
    std::function<void(Zdesk&, bool toNew)> choose;
    std::function<bool(Zdesk&)> showsNew;
    std::string path = kSavePath;
    /// The element of the camera's profile, or "name".
    std::string element;
    std::string stored;
    std::string failureTip = "Update setting fail";
};

Setting choice(const std::string& name, const std::string& row, const std::string& element, const std::string& newBox,
               const std::string& oldBox, const std::string& stored) {
    return {.name = name,
            .row = row,
            .choose = [=](Zdesk& client, bool toNew) { client.click(toNew ? newBox : oldBox); },
            .showsNew = [=](Zdesk& client) { return client.property(newBox, "checked").asBool(); },
            .element = element,
            .stored = stored};
}

Setting slider(const std::string& name, const std::string& slider, const std::string& element, int newPosition,
               int oldPosition, const std::string& stored) {
    return {.name = name,
            .tab = "pBtn_SensitivitySetting",
            .choose = [=](Zdesk& client,
                          bool toNew) { client.setProperty(slider, "value", toNew ? newPosition : oldPosition); },
            .showsNew = [=](Zdesk& client) { return client.property(slider, "value").asInt() == newPosition; },
            .element = element,
            .stored = stored};
}

Setting recordMode() {
    const auto select = [](Zdesk& client, int index) {
        client.setProperty("cBoxRecordModel", "currentIndex", index);
        client.click("pBtnSave");
        client.answerMessageBox("pBtn_Confirm");
    };
    return {.name = "SD-card recording",
            .tab = "pBtn_StorageSetting",
            .choose = [=](Zdesk& client, bool toNew) { select(client, toNew ? 2 : 1); },
            .showsNew = [](Zdesk& client) { return client.property("cBoxRecordModel", "currentIndex").asInt() == 2; },
            .element = "sdCard",
            .stored = "<status>3</status><recordModel>3</recordModel>"};
}

Setting timeZone() {
    // Cities are listed by their offset, so the last lies far from London.
    const auto lastCity = [](Zdesk& client) { return client.property("cBoxCity", "count").asInt() - 1; };
    return {.name = "time zone",
            .row = "row_TimeZone",
            .choose =
                [=](Zdesk& client, bool toNew) {
                    client.setProperty("cBoxCity", "currentIndex", toNew ? lastCity(client) : 0);
                },
            .showsNew = [=](Zdesk& client) { return client.property("cBoxCity", "currentIndex") == lastCity(client); },
            .element = "timeZone"};
}

Setting cameraName() {
    return {.name = "name",
            .choose =
                [](Zdesk& client, bool toNew) {
                    client.click("pBtn_ChangeName");
                    client.fillIn("lEdt_CameraName", toNew ? "Back door" : "Front door");
                    client.click("pBtn_ChangeName");
                },
            .showsNew = [](Zdesk& client) { return client.property("lab_CameraName", "text") == "Back door"; },
            .path = kRenamePath,
            .element = "name",
            .stored = "Back door"};
}

Setting passengerFlow() {
    return {.name = "passenger-flow counting",
            .tab = "pBtn_PassengerFlow",
            .choose =
                [](Zdesk& client, bool toNew) {
                    client.click(toNew ? "checkBoxOn" : "checkBoxOff");
                    client.click("pBtnSure");
                    client.answerMessageBox("pBtn_Confirm");
                },
            .showsNew = [](Zdesk& client) { return client.property("checkBoxOn", "checked").asBool(); },
            .element = "personStatus",
            .stored = "On",
            .failureTip = "Update settings failed!"};
}

class CameraSettings : public testing::Test {
protected:
    CameraSettings() {
        m_client.signIn();
        play(1);
    }

    /// In the one tile that the window starts with.
    void play(int camera) { m_client.openCamera(m_service.device(demo::cameraId(camera))["name"].asString()); }
    void chooseSettingsFromTheMenu() {
        m_client.click("WgtVideoItem0", 3);
        m_client.click("PopupVideoFeature pBtn_Setting");
    }
    /// Opens the settings of the playing camera, and waits until they have been read.
    void openSettings() {
        chooseSettingsFromTheMenu();
        m_client.waitFor("WgtSettingsMain");
        m_client.waitUntilGone("ZrDlgWaiting");
    }
    void closeSettings() {
        m_client.click("WgtSettingsMain pBtn_Close");
        m_client.waitUntilGone("WgtSettingsMain");
    }
    void show(const Setting& setting) {
        if (!setting.tab.empty()) {
            m_client.reveal(setting.tab);
            m_client.click(setting.tab);
        }
        if (!setting.row.empty())
            m_client.reveal(setting.row);
    }
    std::string stored(int camera, const Setting& setting) const {
        const Json::Value device = m_service.device(demo::cameraId(camera));
        return (setting.element == "name" ? device["name"] : device["settings"][setting.element]).asString();
    }
    size_t changesSent() const { return m_service.requests(kSavePath).size() + m_service.requests(kRenamePath).size(); }

    StandIn m_service{{"--cameras", "2"}};
    Zdesk m_client;
};

TEST_F(CameraSettings, EachSettingIsSentStoredAndReadBackAndAFailureBringsTheOldValueBack) {
    const Setting settings[] = {
        choice("camera status", "row_CameraStatus", "status", "cbBox_CloseCameraStatus", "cbBox_OpenCameraStatus",
               "OffByManual"),
        choice("HD video", "row_HDVideo", "HDVideo", "cbBox_CloseHDVideo", "cbBox_OpenHDVideo", "Off"),
        choice("sound", "row_CameraSound", "volumeMute", "cbBox_CloseCameraSound", "cbBox_OpenCameraSound", "Off"),
        choice("status light", "row_StatusLight", "statusLight", "cbBox_CloseStatusLight", "cbBox_OpenStatusLight",
               "Off"),
        choice("night vision", "row_NightVision", "nightVision", "cbBox_OpenNightVision", "cbBox_AutoNightVision",
               "On"),
        choice("rotation", "row_ImageRotate", "cameraImageRotate", "cbBox_OpenImageRotate", "cbBox_CloseImageRotate",
               "180"),
        slider("sound sensitivity", "sld_Sound", "soundSensitivity", 3, 0, "95"),
        slider("motion sensitivity", "sld_Motion", "motionSensitivity", 0, 1, "30"),
        recordMode(),
        timeZone(),
        cameraName(),
        passengerFlow(),
    };
    for (const Setting& setting : settings) {
        SCOPED_TRACE(setting.name);
        const std::string before = stored(1, setting);
        const std::string otherBefore = stored(2, setting);
        openSettings();
        show(setting);
        ASSERT_FALSE(setting.showsNew(m_client));

        m_service.fault(setting.path, json({{"count", 1}, {"body", kRefusal}}));
        setting.choose(m_client, true);
        EXPECT_EQ(m_client.waitFor("ZrTip lab_Desc").text, setting.failureTip);
        EXPECT_TRUE(waitUntil([&] { return !setting.showsNew(m_client); }));
        EXPECT_EQ(stored(1, setting), before);

        setting.choose(m_client, true);
        EXPECT_TRUE(waitUntil([&] { return stored(1, setting) != before; }));
        if (!setting.stored.empty()) {
            EXPECT_EQ(stored(1, setting), setting.stored);
        }
        closeSettings();

        // Filling the form again sends nothing.
        const size_t sent = changesSent();
        openSettings();
        show(setting);
        EXPECT_TRUE(setting.showsNew(m_client));
        EXPECT_EQ(changesSent(), sent);
        closeSettings();
        EXPECT_EQ(stored(2, setting), otherBefore) << "the other camera";
    }
}

TEST_F(CameraSettings, AChangeMadeJustBeforeSwitchingCamerasReachesOnlyTheFirst) {
    const Setting light =
        choice("status light", "row_StatusLight", "statusLight", "cbBox_CloseStatusLight", "cbBox_OpenStatusLight", "Off");
    openSettings();
    show(light);
    m_service.fault(kSavePath, json({{"stall", true}, {"count", 1}}));
    light.choose(m_client, true);
    EXPECT_TRUE(waitUntil([&] { return m_service.requests(kSavePath).size() == 1; }));
    closeSettings();

    // The second camera's settings are read only once the first camera's change is done.
    play(2);
    chooseSettingsFromTheMenu();
    m_client.waitFor("ZrDlgWaiting");
    m_service.clearFaults();
    m_client.waitUntilGone("ZrDlgWaiting");
    show(light);
    EXPECT_FALSE(light.showsNew(m_client));
    EXPECT_EQ(stored(1, light), "Off");
    EXPECT_EQ(stored(2, light), "On");
}

TEST_F(CameraSettings, TheStoragePageShowsTheCardAndFormatsIt) {
    openSettings();
    m_client.reveal("pBtn_StorageSetting");
    m_client.click("pBtn_StorageSetting");
    const auto volume = [&] { return m_client.waitFor("labVolume").text; };
    EXPECT_TRUE(waitUntil([&] { return !m_client.shows("labLoading"); }));
    EXPECT_THAT(volume(), StartsWith("Total space:64GB  Remaining space:"));
    EXPECT_EQ(m_client.waitFor("labStatus").text, "Available");
    m_client.keepScreenshot("settings-storage");
    EXPECT_THAT(m_client.blemishes(), IsEmpty());

    m_client.click("pBtnFormat");
    m_client.answerMessageBox("pBtn_Confirm");
    EXPECT_THAT(m_client.waitFor("ZrTip lab_Desc").text, HasSubstr("SD card formatted"));
    const Json::Value messages = m_service.requests("camera/message");
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[messages.size() - 1]["json"]["msgContent"]["subRequest"], 87);
    EXPECT_EQ(messages[messages.size() - 1]["id"], demo::cameraId(1));
}

} // namespace
