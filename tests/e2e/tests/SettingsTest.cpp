#include "adapters/host/Folders.h"
#include "base/Files.h"
#include "base/Json.h"
#include "tests/e2e/client/Zdesk.h"

#include <gmock/gmock.h>
#include <json/value.h>

namespace {

using namespace test;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

constexpr auto kSavePath = "/orbet/service/profile/saveSettingByPaths";
// A new name goes by a path of its own, so a count of the changes sent has to take in both paths.
constexpr auto kRenamePath = "/v1/store/updateDeviceName";
constexpr std::chrono::seconds kMenuMoment{2};
/// The service's answer to a change that it does not take.
constexpr auto kRefusal = R"({"code":503})";

/// One setting of the window: how the form changes it, whether the form shows the new value, and where the service
/// keeps it.
struct Setting {
    // Used in the trace of a failing round, to tell which setting it was.
    std::string name;
    /// The tab and the hidden row that hold its control; empty for what shows at once.
    std::string tab;
    std::string row;
    // Called twice in a round, first refused and then accepted, so it must work from the old value
    // both times.
    std::function<void(Zdesk&)> change;
    // Must be false before the change and again after a refused one, so it tests for the new value
    // itself.
    std::function<bool(Zdesk&)> showsNew;
    // The default holds for all settings here but the camera's name.
    std::string path = kSavePath;
    /// The element of the camera's profile, or "name".
    std::string element;
    // Left empty when the exact text is not compared; the test then asks only that the stored
    // value differs from the one before.
    std::string stored;
    std::string failureTip = "Update setting fail";
    /// Shown when the change is taken; modal while it shows, so the next click must wait for it to go.
    std::string successTip;
};

// A setting changed by clicking one box of a row. `newBox` must be a box that is not checked at
// the start, since the test first asserts that the new value is not shown: rotation, for example,
// clicks cbBox_OpenImageRotate and expects "180" to be stored.
Setting choice(const std::string& name, const std::string& row, const std::string& element, const std::string& newBox,
               const std::string& stored) {
    // The lambdas capture by copy because they outlive this call and its arguments. Members not
    // named here keep their defaults: the empty tab means that no tab is clicked, and the path
    // stays kSavePath.
    return {.name = name,
            .row = row,
            .change = [=](Zdesk& client) { client.click(newBox); },
            .showsNew = [=](Zdesk& client) { return client.property(newBox, "checked").asBool(); },
            .element = element,
            .stored = stored};
}

// A setting on the sensitivity tab, changed by setting the slider's value directly, so that the
// position is exact. Position and stored text are on different scales: position 3 of sld_Sound is
// expected as "95", position 0 of sld_Motion as "30".
Setting slider(const std::string& name, const std::string& slider, const std::string& element, int newPosition,
               const std::string& stored) {
    return {.name = name,
            .tab = "pBtn_SensitivitySetting",
            .change = [=](Zdesk& client) { client.setProperty(slider, "value", newPosition); },
            .showsNew = [=](Zdesk& client) { return client.property(slider, "value").asInt() == newPosition; },
            .element = element,
            .stored = stored};
}

Setting recordMode() {
    return {.name = "SD-card recording",
            .tab = "pBtn_StorageSetting",
            .change =
                [](Zdesk& client) {
                    // The index counts from 0, while the stored text is expected to hold 3 for
                    // this entry. Choosing it is not enough: the change also takes the save button
                    // and a confirmed message box, in this order.
                    client.setProperty("cBoxRecordModel", "currentIndex", 2);
                    client.click("pBtnSave");
                    client.answerMessageBox("pBtn_Confirm");
                },
            .showsNew = [](Zdesk& client) { return client.property("cBoxRecordModel", "currentIndex").asInt() == 2; },
            .element = "sdCard",
            .stored = "<status>3</status><recordModel>3</recordModel>"};
}

Setting timeZone() {
    // Cities are listed by their offset, so the last lies far from London.
    const auto lastCity = [](Zdesk& client) { return client.property("cBoxCity", "count").asInt() - 1; };
    // The index is worked out from the list's length on each call, so 100 cities would give index
    // 99. No stored text is given, so the test checks only that the stored zone has changed.
    return {.name = "time zone",
            .row = "row_TimeZone",
            .change = [=](Zdesk& client) { client.setProperty("cBoxCity", "currentIndex", lastCity(client)); },
            .showsNew = [=](Zdesk& client) { return client.property("cBoxCity", "currentIndex") == lastCity(client); },
            .element = "timeZone"};
}

Setting cameraName() {
    return {.name = "name",
            .change =
                [](Zdesk& client) {
                    // The same button is clicked on both sides of the typing: the field is filled
                    // in after the first click, and the second one hands the name over.
                    client.click("pBtn_ChangeName");
                    client.fillIn("lEdt_CameraName", "Back door");
                    client.click("pBtn_ChangeName");
                },
            .showsNew = [](Zdesk& client) { return client.property("lab_CameraName", "text") == "Back door"; },
            .path = kRenamePath,
            .element = "name",
            .stored = "Back door"};
}

// Its tips differ from those of the other settings, and it is the one that names a success tip to
// be waited out.
Setting passengerFlow() {
    return {.name = "passenger-flow counting",
            .tab = "pBtn_PassengerFlow",
            .change =
                [](Zdesk& client) {
                    client.click("checkBoxOn");
                    client.click("pBtnSure");
                    client.answerMessageBox("pBtn_Confirm");
                },
            .showsNew = [](Zdesk& client) { return client.property("checkBoxOn", "checked").asBool(); },
            .element = "personStatus",
            .stored = "On",
            .failureTip = "Update settings failed!",
            .successTip = "Update setting succeed!"};
}

// Saves a new schedule just as the window offers it, so the stored text is not fixed here. The
// list must not hold exactly one schedule beforehand, and a refused one must leave it again, or
// showsNew would be true too early.
Setting turnOffSchedule() {
    return {.name = "turn-off schedule",
            .row = "row_TurnoffSchedules",
            .change =
                [](Zdesk& client) {
                    client.click("pBtn_CreateSchedule");
                    client.click("WgtAddTurnoffSchedule pBtn_Save");
                },
            .showsNew = [](Zdesk& client) { return client.property("lstWgt_TurnoffSchedule", "count") == 1; },
            .element = "scheduleTurnOff"};
}

/// A live tile that starts to show chooses its clarity by its size and stores that with the camera's settings, at a
/// moment of its own: such a save would be counted as one of the form's, or take a fault meant for one.
struct FixedClarity {
    FixedClarity() {
        const std::filesystem::path file = zr::configFolder() / "player_config.json";
        // The present configuration is read first, so that its other keys are kept when the file
        // is written back.
        Json::Value config = zr::parseJsonObject(zr::readFile(file).value_or(""));
        config["AutoHDSD"] = 0;
        // Throwing here keeps the test's body from running with a clarity that could still change
        // by itself.
        if (!zr::writeFile(file, zr::toCompactJson(config)))
            throw std::runtime_error("the player's configuration cannot be written");
    }
};

class CameraSettings : public testing::Test {
protected:
    // The language is a parameter for SettingsLooks; the other tests run in English, which their
    // expected texts rely on.
    explicit CameraSettings(const std::string& language = "english") : m_client({.language = language}) {
        m_client.signIn();
        play(1);
    }

    /// In the one tile that the window starts with.
    void play(int camera) { m_client.openCamera(m_service.device(demo::cameraId(camera))["name"].asString()); }
    // Needs a camera opened in the first tile. The fatal check is the reason why this returns
    // void, and it ends this method alone.
    void chooseSettingsFromTheMenu() {
        // A tile has its menu once it plays, and the menu the entry once the tile knows its camera's token. Each try
        // gives the menu a moment to show.
        ASSERT_TRUE(waitUntil([&] {
            m_client.click("WgtVideoItem0", 3);
            if (!waitUntil([&] { return m_client.shows("PopupVideoFeature"); }, kMenuMoment))
                return false;
            // The menu may be up without the entry, so seeing the menu does not yet end the wait.
            if (m_client.shows("PopupVideoFeature pBtn_Setting"))
                return true;
            // A menu without the entry is closed, and its going waited for, so that the next try
            // opens a fresh one and does not find the old one still standing.
            desktop().xdotool({"key", "Escape"});
            m_client.waitUntilGone("PopupVideoFeature");
            return false;
        }));
        m_client.click("PopupVideoFeature pBtn_Setting");
    }
    /// Opens the settings of the playing camera, and waits until they have been read.
    void openSettings() {
        chooseSettingsFromTheMenu();
        // Waited for first: with no window yet, the wait for the dialog to go could pass before
        // the dialog had come.
        m_client.waitFor("WgtSettingsMain");
        // Tests that make the reading fail or stall call chooseSettingsFromTheMenu themselves, as
        // they have to act while this dialog or a message box is up.
        m_client.waitUntilGone("ZrDlgWaiting");
    }
    // Returns only once the window is gone, so that the next step starts from the main window.
    void closeSettings() {
        m_client.click("WgtSettingsMain pBtn_Close");
        m_client.waitUntilGone("WgtSettingsMain");
    }
    // Brings a setting's control within reach, the tab before the row. With both empty, as for the
    // camera's name, it does nothing.
    void show(const Setting& setting) {
        if (!setting.tab.empty()) {
            m_client.reveal(setting.tab);
            m_client.click(setting.tab);
        }
        if (!setting.row.empty())
            m_client.reveal(setting.row);
    }
    // Asks the service and not the form. The name belongs to the device itself, the other elements
    // to its settings. An element that is not there reads as an empty text, as jsoncpp does for
    // null, and so still serves as a value to compare with.
    std::string stored(int camera, const Setting& setting) const {
        const Json::Value device = m_service.device(demo::cameraId(camera));
        return (setting.element == "name" ? device["name"] : device["settings"][setting.element]).asString();
    }
    // Meant for comparing two moments: the log also holds the saves made earlier in the test.
    size_t changesSent() const { return m_service.requests(kSavePath).size() + m_service.requests(kRenamePath).size(); }

    // The order of these members matters: the service is there before the client that uses it, and
    // the player's configuration is written before the client starts. They are destroyed in
    // reverse, the client first.
    StandIn m_service{{"--cameras", "2"}};
    FixedClarity m_fixedClarity;
    Zdesk m_client;
};

// Takes the settings through the same round in one client, one after another, with camera 2 as the
// control that must not change. Earlier changes stay in place, so no setting may count on the ones
// before it being at their first values.
TEST_F(CameraSettings, EachSettingIsSentStoredAndReadBackAndAFailureBringsTheOldValueBack) {
    const Setting settings[] = {
        choice("camera status", "row_CameraStatus", "status", "cbBox_CloseCameraStatus", "OffByManual"),
        choice("HD video", "row_HDVideo", "HDVideo", "cbBox_CloseHDVideo", "Off"),
        choice("sound", "row_CameraSound", "volumeMute", "cbBox_CloseCameraSound", "Off"),
        choice("status light", "row_StatusLight", "statusLight", "cbBox_CloseStatusLight", "Off"),
        choice("night vision", "row_NightVision", "nightVision", "cbBox_OpenNightVision", "On"),
        choice("rotation", "row_ImageRotate", "cameraImageRotate", "cbBox_OpenImageRotate", "180"),
        slider("sound sensitivity", "sld_Sound", "soundSensitivity", 3, "95"),
        slider("motion sensitivity", "sld_Motion", "motionSensitivity", 0, "30"),
        recordMode(),
        timeZone(),
        turnOffSchedule(),
        cameraName(),
        passengerFlow(),
    };
    for (const Setting& setting : settings) {
        SCOPED_TRACE(setting.name);
        const std::string before = stored(1, setting);
        const std::string otherBefore = stored(2, setting);
        openSettings();
        show(setting);
        // Fatal, because a round that starts at the new value would prove nothing: the stored
        // value could not become different from `before`.
        ASSERT_FALSE(setting.showsNew(m_client));

        // With a count of 1 the fault is used up by the first request, so the second change gets
        // through without clearing it.
        m_service.fault(setting.path, json({{"count", 1}, {"body", kRefusal}}));
        setting.change(m_client);
        EXPECT_EQ(m_client.waitFor("ZrTip lab_Desc").text, setting.failureTip);
        // The form may put the old value back a moment after the tip appears, hence the wait.
        EXPECT_TRUE(waitUntil([&] { return !setting.showsNew(m_client); }));
        EXPECT_EQ(stored(1, setting), before);

        // The very same action again, now taken: the status light, for example, goes from "On" to
        // "Off" at the service.
        setting.change(m_client);
        // Waits for the service and not for the form, which may show the new value before the
        // change has been stored.
        EXPECT_TRUE(waitUntil([&] { return stored(1, setting) != before; }));
        if (!setting.stored.empty()) {
            EXPECT_EQ(stored(1, setting), setting.stored);
        }
        if (!setting.successTip.empty()) {
            EXPECT_EQ(m_client.waitFor("ZrTip lab_Desc").text, setting.successTip);
            m_client.waitUntilGone("ZrTip");
        }
        closeSettings();

        // Filling the form again sends nothing.
        const size_t sent = changesSent();
        openSettings();
        show(setting);
        // The window was closed and opened anew, so this value comes from what was read back and
        // not from the earlier click.
        EXPECT_TRUE(setting.showsNew(m_client));
        EXPECT_EQ(changesSent(), sent);
        closeSettings();
        EXPECT_EQ(stored(2, setting), otherBefore) << "the other camera";
    }
}

// Holds the first camera's save open while its window closes and the second camera's settings are
// asked for. The result must land on camera 1 alone.
TEST_F(CameraSettings, AChangeMadeJustBeforeSwitchingCamerasReachesOnlyTheFirst) {
    const Setting light = choice("status light", "row_StatusLight", "statusLight", "cbBox_CloseStatusLight", "Off");
    openSettings();
    show(light);
    m_service.fault(kSavePath, json({{"stall", true}, {"count", 1}}));
    light.change(m_client);
    // Makes sure that the save has reached the service before the window closes; otherwise the
    // test would not show what becomes of a change under way.
    EXPECT_TRUE(waitUntil([&] { return m_service.requests(kSavePath).size() == 1; }));
    closeSettings();

    // The second camera's settings are read only once the first camera's change is done.
    play(2);
    chooseSettingsFromTheMenu();
    // The dialog must be seen while the save is stalled; lifting the stall is then what lets it
    // go.
    m_client.waitFor("ZrDlgWaiting");
    m_service.clearFaults();
    m_client.waitUntilGone("ZrDlgWaiting");
    show(light);
    // Checked in the form as well as at the service: the second camera must neither show nor store
    // the first one's "Off".
    EXPECT_FALSE(light.showsNew(m_client));
    EXPECT_EQ(stored(1, light), "Off");
    EXPECT_EQ(stored(2, light), "On");
}

TEST_F(CameraSettings, AFailedReadOffersToTryAgainOrToClose) {
    const std::string readPath = "/orbet/service/profile/app/getCurrentSetting";
    // Refuses one read only, so the one made after pBtn_Confirm succeeds.
    m_service.fault(readPath, json({{"count", 1}, {"body", kRefusal}}));
    chooseSettingsFromTheMenu();
    EXPECT_EQ(m_client.answerMessageBox("pBtn_Confirm"), "Failed to get settings, please try again!");
    m_client.waitUntilGone("ZrDlgWaiting");
    EXPECT_EQ(m_client.waitFor("lab_CameraName").text, m_service.device(demo::cameraId(1))["name"].asString());
    closeSettings();

    m_service.fault(readPath, json({{"count", 1}, {"body", kRefusal}}));
    chooseSettingsFromTheMenu();
    EXPECT_EQ(m_client.answerMessageBox("pBtn_Cancel"), "Failed to get settings, please try again!");
    m_client.waitUntilGone("WgtSettingsMain");
    EXPECT_FALSE(m_client.shows("shawdeWidget"));
    // The first opening reads twice, once refused and once again after pBtn_Confirm; the second is
    // refused and cancelled, which adds one: 2 + 1 = 3. A fourth would mean that cancelling had
    // read again.
    EXPECT_EQ(m_service.requests(readPath).size(), 3U);
}

TEST_F(CameraSettings, ACameraDeletedElsewhereClosesItsSettings) {
    openSettings();
    // The camera is removed at the service, with no click in the client, so the message box has to
    // come from the client's learning of it by itself.
    m_service.control("remove-device", json({{"id", demo::cameraId(1)}}));
    EXPECT_EQ(m_client.answerMessageBox("pBtn_Confirm"),
              "The device was deleted successfully and the configuration page is about to close!");
    m_client.waitUntilGone("WgtSettingsMain");
    EXPECT_FALSE(m_client.shows("shawdeWidget"));
}

TEST_F(CameraSettings, ASharedCameraIsOpenedWithItsShareToken) {
    m_client.click("pBtn_Follow");
    // Puts the shared camera into the tile whose menu openSettings uses, in place of camera 1.
    m_client.doubleClick(m_client.waitForRow("treeView_Follow", "Landlord's yard"));
    openSettings();
    EXPECT_EQ(m_client.waitFor("lab_CameraName").text, "Landlord's yard");
    const Json::Value reads = m_service.requests("/orbet/service/profile/app/getCurrentSetting");
    // Fatal, since the index of the last read is taken from the size, and that would wrap round
    // for an empty list.
    ASSERT_FALSE(reads.empty());
    // The newest read belongs to the window just opened.
    const Json::Value& read = reads[reads.size() - 1]["json"];
    EXPECT_EQ(read["deviceid"], demo::kSharedCamera);
    EXPECT_EQ(read["token"], m_service.device(demo::kSharedCamera)["shareToken"]);
}

TEST_F(CameraSettings, TheCameraJoinsAnotherWiFiNetworkByAnAppMessage) {
    openSettings();
    m_client.reveal("row_WifiNetwork");
    // Fixes the starting point, so that the later "Harbour-Guests" can only come from the change.
    EXPECT_EQ(m_client.waitFor("lab_Wifi").text, "Harbour-Staff");
    m_client.click("pBtn_ChangeWifi");
    m_client.click("WgtWifiItem lab_WifiName'Harbour-Guests'");
    m_client.fillIn("lEdt_WifiPassword", "guest-pass");
    m_client.click("pBtn_Connect");

    // Waiting for the camera's own setting first means that the message has arrived by the time
    // the log is read.
    EXPECT_TRUE(
        waitUntil([&] { return m_service.device(demo::cameraId(1))["settings"]["wifiNetWork"] == "Harbour-Guests"; }));
    const Json::Value messages = m_service.requests("camera/message");
    ASSERT_FALSE(messages.empty());
    const Json::Value& join = messages[messages.size() - 1];
    EXPECT_EQ(join["id"], demo::cameraId(1));
    EXPECT_EQ(join["json"]["msgContent"]["subRequest"], 17);
    EXPECT_EQ(join["json"]["msgContent"]["requestParams"]["ssid"], "Harbour-Guests");
    // The form has to follow as well, and may do so later than the service.
    EXPECT_TRUE(waitUntil([&] { return m_client.property("lab_Wifi", "text") == "Harbour-Guests"; }));
}

TEST_F(CameraSettings, APassengerFlowRegionSavedUntouchedStaysAsItWas) {
    const std::string region = "<regions><region><x>100</x><y>200</y><height>400</height><width>300</width></region>"
                               "</regions>";
    // Set before the window opens, because the form is filled from what is read at that moment.
    m_service.control("device", json({{"id", demo::cameraId(1)}, {"settings", json({{"personRegion", region}})}}));
    openSettings();
    m_client.click("pBtn_PassengerFlow");
    m_client.click("pBtnSure");
    m_client.answerMessageBox("pBtn_Confirm");
    EXPECT_EQ(m_client.waitFor("ZrTip lab_Desc").text, "Update setting succeed!");
    // Compared as whole text, so a rounded number or a reordered element would fail as much as a
    // moved region.
    EXPECT_EQ(m_service.device(demo::cameraId(1))["settings"]["personRegion"], region);
    // One save of each part.
    const Json::Value saves = m_service.requests(kSavePath);
    std::vector<std::string> parts;
    for (const Json::Value& save : saves)
        parts.push_back(save["json"]["paths"][0]["path"].asString());
    // The saves may come in any order, but there must be exactly these three: a repeated or
    // additional one fails.
    EXPECT_THAT(parts, testing::UnorderedElementsAre("profile/general/personStatus", "profile/general/personSchedules",
                                                     "profile/general/personRegion"))
        << saves.toStyledString();
}

TEST_F(CameraSettings, TheStoragePageShowsTheCardAndFormatsIt) {
    openSettings();
    m_client.reveal("pBtn_StorageSetting");
    m_client.click("pBtn_StorageSetting");
    const auto volume = [&] { return m_client.waitFor("labVolume").text; };
    // The volume and status are read only after the loading sign has gone, as they may not be
    // filled in before.
    EXPECT_TRUE(waitUntil([&] { return !m_client.shows("labLoading"); }));
    // Only the beginning is compared, which leaves the amount of remaining space open.
    EXPECT_THAT(volume(), StartsWith("Total space:64GB  Remaining space:"));
    EXPECT_EQ(m_client.waitFor("labStatus").text, "Available");
    m_client.keepScreenshot("settings-storage");
    EXPECT_THAT(m_client.blemishes(), IsEmpty());

    m_client.click("pBtnFormat");
    m_client.answerMessageBox("pBtn_Confirm");
    EXPECT_THAT(m_client.waitFor("ZrTip lab_Desc").text, HasSubstr("Format SD card successfully!"));
    const Json::Value messages = m_service.requests("camera/message");
    ASSERT_FALSE(messages.empty());
    // The last message is taken, as the log may hold earlier ones to the camera.
    EXPECT_EQ(messages[messages.size() - 1]["json"]["msgContent"]["subRequest"], 87);
    EXPECT_EQ(messages[messages.size() - 1]["id"], demo::cameraId(1));
}

/// Every page with all its rows, as people see them.
class SettingsLooks : public CameraSettings, public testing::WithParamInterface<const char*> {
protected:
    // GoogleTest sets the parameter before it builds the fixture, so the language can be handed to
    // the base class, which starts the client with it.
    SettingsLooks() : CameraSettings(GetParam()) {}
};

TEST_P(SettingsLooks, NoPageCutsItsTextsOrLacksAPicture) {
    openSettings();
    // The rows and tabs are brought out before a page is judged, so that no page is checked while
    // a part of it is still to come.
    for (const char* row :
         {"row_TimeZone", "row_CameraStatus", "row_TurnoffSchedules", "row_HDVideo", "row_CameraSound",
          "row_StatusLight", "row_NightVision", "row_ImageRotate", "row_DeviceButtons", "row_WifiNetwork"})
        m_client.reveal(row);
    for (const char* tab : {"pBtn_SensitivitySetting", "pBtn_StorageSetting"})
        m_client.reveal(tab);
    for (const char* tab :
         {"pBtn_BasicSetting", "pBtn_SensitivitySetting", "pBtn_StorageSetting", "pBtn_PassengerFlow"}) {
        SCOPED_TRACE(tab);
        m_client.click(tab);
        // Passes at once on a page that shows no such sign.
        EXPECT_TRUE(waitUntil([&] { return !m_client.shows("labLoading"); }));
        // The name tells page and language apart, as in "settings-pBtn_BasicSetting-english", so
        // that the pictures of one run do not overwrite each other.
        m_client.keepScreenshot(std::string("settings-") + tab + "-" + GetParam());
        EXPECT_THAT(m_client.blemishes(), IsEmpty());
    }
}

// The parameter serves as both the client's language and the end of the test's name, so it may
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Languages, SettingsLooks, testing::Values("english", "chinese"),
                         [](const auto& info) { return info.param; });

} // namespace
