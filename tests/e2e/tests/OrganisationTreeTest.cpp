#include "tests/e2e/client/Zdesk.h"

#include <gmock/gmock.h>

namespace {

using namespace test;

constexpr auto kDeviceListPath = "/v1/store/getDeviceList";

class OrganisationTree : public testing::Test {
protected:
    StandIn m_service{{"--cameras", "2"}};
};

TEST_F(OrganisationTree, AFailedDeviceListSaysSoAndLoadsAgain) {
    for (const Json::Value& fault : {json({{"status", 500}}), json({{"body", "not a list"}}), json({{"cut", true}})}) {
        SCOPED_TRACE(fault.toStyledString());
        m_service.fault(kDeviceListPath, fault);
        Zdesk client;
        client.signIn();
        EXPECT_EQ(client.waitFor("lab_OrgFailed").text, "The devices could not be loaded.");
        EXPECT_EQ(client.waitFor("pBtn_OrgReload").text, "Reload Device List");
        client.keepScreenshot("devices-failed");
        m_service.clearFaults();
        client.click("pBtn_OrgReload");
        client.deviceListRow();
        EXPECT_FALSE(client.shows("lab_OrgFailed"));
        EXPECT_EQ(client.quit(), 0);
    }
}

TEST_F(OrganisationTree, ASlowDeviceListSaysThatItIsLoadingInEitherLanguage) {
    for (const auto& [language, loading] :
         {std::pair{"english", "Loading the devices..."}, {"chinese", "正在加载设备列表..."}}) {
        SCOPED_TRACE(language);
        m_service.fault(kDeviceListPath, json({{"stall", true}, {"count", 1}}));
        Zdesk client({.language = language});
        client.signIn();
        EXPECT_EQ(client.waitUntilReachable("WgtSelectOrganization wgt_DevicesLoading lab_Loading").text, loading);
        client.keepScreenshot(std::string("devices-loading-") + language);
        m_service.clearFaults();
        client.deviceListRow();
        client.waitUntilGone("WgtSelectOrganization wgt_DevicesLoading");
        EXPECT_EQ(client.quit(), 0);
    }
}

TEST_F(OrganisationTree, TheDevicesLoadingSignEndsWithTheTreeThatAskedForThem) {
    m_service.fault(kDeviceListPath, json({{"stall", true}}));
    Zdesk client;
    client.signIn();
    client.waitUntilReachable("WgtSelectOrganization wgt_DevicesLoading");
    // Signing out empties the tree, and the list that was still coming is never told.
    client.click("pBtn_Ex");
    EXPECT_EQ(client.answerMessageBox(), "Are you sure to log out?");
    client.waitForElement("#submit");
    m_service.clearFaults();
    client.signIn();
    client.deviceListRow();
    client.waitUntilGone("WgtSelectOrganization wgt_DevicesLoading");
    EXPECT_EQ(client.quit(), 0);
}

} // namespace
