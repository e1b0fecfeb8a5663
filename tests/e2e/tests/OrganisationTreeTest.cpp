/*
 * Makes the service fail or stall on the lists that fill the client's organisation tree, and
 * checks what the client shows meanwhile and after the trouble ends. The faults sit in the
 * fixture's service and not in the client, so a loop can start a fresh client per round against
 * the same service. A round sets its fault before signing in, looks for the sign, lifts the fault
 * and then takes a device row as proof that the tree has filled.
 */
#include "base/Json.h"
#include "tests/e2e/client/Zdesk.h"

#include <gmock/gmock.h>
#include <string>
#include <vector>

namespace {

using namespace test;

constexpr auto kDeviceListPath = "/v1/store/getDeviceList";

class OrganisationTree : public testing::Test {
protected:
    StandIn m_service{{"--cameras", "2"}};
};

/// One of the two lists that fill the tree, with the way it tells that it is loading or could not be had.
struct TreeList {
    const char* name;
    const char* path;
    // Tried one after another, each with a new client; all of them must lead to the same failure
    // text and reload button.
    std::vector<Json::Value> faults;
    const char* failed;
    const char* reload;
    const char* loading; ///< the sign while it is on its way
    const char* loadingEnglish;
    const char* loadingChinese;
};

const TreeList kTreeLists[] = {
    {"Organisations",
     "/app/v1/store/list",
     {json({{"status", 500}}), json({{"cut", true}})},
     "The organisations could not be loaded.",
     "Reload Store Info",
     "WgtSelectOrganization wgt_Loading",
     "Loading the organisations...",
     "正在加载组织列表..."},
    {"Devices",
     kDeviceListPath,
     {json({{"status", 500}}), json({{"body", "not a list"}}), json({{"cut", true}})},
     "The devices could not be loaded.",
     "Reload Device List",
     "WgtSelectOrganization wgt_DevicesLoading",
     "Loading the devices...",
     "正在加载设备列表..."},
};

class TreeLists : public OrganisationTree, public testing::WithParamInterface<TreeList> {};

TEST_P(TreeLists, AFailedListSaysSoAndLoadsAgain) {
    const TreeList& list = GetParam();
    for (const Json::Value& fault : list.faults) {
        SCOPED_TRACE(zr::toCompactJson(fault));
        // Set before the client exists, so that its first request for the list already meets the
        // fault.
        m_service.fault(list.path, fault);
        Zdesk client;
        client.signIn();
        EXPECT_EQ(client.waitFor("lab_OrgFailed").text, list.failed);
        EXPECT_EQ(client.waitFor("pBtn_OrgReload").text, list.reload);
        client.keepScreenshot(std::string(list.name) + "-failed");
        // Lifted before the click, or the reload would run into the same fault.
        m_service.clearFaults();
        client.click("pBtn_OrgReload");
        client.deviceListRow();
        EXPECT_FALSE(client.shows("lab_OrgFailed"));
        EXPECT_EQ(client.quit(), 0);
    }
}

TEST_P(TreeLists, ASlowListSaysThatItIsLoadingInEitherLanguage) {
    const TreeList& list = GetParam();
    for (const auto& [language, loading] :
         {std::pair{"english", list.loadingEnglish}, std::pair{"chinese", list.loadingChinese}}) {
        SCOPED_TRACE(language);
        m_service.fault(list.path, json({{"stall", true}, {"count", 1}}));
        Zdesk client({.language = language});
        client.signIn();
        // The selector is the sign followed by its label: for the devices it becomes
        // "WgtSelectOrganization wgt_DevicesLoading lab_Loading".
        EXPECT_EQ(client.waitUntilReachable(std::string(list.loading) + " lab_Loading").text, loading);
        client.keepScreenshot(std::string(list.name) + "-loading-" + language);
        EXPECT_THAT(client.blemishes(), testing::IsEmpty());
        m_service.clearFaults();
        client.deviceListRow();
        client.waitUntilGone(list.loading);
        EXPECT_EQ(client.quit(), 0);
    }
}

// The generator turns an entry's name into the end of the test's name, as in
// "Lists/TreeLists.AFailedListSaysSoAndLoadsAgain/Devices", so names must be unique and hold no
// spaces.
INSTANTIATE_TEST_SUITE_P(Lists, TreeLists, testing::ValuesIn(kTreeLists),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OrganisationTree, TheDevicesLoadingSignEndsWithTheTreeThatAskedForThem) {
    m_service.fault(kDeviceListPath, json({{"stall", true}}));
    Zdesk client;
    client.signIn();
    client.waitUntilReachable("WgtSelectOrganization wgt_DevicesLoading");
    // Signing out empties the tree, and the list that was still coming is never told.
    client.click("pBtn_Ex");
    EXPECT_EQ(client.answerMessageBox(), "Are you sure to log out?");
    client.waitForElement("#submit");
    // The stall lasts until `#submit` is there, so the first session's list cannot arrive before
    // its tree is emptied.
    m_service.clearFaults();
    client.signIn();
    client.deviceListRow();
    // The row alone would not prove this: a sign left over from the first session could stand
    // beside a filled tree.
    client.waitUntilGone("WgtSelectOrganization wgt_DevicesLoading");
    EXPECT_EQ(client.quit(), 0);
}

} // namespace
