#include "EsdApi.h"

#include "src/common/ZrClientUtil/DeviceTables.h"
#include "src/common/ZrClientUtil/RestPaths.h"
#include "src/common/ZrJournal/Log.h"
#include "src/proto/api/EsdApi.pb.h"

#include <algorithm>

namespace iot {

namespace {

constexpr zr::Logger kLog{"ZrNetworkNew"};
constexpr int kShareIdsPerPage = 50;
constexpr std::string_view kDeviceIdPrefix = "zzcaM_";

/// The service writes a comment's JSON with square brackets for braces.
void readComment(api::DeviceListItem& device) {
    std::string& comment = *device.mutable_comment();
    std::ranges::replace(comment, '[', '{');
    std::ranges::replace(comment, ']', '}');
    JsonToProto(comment, *device.mutable_devcomment());
}

} // namespace

EsdApi::EsdApi(Identity identity, std::string host)
    : BaseApi("iot::EsdApi", std::move(identity), std::move(host), "signature") {}

int EsdApi::GetUtcTime(api::GetUtcTimeResp& response) {
    return logged(__func__, PostEmptyBody(target(path::kGetUtcTime), response));
}

int EsdApi::DeviceListById(api::DeviceListByIdReq& request, api::DeviceListResp& response) {
    const Identity sender = identity();
    if (!request.has_productkey())
        request.set_productkey(sender.clientId);
    return logged(__func__, PostSignedV1(target(path::kDeviceListById), signer(sender), request, response));
}

int EsdApi::DeviceListByShareId(api::DeviceListByShareIdReq& request, api::DeviceListResp& response) {
    const Identity sender = identity();
    if (!request.has_accesskey())
        request.set_accesskey(sender.clientId);

    api::DeviceListByShareIdReq pageRequest = request;
    const auto& ids = request.shareids();
    // At a multiple of the page size, none included, the last page is empty.
    for (int first = 0; first <= ids.size(); first += kShareIdsPerPage) {
        pageRequest.mutable_shareids()->Assign(ids.begin() + first,
                                               ids.begin() + std::min(first + kShareIdsPerPage, ids.size()));
        api::DeviceListResp page;
        const int status = PostSignedV1(target(path::kDeviceListByShareId), signer(sender), pageRequest, page);
        if (status != 0)
            kLog.error("DeviceListByShareId fail page:{},ret:{}", first / kShareIdsPerPage, status);
        response.mutable_data()->MergeFrom(page.data());
    }
    // A lost page is reported by its line alone: the callers take any failure for the whole list's, and would drop
    // the devices of the pages that came.
    return 0;
}

int EsdApi::DeviceListByUserId(api::DeviceListByUserIdReq& request, api::DeviceListByUserIdResp& response) {
    for (const std::string_view setting : kDeviceSettingPaths)
        request.add_settingpaths(std::string(setting));
    for (const std::string_view capability : kDeviceSupportPaths)
        request.add_supportpaths(std::string(capability));
    if (!request.has_oemcode())
        request.set_oemcode(identity().clientId);
    const int status = logged(__func__, PostJsonObject(target(path::kDeviceListByUserId), request, response));
    std::ranges::for_each(*response.mutable_devicelist(), readComment);
    return status;
}

int EsdApi::SetAppInfo(api::SetAppInfoReq& request, api::SetAppInfoResp& response) {
    request.mutable_content()->set_timezone(request.timezone());
    return logged(__func__, PostJsonObject(target(path::kSetAppInfo), request, response));
}

int EsdApi::BindWiredCamera(api::BindWiredCameraReq& request, api::BindWiredCameraResp& response) {
    std::string& id = *request.mutable_deviceid();
    for (size_t found = id.find(kDeviceIdPrefix); found != std::string::npos; found = id.find(kDeviceIdPrefix))
        id.erase(found, kDeviceIdPrefix.size());
    return logged(__func__, PostJsonObject(target(path::kBindWiredCamera), request, response), "BindWiredCameraReq");
}

int EsdApi::GetDeviceSetting(api::DeviceSettingReq& request, api::DeviceSettingResp& response) {
    return logged(__func__, PostJsonObject(target(path::kGetDeviceSetting), request, response));
}

int EsdApi::SaveDeviceSetting(api::SaveDeviceSettingReq& request, api::SaveDeviceSettingResp& response) {
    return logged(__func__, PostJsonObject(target(path::kSaveDeviceSetting), request, response));
}

int EsdApi::RebootDevice(api::RebootDeviceReq& request, api::RebootDeviceResp& response) {
    return logged(__func__, PostJsonObject(target(path::kRebootDevice), request, response));
}

int EsdApi::DeviceUnregist(api::DeviceUnregistReq& request, api::DeviceUnregistResp& response) {
    if (!request.has_useremail())
        request.set_useremail("email");
    if (!request.has_unsubscribe())
        request.set_unsubscribe("0");
    return logged(__func__, PostJsonObject(target(path::kDeviceUnregist), request, response));
}

} // namespace iot
