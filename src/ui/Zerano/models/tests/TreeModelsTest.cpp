#include "ModelCheck.h"
#include "src/proto/api/SmbApi.pb.h"
#include "src/ui/Zerano/devices/CameraInfo.h"
#include "src/ui/Zerano/models/ModelDevList.h"
#include "src/ui/Zerano/models/ModelFollow.h"
#include "src/ui/Zerano/models/ModelPollingTask.h"
#include "src/ui/Zerano/models/ModelStore.h"

#include <QSignalSpy>
#include <google/protobuf/text_format.h>

using namespace iot::api;
using test::outline;
using test::rowNamed;

namespace {

template <typename Message>
Message message(const char* text) {
    Message parsed;
    EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &parsed));
    return parsed;
}

const char* const kThreeDevices = R"(
    data { id: "7" deviceId: "d1" deviceName: "Door" onlineStatus: "available" longitude: 120.123456789 token: "t1" }
    data { id: "n" deviceId: "d2" deviceName: "Till" onlineStatus: "Available" }
    data { id: "9" deviceId: "d3" deviceName: "Yard" onlineStatus: "available" })";

class StoreTree : public testing::Test {
protected:
    StoreTree() {
        test::watch(model);
        const auto reply = message<GetStoreListResp>(R"(data { storeId: "r" storeName: "Root" devicecount: 3
            deviceOnlineCount: 2 child { storeId: "n" storeName: "North" devicecount: 1 }
            child { storeId: "s" storeName: "South" } })");
        model.UpdateStoreList({}, reply);
        model.UpdateStoreList(root(), reply);
        model.UpdateDeviceListByTree(root(), message<DeviceListByStoreResp>(kThreeDevices));
    }

    QModelIndex root() const { return model.index(0, 0); }
    const _STORE_ITEM_INFO& info(const char* name) const { return StoreTreeNode::of(rowNamed(model, name))->info; }
    std::pair<int, int> counts(const char* name) const { return {info(name).onlineCount, info(name).deviceCount}; }

    ModelStore model;
};

TEST_F(StoreTree, PutsTheDeviceListAheadOfTheBranchesAndDropsItWhenEmpty) {
    EXPECT_EQ(outline(model), "Root[Devicelist[Door, Till, Yard], North, South]");
    EXPECT_EQ(info("Door").device.longitude, "120.123456789");
    EXPECT_TRUE(info("North").hasChildren);
    EXPECT_FALSE(info("South").hasChildren);

    const QPersistentModelIndex south = rowNamed(model, "South");
    const QPersistentModelIndex door = rowNamed(model, "Door");
    model.UpdateDeviceListByTree(root(), {});
    EXPECT_EQ(outline(model), "Root[North, South]");
    EXPECT_EQ(south.row(), 1);
    EXPECT_EQ(StoreTreeNode::of(south)->row, 1);
    EXPECT_FALSE(door.isValid());
}

TEST_F(StoreTree, CountsFollowRemovalsAndEmptyReplies) {
    EXPECT_EQ(counts("Devicelist"), std::pair(2, 3));
    model.RemoveNode(rowNamed(model, "Door"));
    EXPECT_EQ(counts("Devicelist"), std::pair(1, 2));
    EXPECT_EQ(counts("Root"), std::pair(1, 2));
    model.UpdateDeviceListByTree(rowNamed(model, "Devicelist"), {});
    EXPECT_EQ(counts("Devicelist"), std::pair(0, 0));
}

TEST_F(StoreTree, AnOrganisationsOwnCountsFollowALaterListOfItsDevices) {
    // The service's counts already hold the devices of the list that follows them.
    EXPECT_EQ(counts("Root"), std::pair(2, 3));
    const char* const withTwoMore = R"(data { deviceId: "d1" onlineStatus: "available" } data { deviceId: "d2" }
        data { deviceId: "d3" onlineStatus: "available" } data { deviceId: "d4" onlineStatus: "available" }
        data { deviceId: "d5" })";
    model.UpdateDeviceListByTree(root(), message<DeviceListByStoreResp>(withTwoMore));
    EXPECT_EQ(counts("Root"), std::pair(3, 5));
    model.UpdateDeviceListByTree(root(), {});
    EXPECT_EQ(counts("Root"), std::pair(0, 0));

    // Counted afresh by the service, here with a branch's devices among them, and kept as they come.
    model.UpdateStoreList(root(), message<GetStoreListResp>(R"(data { devicecount: 4 deviceOnlineCount: 3 })"));
    model.UpdateDeviceListByTree(root(), message<DeviceListByStoreResp>(kThreeDevices));
    EXPECT_EQ(counts("Root"), std::pair(3, 4));
    model.UpdateDeviceListByTree(rowNamed(model, "Devicelist"), message<DeviceListByStoreResp>(withTwoMore));
    EXPECT_EQ(counts("Root"), std::pair(4, 6));
}

TEST_F(StoreTree, AsksForTheDevicesOfABranchWithoutBranches) {
    QSignalSpy asked(&model, &ModelStore::signalGetDeviceList);
    model.UpdateStoreList(rowNamed(model, "North"), {});
    EXPECT_EQ(asked.size(), 0);
    model.UpdateStoreList(rowNamed(model, "North"), message<GetStoreListResp>("data {}"));
    EXPECT_EQ(asked.size(), 1);
}

TEST_F(StoreTree, FindsMovesAndRenamesById) {
    EXPECT_EQ(model.FindStoreNode("n"), rowNamed(model, "North"));
    EXPECT_FALSE(model.FindStoreNode("d1").isValid());

    model.UpdateCoordinate({.id = "n", .lon = 1.5, .lat = 2.25});
    EXPECT_EQ(info("North").longitude, "1.500000");
    EXPECT_EQ(info("Till").device.latitude, "2.250000");
    EXPECT_EQ(info("Yard").device.latitude, "0");

    model.UpdateDeviceName("d3", "Garden");
    EXPECT_EQ(rowNamed(model, "Garden").data(Qt::ToolTipRole).toString(), "Garden");
}

TEST(DeviceList, NestsChannelsAndKeepsItsTwoFixedRows) {
    ModelDevList model;
    test::watch(model);
    model.InitOrganization("Shop A");
    model.UpdateChildDevices(model.index(1, 0), message<DeviceListByStoreResp>(kThreeDevices));
    model.UpdateChildDevices(rowNamed(model, "Till"), message<DeviceListByStoreResp>(R"(data { deviceName: "Ch" })"));
    EXPECT_EQ(outline(model), "Organization(Shop A), Devicelist[Door, Till[Ch], Yard]");
    EXPECT_EQ(DeviceNode::of(rowNamed(model, "Ch"))->level, 2);
    EXPECT_EQ(zr::GetCameraToken("d1"), "t1");

    model.InitOrganization("Shop B");
    EXPECT_EQ(outline(model), "Organization(Shop B), Devicelist");
}

TEST(FollowTree, GroupsStartAsCardsAndOnlyTheFirstIsRenamedIn) {
    ModelFollow model;
    test::watch(model);
    EXPECT_EQ(model.GetFirstGroupId(), "");
    model.UpdateGroupList(model.index(0, 0), {.groups = {{.groupName = "A", .id = -1}, {.groupName = "B", .id = 5}}});
    for (const char* group : {"A", "B"})
        model.UpdateGroupDevices(rowNamed(model, group),
                                 message<GetGroupDeviceListResp>(R"(data { deviceId: "f" deviceName: "Old" })"));
    model.UpdateDeviceName("f", "New");
    EXPECT_EQ(outline(model), "Special focus[A[New], B[Old]]");
    EXPECT_EQ(model.GetFirstGroupId(), "-1");

    model.ChangeViewMode(rowNamed(model, "A"));
    EXPECT_EQ(FollowNode::of(rowNamed(model, "A"))->info.viewMode, _FOLLOW_ITEM_INFO::kListMode);
    EXPECT_EQ(FollowNode::of(rowNamed(model, "B"))->info.viewMode, _FOLLOW_ITEM_INFO::kCardMode);
}

TEST(PlanTree, CountsTheDevicesThatCameAndEmptiesPlanByPlan) {
    ModelPollingTask model;
    test::watch(model);
    model.UpdatePollSettingList(
        message<GetPollSettingResp>(R"(data { result { name: "A" count: 5 } result { name: "B" count: 5 } })"));
    model.UpdatePollSettingInfo(rowNamed(model, "A"), {});
    model.UpdatePollSettingInfo(rowNamed(model, "B"),
                                message<GetPollSettingInfoResp>(R"(data { deviceList { deviceId: "p" } })"));
    model.UpdateDeviceName("p", "Porch");
    EXPECT_EQ(outline(model), "Loop plan[A, B[Porch]]");
    EXPECT_EQ(PollingNode::of(rowNamed(model, "A"))->info.deviceCount, 0);
    EXPECT_EQ(PollingNode::of(rowNamed(model, "B"))->info.deviceCount, 1);

    model.RemovePollSetting(rowNamed(model, "A"));
    EXPECT_EQ(rowNamed(model, "Porch").parent().row(), 0);
    EXPECT_FALSE(model.IsEmpty());
    model.RemovePollSetting(rowNamed(model, "B"));
    EXPECT_TRUE(model.IsEmpty());
}

} // namespace
