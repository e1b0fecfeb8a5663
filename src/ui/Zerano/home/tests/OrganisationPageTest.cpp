#include "src/ui/Zerano/core/tests/client/ClientTest.h"
#include "src/ui/Zerano/home/organization/WgtSelectOrganization.h"

#include <QLabel>
#include <QPushButton>

#include <gmock/gmock.h>

namespace {

using namespace test;

/// The failure notices that the page shows, by their texts, top first.
std::vector<std::string> notices(const QWidget& page) {
    std::vector<std::pair<int, std::string>> shown;
    for (const QWidget* notice : page.findChildren<QWidget*>("wgt_OrgFailed")) {
        if (notice->isVisible())
            shown.emplace_back(notice->y(), notice->findChild<QLabel*>("lab_OrgFailed")->text().toStdString());
    }
    std::ranges::sort(shown);
    std::vector<std::string> texts;
    for (const auto& [top, text] : shown)
        texts.push_back(text);
    return texts;
}

void reload(const QWidget& page, const std::string& text) {
    for (const QWidget* notice : page.findChildren<QWidget*>("wgt_OrgFailed")) {
        if (notice->isVisible() && notice->findChild<QLabel*>("lab_OrgFailed")->text().toStdString() == text)
            return notice->findChild<QPushButton*>("pBtn_OrgReload")->click();
    }
    ADD_FAILURE() << "no notice says " << text;
}

TEST(OrganisationPage, EachFailedListKeepsItsNoticeUntilItLoadsWhateverOtherListsDo) {
    constexpr auto kDevicesFailed = "The devices could not be loaded.";
    constexpr auto kStoresFailed = "The organisations could not be loaded.";
    Client client;
    const QAbstractItemModel& stores = client.model(&ZrDataCore::BindStoreView);
    WgtSelectOrganization page(nullptr);
    page.resize(281, 600);
    page.show();
    client.standIn.fault("/v1/store/getDeviceList", json({{"status", 500}}));
    client.signIn();
    ASSERT_SOON(notices(page), testing::ElementsAre(kDevicesFailed));
    client.standIn.clearFaults();
    ASSERT_SOON(rowNamed(stores, "North").isValid(), true);

    client.standIn.fault("/app/v1/store/list", json({{"status", 500}, {"count", 1}}));
    client.hub.RequestStoreList(rowNamed(stores, "North"));
    EXPECT_SOON(notices(page), testing::ElementsAre(kDevicesFailed, kStoresFailed));

    // Other organisations open, and one's devices load.
    const Heard<QModelIndex, ZrStatus> devicesLoaded(&client.hub, &ZrDataCore::signalStoreDevicesFinish);
    client.hub.RequestStoreList(rowNamed(stores, "South"));
    ASSERT_SOON(rowNamed(stores, "Quayside").isValid(), true);
    client.hub.RequestStoreList(rowNamed(stores, "Quayside"));
    ASSERT_SOON(outline(stores), testing::HasSubstr("Quayside[Devicelist[Quayside deck]]"));
    ASSERT_SOON(devicesLoaded.count(), testing::Ge(1U));
    for (const auto& [node, status] : devicesLoaded.all)
        EXPECT_EQ(status, zr::kStatusOk);
    EXPECT_THAT(notices(page), testing::ElementsAre(kDevicesFailed, kStoresFailed));

    reload(page, kStoresFailed);
    ASSERT_SOON(rowNamed(stores, "Mill Lane").isValid(), true);
    EXPECT_SOON(notices(page), testing::ElementsAre(kDevicesFailed));
    reload(page, kDevicesFailed);
    EXPECT_SOON(outline(stores), testing::HasSubstr("Harbour Coffee[Devicelist[Entrance, Counter, Till]"));
    EXPECT_THAT(notices(page), testing::IsEmpty());
}

TEST(OrganisationPage, AFailedListsNoticeGoesWithItsNode) {
    Client client;
    const QAbstractItemModel& stores = client.model(&ZrDataCore::BindStoreView);
    WgtSelectOrganization page(nullptr);
    page.resize(281, 600);
    page.show();
    client.signIn();
    ASSERT_SOON(rowNamed(stores, "North").isValid(), true);
    client.standIn.fault("/app/v1/store/list", json({{"status", 500}, {"count", 1}}));
    client.hub.RequestStoreList(rowNamed(stores, "North"));
    ASSERT_SOON(notices(page), testing::ElementsAre("The organisations could not be loaded."));

    // Its parent loads afresh: the organisation that failed is gone, and one of the same name is there to open.
    const QPersistentModelIndex failed(rowNamed(stores, "North"));
    client.hub.RequestStoreList(failed.parent());
    ASSERT_SOON(failed.isValid(), false);
    ASSERT_SOON(rowNamed(stores, "North").isValid(), true);
    EXPECT_THAT(notices(page), testing::IsEmpty());
}

} // namespace
