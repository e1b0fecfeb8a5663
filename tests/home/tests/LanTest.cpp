#include "tests/e2e/client/Zdesk.h"
#include "tests/home/tests/Texts.h"
#include "tests/support/Media.h"

#include <gmock/gmock.h>

namespace {

using namespace test;
using namespace std::chrono_literals;
using testing::IsEmpty;

constexpr Rgb kLanColour{40, 150, 60};
constexpr int kColourTolerance = 20;

/// The client in one language, signed in, beside a camera on the LAN that no store holds yet.
class Lan : public testing::TestWithParam<const char*> {
protected:
    Lan() {
        const auto clip = makeMovingBlockClip("0x28963C");
        m_service.control("camera", json({{"id", demo::lanCameraMac(1)}, {"clip", clip.string()}}));
        m_client.signIn();
    }

    const Texts& texts() const { return Texts::of(GetParam()); }

    /// Whether the first tile comes to show the LAN camera's colour, and its picture moves.
    bool playsTheCamera() {
        Image last;
        return waitUntil([&] {
            const Image picture = m_client.picture("WgtVideoItem0");
            const Rect lowerMiddle{picture.width / 4, picture.height / 2, picture.width / 2, picture.height / 8};
            const bool moved = last.width == picture.width && last != picture;
            last = picture;
            return moved && distance(picture.crop(lowerMiddle).average(), kLanColour) < kColourTolerance;
        });
    }

    /// Fills in the credential form and confirms it.
    void verify(const std::string& password) {
        m_client.fillIn("DlgVerifyInfo lEdt_UserName", demo::kLanUsername);
        m_client.fillIn("DlgVerifyInfo lEdt_Password", password);
        m_client.click("DlgVerifyInfo pBtn_Confirm");
    }

    std::string language() const { return GetParam(); }

    StandIn m_service{{"--cameras", "2", "--lan", "1"}};
    const std::string m_address = m_service.control("lan-camera", json({{"number", 1}}))["address"].asString();
    Zdesk m_client{{.language = GetParam()}};
};

TEST_P(Lan, ACameraIsFoundRefusesAWrongPasswordAndPlaysWithTheRightOne) {
    m_client.reveal("WgtHomeMenuLeft pBtn_LanPlay");
    m_client.click("WgtHomeMenuLeft pBtn_LanPlay");
    // Cards stand two to a row, the first on the left.
    Widget cards = m_client.waitForRow("lstView_LanPlay", m_address);
    cards.area.width /= 2;
    Zdesk::click(cards);
    m_client.keepScreenshot("lan-verify-" + language());
    EXPECT_THAT(m_client.blemishes(), IsEmpty());

    verify("wrong-password");
    EXPECT_TRUE(waitUntil([&] {
        const auto errors = m_client.findAll("DlgVerifyInfo lab_ErrorDesc");
        return !errors.empty() && errors[0].text == texts().wrongLanPassword;
    }));
    verify(demo::kLanPassword);
    m_client.waitUntilGone("DlgVerifyInfo");
    EXPECT_TRUE(playsTheCamera());
    m_client.keepScreenshot("lan-play-" + language());
    EXPECT_THAT(m_client.blemishes(), IsEmpty());
}

TEST_P(Lan, ACameraIsBoundToThePickedOrganisationAndABindingThatFailsSaysSo) {
    m_client.reveal("WgtHomeMenuRight pBtn_AddDevice");
    m_client.click("WgtHomeMenuRight pBtn_AddDevice");
    // New cameras need a time zone, which the first opening asks for.
    m_client.waitUntilReachable("WgtSetTimeZone cbBox_Timezone");
    m_client.keepScreenshot("add-device-time-zone-" + language());
    EXPECT_THAT(m_client.blemishes(), IsEmpty());
    m_client.click("WgtSetTimeZone pBtn_Confirm");
    m_client.waitUntilGone("WgtSetTimeZone");

    m_client.setProperty("tabWgt_AddDevice", "currentIndex", 0);
    // A refresh lists the cameras that discovery has found so far: the user presses it again until this one is.
    EXPECT_TRUE(waitUntil([&] {
        m_client.click("wgt_LanAdd pBtn_Refresh");
        return waitUntil([&] { return m_client.waitFor("wgt_LanAdd lab_DevNum").text == "1"; }, 2s);
    }));
    m_client.click("wgt_LanAdd QCheckBox");
    m_client.click("wgt_LanAdd pBtn_SelectOrg");
    m_client.keepScreenshot("add-device-lan-" + language());
    EXPECT_THAT(m_client.blemishes(), IsEmpty());
    // Only organisations are offered: the root's device list is not among them.
    const std::string picker = "WgtSelectOrg treeView_SelectOrg";
    m_client.click(m_client.waitForRow(picker, "Harbour Coffee"));
    const Widget northRow = m_client.waitForRow(picker, "North");
    EXPECT_THAT(m_client.rows(picker), testing::ElementsAre("Harbour Coffee", "North", "South"));
    m_client.doubleClick(northRow);
    m_client.waitUntilGone("WgtSelectOrg");

    // The service fails the first binding, and takes the second.
    const std::string binding = "/orbet/oem/qivora/bindWiredCameraInfo";
    m_service.fault(binding, json({{"status", 500}, {"count", 1}}));
    m_client.click("wgt_LanAdd pBtn_Add");
    EXPECT_EQ(m_client.waitFor("ZrTip lab_Desc").text, texts().oneNotAdded);
    m_client.waitUntilGone("ZrTip");
    EXPECT_EQ(m_client.waitFor("wgt_LanAdd lab_DevNum").text, "1");

    m_client.click("wgt_LanAdd pBtn_Add");
    EXPECT_EQ(m_client.waitFor("ZrTip lab_Desc").text, texts().added);
    const Json::Value bindings = m_service.requests(binding);
    ASSERT_EQ(bindings.size(), 2U);
    const Json::Value north = m_service.control("store", json({{"id", demo::kNorth}}));
    EXPECT_EQ(bindings[1]["json"]["token"], north["shortToken"]);
    EXPECT_EQ(bindings[1]["json"]["deviceid"], demo::lanCameraMac(1));
    // A bound camera leaves the list.
    EXPECT_TRUE(waitUntil([&] { return m_client.waitFor("wgt_LanAdd lab_DevNum").text == "0"; }));
}

/// The add-device window is made when it first opens, and its organisation picker hears of every folder whose children
/// come in. Those of the first folder may come in only after the window is there: the picker still shows the folder
/// closed, as it left it, and the user's click opens it.
TEST(OrganisationPicker, OpensAFolderOnlyWhenTheUserDoes) {
    StandIn service{{"--cameras", "2"}};
    // The root comes at once, the first folder's children once the window is there.
    service.fault("/app/v1/store/list", json({{"skip", 1}, {"count", 1}, {"stall", true}}));
    Zdesk client;
    client.signIn();
    client.reveal("WgtHomeMenuRight pBtn_AddDevice");
    client.click("WgtHomeMenuRight pBtn_AddDevice");
    client.click("WgtSetTimeZone pBtn_Confirm");
    client.waitUntilGone("WgtSetTimeZone");
    service.control("clear-faults");
    // The children bring the folder's device list, whose devices are asked for at once.
    ASSERT_TRUE(waitUntil([&] { return service.requests("/v1/store/getDeviceList").size() >= 2; }));

    client.setProperty("tabWgt_AddDevice", "currentIndex", 0);
    client.click("wgt_LanAdd pBtn_SelectOrg");
    const std::string picker = "WgtSelectOrg treeView_SelectOrg";
    const Widget root = client.waitForRow(picker, "Harbour Coffee");
    EXPECT_THAT(client.rows(picker), testing::ElementsAre("Harbour Coffee"));
    client.click(root);
    client.waitForRow(picker, "North");
}

INSTANTIATE_TEST_SUITE_P(Languages, Lan, testing::Values("english", "chinese"),
                         [](const auto& info) { return info.param; });

} // namespace
