// The lists that staff keep for themselves: followed cameras and polling plans.

#include "Services.h"
#include "src/proto/api/SmbApi.pb.h"

#include <algorithm>

namespace standin::rest {

using namespace iot::api;

namespace {

bool isFollowed(const Call& call, const std::string& deviceId) {
    return std::ranges::count(call.records.followed, deviceId) > 0;
}

void followedDevices(Call& call, GetGroupDeviceListResp& response) {
    for (const std::string& id : call.records.followed) {
        const Device& device = call.device(id);
        GroupDeviceItem& item = *response.add_data();
        item.set_id(device.number);
        item.set_groupid(call.form["groupId"]);
        item.set_userid(call.form["uid"]);
        item.set_deviceid(device.id);
        item.set_devicename(device.name);
        item.set_shareid(device.shareId);
        item.set_token(device.token);
        item.set_virtualuserpk(call.records.ownCameras.key);
    }
}

void follow(Call& call, GroupDeviceOprResp&) {
    const Device& device = call.device(call.form["deviceId"]);
    require(!isFollowed(call, device.id), kAlreadyFollowed, "followed already");
    call.records.followed.push_back(device.id);
}

void unfollow(Call& call, GroupDeviceOprResp&) {
    require(std::erase(call.records.followed, call.form["deviceId"]) > 0, kNotFound, "not followed");
}

void followState(Call& call, GetDeviceStarResp& response) {
    response.set_data(isFollowed(call, call.form["cameraId"]) ? "1" : "0");
}

std::vector<PollingPlan>::iterator askedPlan(const Call& call) {
    const auto plan = std::ranges::find(call.records.plans, call.form["id"], &PollingPlan::id);
    require(plan != call.records.plans.end(), kNotFound, "no such plan");
    return plan;
}

void planList(Call& call, GetPollSettingResp& response) {
    const int64_t page = call.form.number("currentPage");
    const int64_t pageSize = call.form.number("pageSize");
    require(page > 0 && pageSize > 0, kBadArgument, "no page");
    const auto& plans = call.records.plans;
    response.mutable_data()->set_total(static_cast<int>(plans.size()));
    for (int64_t index = 0; index < std::ssize(plans); ++index) {
        if (index / pageSize != page - 1)
            continue;
        PollSettingItem& item = *response.mutable_data()->add_result();
        item.set_id(plans[index].id);
        item.set_name(plans[index].name);
        item.set_intervaltime(plans[index].intervalSeconds);
        item.set_count(static_cast<int>(plans[index].deviceIds.size()));
    }
}

void planDetails(Call& call, GetPollSettingInfoResp& response) {
    const PollingPlan& plan = *askedPlan(call);
    PollSettingInfoData& data = *response.mutable_data();
    data.set_id(plan.id);
    data.set_name(plan.name);
    data.set_intervaltime(plan.intervalSeconds);
    for (const std::string& id : plan.deviceIds) {
        const Device& device = call.device(id);
        PollSettingInfoDeviceItem& item = *data.add_devicelist();
        item.set_id(device.number);
        item.set_storeid(device.storeId);
        item.set_deviceid(device.id);
        item.set_devicename(device.name);
        item.set_virtualusertoken(device.token);
        item.set_shareid(device.shareId);
    }
}

void deletePlan(Call& call, DelPollSettingResp&) {
    call.records.plans.erase(askedPlan(call));
}

} // namespace

void addFollowService(Operations& operations) {
    operations.add("/v1/sg/device/list", signedIn, followedDevices);
    operations.add("/v1/sg/add/device", signedIn, follow);
    operations.add("/v1/sg/del/device", signedIn, unfollow);
    operations.add("/v1/star/getCameraStar", signedIn, followState);
    operations.add("/v1/poll/getPollSetting", signedIn, planList);
    operations.add("/v1/poll/getPollSettingInfo", signedIn, planDetails);
    operations.add("/v1/poll/delPollSetting", signedIn, deletePlan);
}

} // namespace standin::rest
