#include "base/Json.h"
#include "tests/e2e/client/Zdesk.h"

#include <gmock/gmock.h>

namespace {

using namespace test;
using namespace testing;

/// Chinese text and "&" travel through every page's query and form unchanged.
constexpr char kAwkward[] = "北区 & Co.";
constexpr char kVersion[] = "1.1000.3.45";

// Each case gets its own service and client, so request number 0 or a count of requests belongs to
// that case alone.
class Pages : public TestWithParam<const char*> {
protected:
    // Both members are complete before this body runs, so the service already answers when the
    // client signs in.
    Pages() { m_client.signIn(); }

    /// The form of the latest request to `path`, as the service decoded it.
    Json::Value lastForm(const std::string& path) const {
        // Stays null if the wait fails; the failed expectation does not end the case, so callers
        // then compare against a null value. An earlier request to the same path satisfies the
        // wait at once, so a caller that needs a newer one must wait for its count or its content.
        Json::Value form;
        EXPECT_TRUE(waitUntil([&] {
            const Json::Value requests = m_service.requests(path);
            return !requests.empty() && !(form = requests[requests.size() - 1]["form"]).isNull();
        })) << path;
        return form;
    }

    /// Sets a field as typing would, so that the page's checks see it.
    void type(const std::string& field, const std::string& text, const std::string& view = "webView") {
        m_client.waitForElement(field, view);
        // The JSON form of the text is also a JavaScript string literal, so quotes in it are
        // escaped. The selector is pasted in as it stands and must hold no single quote. Assigning
        // the value fires no input event: a check sees the text only when it reads the field
        // afterwards.
        m_client.evaluate("document.querySelector('" + field + "').value = " + zr::toCompactJson(text), view);
    }

    /// Presses a button of a page. The page's window is placed over the main window only once it has loaded, so a
    /// mouse click aimed at once could miss it; the script's click runs the page's own handler all the same.
    void press(const std::string& button, const std::string& view = "webView") {
        // Without this wait querySelector could give null, and the click would be a script error
        // instead of a press.
        m_client.waitForElement(button, view);
        m_client.evaluate("document.querySelector('" + button + "').click()", view);
    }

    void openSetting(const std::string& entry) {
        m_client.click("pBtn_Setting");
        m_client.click(entry);
    }

    // Must stay declared before the client: members are built in this order and destroyed in
    // reverse, so the client starts with its configuration already pointing at this service and is
    // gone before the service stops.
    StandIn m_service{{"--cameras", "2"}};
    Zdesk m_client{{.language = GetParam()}};
};

TEST_P(Pages, TheFeedbackPageTakesItsQueryAndClosesItselfWhenSent) {
    openSetting("pBtnFeedBack");
    type("#text", kAwkward);
    m_client.keepScreenshot(std::string("feedback-") + GetParam());
    press("#send");
    m_client.waitUntilGone("webView");
    const Json::Value opened = lastForm("/pc/homepage/feedback");
    EXPECT_EQ(opened["clientType"], "pc");
    EXPECT_EQ(opened["clientVersion"], kVersion);
    EXPECT_EQ(opened["systemType"], "linux");
    EXPECT_EQ(opened["username"], demo::kUsername);
    // Thirteen digits are a time in milliseconds; the same time in seconds would have ten. The
    // pattern has to match the whole text.
    EXPECT_THAT(opened["timestamp"].asString(), MatchesRegex("[0-9]{13}"));
    // The form's last field keeps its "&" before the time.
    EXPECT_THAT(m_service.requests("/pc/homepage/feedback")[0]["query"].asString(), HasSubstr("&&timestamp="));
    EXPECT_EQ(lastForm("/pc/api/feedback")["text"], kAwkward);
}

TEST_P(Pages, ThePasswordPageChangesThePasswordAndClosesItself) {
    openSetting("pBtnChgPswd");
    m_client.waitForElement("#old");
    // The sign-in page left the account behind.
    EXPECT_EQ(m_client.evaluate("document.querySelector('#username').value"), demo::kUsername);
    // The first element names the pair type and the braced ones after it take that type, so it
    // cannot be shortened like them. The new password is entered twice with the same text, which
    // is the text the service must receive below.
    for (const auto& [field, text] :
         {std::pair{"#old", demo::kPassword}, {"#new", "fresh-one"}, {"#again", "fresh-one"}})
        type(field, text);
    m_client.keepScreenshot(std::string("update-user-password-") + GetParam());
    press("#save");
    m_client.waitUntilGone("webView");
    EXPECT_EQ(lastForm("/pc/api/change-password")["newPassword"], "fresh-one");
    EXPECT_EQ(lastForm("/pc/homepage/update-user-password")["version"], kVersion);
}

// Two rounds of the same pattern: change something in a page, let its window go, then look for the
// new name in the client's own tree. Nothing here asks the tree to refresh, so the row shows that
// the client reloaded it.
TEST_P(Pages, ClosingThePagesOfStoresAndToursReloadsWhatTheyChanged) {
    m_client.reveal("pBtn_ManageOrg");
    m_client.click("pBtn_ManageOrg");
    m_client.waitForElement("tbody input");
    // The selector takes the first match, as does the one for the button below, so both belong to
    // the first store listed.
    type("tbody input", kAwkward);
    press("tbody button");
    EXPECT_EQ(lastForm("/pc/api/rename-store")["name"], kAwkward);
    m_client.keepScreenshot(std::string("store-manage-") + GetParam());
    press("header button.close");
    m_client.waitUntilGone("webView");
    m_client.waitForRow("treeView_SelectOrg", kAwkward);

    m_client.click("pBtn_PollingTask");
    m_client.click("pBtn_AddPoll");
    m_client.waitForElement("#devices input");
    type("#name", kAwkward);
    // Only the first box is ticked, so the saved list of devices is exactly one id, with no
    // separator.
    m_client.evaluate("document.querySelector('#devices input').checked = true");
    m_client.keepScreenshot(std::string("device-poll-") + GetParam());
    press("#save");
    m_client.waitUntilGone("webView");
    EXPECT_EQ(lastForm("/pc/api/save-plan")["deviceIds"], demo::cameraId(1));
    m_client.waitForRow("treeView_PollingTask", kAwkward);
}

TEST_P(Pages, TheEditPageOfATourOpensOnThatTour) {
    m_client.click("pBtn_PollingTask");
    m_client.click(m_client.waitForRow("treeView_PollingTask", "Main store"), 3);
    m_client.click("pBtn_ModifyPolling");
    m_client.waitForElement("#devices input");
    // The name is already filled in before anything is typed, which shows that the page loaded
    // this tour and not an empty form.
    EXPECT_EQ(m_client.evaluate("document.querySelector('#name').value"), "Main store");
    // The add and edit pages share a path.
    const Json::Value opened = m_service.requests("/pc/homepage/device-poll");
    // Ends the case on failure because the next check reads the first entry. A count of one also
    // shows that no add page was opened on the shared path.
    ASSERT_EQ(opened.size(), 1U);
    EXPECT_THAT(opened[0]["query"].asString(), EndsWith(std::string("&id=") + demo::kMainStorePlan));
    m_client.keepScreenshot(std::string("device-poll-edit-") + GetParam());
    type("#name", kAwkward);
    press("#save");
    m_client.waitUntilGone("webView");
    // The id comes back with the new name, so the save changes the existing tour.
    EXPECT_EQ(lastForm("/pc/api/save-plan")["id"], demo::kMainStorePlan);
    m_client.waitForRow("treeView_PollingTask", kAwkward);
}

TEST_P(Pages, TheAttendancePageIsOpenedWithTheUsersTokenAndProduct) {
    m_client.reveal("pBtn_Attendance");
    m_client.click("pBtn_Attendance");
    // The page names the user only when the service took both.
    EXPECT_THAT(m_client.waitForElement("h1:not(:empty)").text,
                HasSubstr(GetParam() == std::string("chinese") ? "考勤，查看人：" : "Attendance, seen by "));
    EXPECT_EQ(lastForm("/pc/homepage/attendance/check")["version"], kVersion);
    m_client.keepScreenshot(std::string("attendance-") + GetParam());
}

TEST_P(Pages, TheSystemPagePlaysACameraInItsFloatingTile) {
    m_client.click("pBtn_PersonMgr");
    press(".pin.device");
    EXPECT_EQ(lastForm("/pc/homepage/system-manage")["version"], kVersion);
    // The tile may cover the middle of the page, where a click would reach the page itself.
    Rect screen;
    // The tile and the rectangle above live outside the wait so that the failure message can print
    // the last pair compared.
    Widget tile;
    ASSERT_TRUE(waitUntil([&] {
        // Gives null while the box is hidden. Otherwise the rectangle is relative to the page's
        // own view, not to the screen.
        const Json::Value place = m_client.evaluate(
            "(box => box.hidden ? null : box.getBoundingClientRect().toJSON())(document.querySelector('#screen'))");
        const auto pages = m_client.findAll("WgtPageFramePlus webView");
        const auto tiles = m_client.findAll("WgtPageFramePlus WgtVideoItem");
        if (place.isNull() || pages.empty() || tiles.empty())
            return false;
        // Moves the box to screen coordinates by adding the view's corner: a view at 300,80 with a
        // box at 20,40 of 640x360 gives 320,120 and 640x360. Fractions are cut off, and the tile
        // has to match to the pixel.
        screen = {pages[0].area.x + place["x"].asInt(), pages[0].area.y + place["y"].asInt(), place["width"].asInt(),
                  place["height"].asInt()};
        return (tile = tiles.front()).area == screen;
    })) << screen.x
        << ',' << screen.y << ' ' << screen.width << 'x' << screen.height << " vs " << tile.area.x << ',' << tile.area.y
        << ' ' << tile.area.width << 'x' << tile.area.height;
    // The client tells the page the play time, and the tile's picture moves.
    EXPECT_TRUE(waitUntil(
        [&] { return !m_client.evaluate("document.querySelector('#time').textContent").asString().empty(); }));
    // One later picture that differs from this one is enough to show that the video runs.
    const Image first = m_client.picture("WgtPageFramePlus WgtVideoItem");
    EXPECT_TRUE(waitUntil([&] { return m_client.picture("WgtPageFramePlus WgtVideoItem") != first; }));
    m_client.keepScreenshot(std::string("system-manage-") + GetParam());

    m_client.evaluate("document.querySelector('#stop').click()");
    m_client.waitUntilGone("WgtPageFramePlus WgtVideoItem");
}

TEST_P(Pages, TheMapShowsTheStoreAndPlaysAChosenCameraInTheGrid) {
    m_client.click("pBtn_Map");
    m_client.waitForElement(".pin.device");
    const Json::Value opened = lastForm("/pc/homepage/map-view");
    // Tests only that the keys are present; a value may be empty, as deviceId is when no device
    // has been chosen.
    for (const char* key : {"rootStoreId", "storeId", "deviceId", "lon", "lat"})
        EXPECT_TRUE(opened.isMember(key)) << key;
    EXPECT_EQ(opened["rootStoreId"], demo::kRootStore);
    EXPECT_EQ(opened["version"], kVersion);
    m_client.keepScreenshot(std::string("map-view-") + GetParam());
    // From the page itself: the view may still be taking its place in the window, which moves the pin on the screen.
    press(".pin.device");
    // Nothing here clicks pBtn_Org, so its checked state shows that choosing the pin moved the
    // client away from the map.
    EXPECT_TRUE(waitUntil([&] { return m_client.property("pBtn_Org", "checked").asBool(); }));
    m_client.waitFor("WgtVideoItem0");
}

TEST_P(Pages, TheCoordinatePagePlacesADeviceAndTheMapThenShowsIt) {
    const std::string camera = std::string("zzcaM_") + "MAP0001";
    m_service.control("add-device", json({{"id", camera}, {"name", kAwkward}, {"lat", 10000}}));
    m_client.click("pBtn_Map");
    m_client.waitForElement(".pin.device");
    // Nothing is chosen yet, so the map opens on the root store itself with an empty device.
    const Json::Value first = lastForm("/pc/homepage/map-view");
    EXPECT_EQ(first["rootStoreId"], demo::kRootStore);
    EXPECT_EQ(first["storeId"], demo::kRootStore);
    EXPECT_EQ(first["deviceId"], "");
    EXPECT_THAT(m_service.requests("/pc/homepage/map-view")[0]["query"].asString(), EndsWith("&"));

    // The root store's own devices, asked for again so that they include the new one.
    m_client.click(m_client.deviceListRow(), 3);
    m_client.click("PopupDeviceListFeature pBtn_Videotape");
    m_client.click(m_client.deviceListRow());

    m_client.click(m_client.waitForRow("treeView_SelectOrg", kAwkward), 3);
    m_client.click("PopupDeviceFeature pBtn_ConfCoordinate");
    const Json::Value asked = lastForm("/pc/homepage/coordinate");
    const std::string itemId = asked["id"].asString(); // the service's number for the camera
    EXPECT_EQ(asked["type"], "1");
    EXPECT_EQ(asked["name"], kAwkward);
    EXPECT_EQ(asked["version"], kVersion);
    EXPECT_THAT(m_service.requests("/pc/homepage/coordinate")[0]["query"].asString(), EndsWith("&"));
    // Its window came after the map's.
    const std::string page = "webView[1]";
    m_client.waitForElement("#save", page);
    m_client.keepScreenshot(std::string("coordinate-") + GetParam());
    // Counted before the save: the map was already requested above, so only a higher count proves
    // a reload. Counting after the press could include the reload and leave the wait with nothing
    // to see.
    const auto mapsAsked = [&] { return m_service.requests("/pc/homepage/map-view").size(); };
    const size_t before = mapsAsked();
    press("#save", page);
    const Json::Value placed = lastForm("/pc/api/place");
    EXPECT_EQ(placed["id"], itemId);
    // The new place reloads the map at once...
    EXPECT_TRUE(waitUntil([&] { return mapsAsked() > before; }));

    // ...and, chosen now, the device is where the map looks.
    m_client.doubleClick(m_client.waitForRow("treeView_SelectOrg", kAwkward));
    // The older requests for the map satisfy lastForm at once, so the outer wait repeats it until
    // the newest form names the camera.
    Json::Value shown;
    EXPECT_TRUE(waitUntil([&] { return (shown = lastForm("/pc/homepage/map-view"))["deviceId"] == camera; }))
        << m_service.requests("/pc/homepage/map-view").toStyledString();
    // Compared as numbers because the two texts may be written differently: 31.5 and 31.500000 are
    // the same place.
    EXPECT_NEAR(std::stod(shown["lat"].asString()), std::stod(placed["lat"].asString()), 1e-6);
    EXPECT_NEAR(std::stod(shown["lon"].asString()), std::stod(placed["lon"].asString()), 1e-6);
}

TEST_P(Pages, TheAddDeviceWindowAddsACameraThroughTheWiredPage) {
    m_client.reveal("pBtn_AddDevice");
    m_client.click("pBtn_AddDevice");
    m_client.click("WgtSetTimeZone pBtn_Confirm");
    EXPECT_FALSE(m_client.property("WgtZrAddDevice pBtn_Timezone", "text").asString().empty());
    m_client.setProperty("tabWgt_AddDevice", "currentIndex", 1);
    const std::string page = "wgt_WiredAdd webView";
    m_client.waitForElement("#store", page);
    // The list exists before its entries do, so finding the element is not enough; its length is
    // the number of options.
    ASSERT_TRUE(
        waitUntil([&] { return m_client.evaluate("document.querySelector('#store').length", page).asInt() > 0; }));
    type("#serial", "NEW1", page);
    type("#name", kAwkward, page);
    press("#add", page);
    EXPECT_THAT(m_client.waitForElement("#outcome:not(:empty)", page).text, HasSubstr(kAwkward));
    std::vector<std::string> tabs;
    // Both tabs request their page although only the wired one is used. Their order is not fixed,
    // but there must be exactly one request from each.
    for (const Json::Value& request : m_service.requests("/pc/homepage/add-device")) {
        tabs.push_back(request["form"]["tab"].asString());
        EXPECT_EQ(request["form"]["version"], kVersion);
    }
    EXPECT_THAT(tabs, UnorderedElementsAre("wired", "wireless"));
    EXPECT_THAT(m_client.blemishes(), IsEmpty());
    m_client.keepScreenshot(std::string("add-device-") + GetParam());

    // The serial typed as NEW1 is stored under the id zzcaM_NEW1. Asking the service shows that
    // the camera was really added, beyond the page's own message.
    EXPECT_EQ(m_service.device("zzcaM_NEW1")["name"], kAwkward);

    // Closing by its button asks for the organisation's devices again.
    const auto listsAsked = [&] { return m_service.requests("/v1/store/getDeviceList").size(); };
    const auto before = listsAsked();
    m_client.click("WgtZrAddDevice pBtn_Close");
    m_client.waitUntilGone("WgtZrAddDevice");
    EXPECT_TRUE(waitUntil([&] { return listsAsked() > before; }));
}

TEST_P(Pages, ASilentServiceGivesTheStatedError) {
    m_service.fault("/pc/homepage/feedback", json({{"stall", true}}));
    openSetting("pBtnFeedBack");
    // The parameter is a plain character pointer; wrapping the other side in std::string compares
    // the text and not the addresses.
    EXPECT_EQ(m_client.answerMessageBox(), GetParam() == std::string("chinese")
                                               ? "请求失败，请检查电脑的联网状态"
                                               : "Request failed. Please check the status of the computer networking");
    // Lets the held request finish before the client and the service are shut down.
    m_service.clearFaults();
}

TEST_P(Pages, APageLaterThanTheLimitGivesTheStatedErrorAndStillAppears) {
    const std::string error = GetParam() == std::string("chinese")
                                  ? "请求失败，请检查电脑的联网状态"
                                  : "Request failed. Please check the status of the computer networking";
    // The client waits 20 s for a page: the page in the window, and the map behind its waiting dialog.
    for (const auto& [entry, path, view] :
         {std::tuple{"pBtn_PersonMgr", "/pc/homepage/system-manage", "WgtPageFramePlus webView"},
          {"pBtn_Map", "/pc/homepage/map-view", "WgtMap webView"}}) {
        SCOPED_TRACE(entry);
        // 24 s is 4 s past the client's limit, so the error comes first and the page still arrives
        // after it. The count of 1 spoils one request only, and the fault must be set before the
        // click that sends it.
        m_service.fault(path, json({{"delayMs", 24'000}, {"count", 1}}));
        m_client.click(entry);
        EXPECT_EQ(m_client.answerMessageBox(), error);
        m_client.waitForElement(".pin.device", view);
    }
}

// The language itself becomes the end of each case's name, as in
// Languages/Pages.TheEditPageOfATourOpensOnThatTour/english. Such names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Languages, Pages, Values("english", "chinese"), [](const auto& info) { return info.param; });

} // namespace
