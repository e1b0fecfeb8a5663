#include "tests/e2e/client/Zdesk.h"

#include <gmock/gmock.h>

namespace {

using namespace test;
using testing::Contains;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

/// The follow, history and polling-plan pages of the client in one language, against the demo business.
class Pages : public testing::TestWithParam<const char*> {
protected:
    Pages() { m_client->signIn(); }

    std::string language() const { return GetParam(); }

    /// Opens a page of the menu strip and waits until its list has rows.
    void openPage(const std::string& entry, const std::string& view) {
        m_client->click("WgtHomeMenuLeft " + entry);
        // Any row will do here, so a test that needs a certain one still waits for it. A failed
        // ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(waitUntil([&] { return !m_client->rows(view).empty(); })) << view;
    }

    /// Right-clicks a row, then presses an entry of the pop-up menu that opens.
    void chooseFromMenu(const std::string& view, const std::string& row, const std::string& entry) {
        Zdesk::click(m_client->waitForRow(view, row), 3);
        m_client->click(entry);
        // The menu must be gone before the next step, or it could take a click meant for what lies
        // under it.
        m_client->waitUntilGone(entry);
    }

    bool followed(const std::string& deviceId) const { return m_service.device(deviceId)["followed"].asBool(); }

    void screenshot(const std::string& name) {
        m_client->keepScreenshot(name + "-" + language());
        EXPECT_THAT(m_client->blemishes(), IsEmpty()) << name;
    }

    // Members are built in this order and destroyed in reverse, so the service is there before the
    // client starts and until after it has ended.
    StandIn m_service{{"--cameras", "3"}};
    std::optional<Zdesk> m_client{Zdesk::Options{.language = GetParam()}};
};

TEST_P(Pages, FollowingAndUnfollowingReachTheServiceInCardAndListMode) {
    const std::string counter = demo::cameraId(2);
    // Were the camera followed already, the wait after the click could pass without the click
    // doing anything.
    ASSERT_FALSE(followed(counter));
    // The menu finds out whether the device is followed before it offers to change that.
    Zdesk::click(m_client->cameraRow("Counter"), 3);
    const std::string follow = "PopupDeviceFeature pBtn_FollowDevice";
    m_client->waitUntilReachable(follow);
    screenshot("device-menu");
    m_client->click(follow);
    EXPECT_TRUE(waitUntil([&] { return followed(counter); }));

    openPage("pBtn_Follow", "treeView_Follow");
    const std::string follows = "treeView_Follow";
    EXPECT_TRUE(waitUntil([&] {
        const auto rows = m_client->rows(follows);
        return std::ranges::find(rows, "Counter") != rows.end();
    })) << testing::PrintToString(m_client->rows(follows));
    screenshot("follow-cards");
    chooseFromMenu(follows, "Entrance", "WgtFollowMune pBtn_FollowDevice");
    EXPECT_TRUE(waitUntil([&] { return !followed(demo::cameraId(1)); }));
    EXPECT_TRUE(waitUntil([&] { return !testing::Value(m_client->rows(follows), Contains("Entrance")); }));

    // The group's mode switch lies at its right end. The default group's name is the language's.
    const Widget group = m_client->waitForRow(follows, m_client->rows(follows).at(1));
    // The click goes 54 px left of the group's right edge, at mid-height: a group at x 100 that is
    // 400 wide is clicked at x 446.
    desktop().click(group.area.x + group.area.width - 54, group.centerY());
    // A row under 60 px high means that the cards have given way to the list.
    EXPECT_TRUE(waitUntil([&] { return m_client->waitForRow(follows, "Counter").area.height < 60; }));
    screenshot("follow-list");
    chooseFromMenu(follows, "Counter", "WgtFollowMune pBtn_FollowDevice");
    EXPECT_TRUE(waitUntil([&] { return !followed(counter); }));
    EXPECT_TRUE(waitUntil([&] { return !testing::Value(m_client->rows(follows), Contains("Counter")); }));
}

TEST_P(Pages, EscapeOnADeletionKeepsThePlanWhichThenStartsATour) {
    const std::string plans = "treeView_PollingTask";
    openPage("pBtn_PollingTask", plans);
    ASSERT_TRUE(waitUntil([&] { return testing::Value(m_client->rows(plans), Contains("Main store")); }));
    screenshot("polling-plans");

    chooseFromMenu(plans, "Main store", "PopupPollingFeature pBtn_DeletePolling");
    m_client->waitUntilReachable("ZrMessageBox pBtn_Confirm");
    screenshot("polling-delete");
    desktop().xdotool({"key", "Escape"});
    m_client->waitUntilGone("ZrMessageBox");
    EXPECT_THAT(m_client->rows(plans), Contains("Main store"));
    // The row alone could be a list not yet refreshed; the empty request log shows that no
    // deletion was sent.
    EXPECT_THAT(m_service.requests("/v1/poll/delPollSetting"), IsEmpty());

    chooseFromMenu(plans, "Main store", "PopupPollingFeature pBtn_PollingInGroup");
    m_client->waitUntilReachable("pBtn_StopPolling");
    EXPECT_TRUE(waitUntil([&] { return m_service.control("relay")["listeners"].asInt() > 0; }));
    screenshot("tour");

    // A paused tour still holds the tiles, so leaving the page asks first; the page's entry stays lit until then.
    m_client->click("pBtn_Switch");
    const auto lit = [&](const std::string& entry) {
        return m_client->property("WgtHomeMenuLeft " + entry, "checked").asBool();
    };
    // Cancel comes first and must leave everything as it was: the second round finds the plan's
    // entry still lit and the question asked again. Only Confirm then lets the click through.
    for (const char* answer : {"pBtn_Cancel", "pBtn_Confirm"}) {
        m_client->click("WgtHomeMenuLeft pBtn_Org");
        m_client->waitUntilReachable("ZrMessageBox pBtn_Confirm");
        EXPECT_TRUE(lit("pBtn_PollingTask"));
        EXPECT_FALSE(lit("pBtn_Org"));
        m_client->answerMessageBox(answer);
    }
    EXPECT_TRUE(waitUntil([&] { return lit("pBtn_Org"); }));
    EXPECT_FALSE(lit("pBtn_PollingTask"));
    m_client->waitUntilGone("pBtn_StopPolling");
}

TEST_P(Pages, HistoryKeepsItsCamerasAcrossARestart) {
    // Counter, the third camera, stays unopened, so the history must not name it.
    for (const char* camera : {"Entrance", "Till"}) {
        m_client->openCamera(camera);
        ASSERT_TRUE(waitUntil([&] { return m_service.control("relay")["listeners"].asInt() > 0; }));
    }
    const std::string history = "lstView_History";
    openPage("pBtn_History", history);
    std::vector<std::string> shown;
    EXPECT_TRUE(waitUntil([&] {
        shown = m_client->rows(history);
        // The rows are printed as one text and searched in, so a camera counts as found also where
        // its name is only part of a row.
        return testing::Value(testing::PrintToString(shown), testing::AllOf(HasSubstr("Entrance"), HasSubstr("Till")));
    })) << testing::PrintToString(shown);
    EXPECT_THAT(testing::PrintToString(shown), Not(HasSubstr("Counter")));
    screenshot("history");

    ASSERT_EQ(m_client->quit(), 0);
    m_client.reset();
    m_client.emplace(Zdesk::Options{.language = GetParam()});
    m_client->signIn();
    openPage("pBtn_History", history);
    EXPECT_EQ(m_client->rows(history), shown);
}

INSTANTIATE_TEST_SUITE_P(Languages, Pages, testing::Values("english", "chinese"),
                         [](const auto& info) { return info.param; });

} // namespace
