#include "Services.h"
#include "base/Json.h"
#include "src/proto/api/CasApi.pb.h"
#include "src/proto/api/EsdApi.pb.h"
#include "standin/frame/Ciphers.h"

#include <algorithm>

namespace standin::rest {

using namespace iot::api;

namespace {

constexpr int kFeaturePanTilt = 1 << 4;
constexpr int kFeatureNoTalk = 1 << 9;
constexpr int kMaxShareIds = 50;

/// A repeated field of a form.
Json::Value arrayField(const Call& call, const std::string& name) {
    Json::Value array = zr::parseJson(call.form.has(name) ? call.form[name] : "[]");
    require(array.isArray(), kBadArgument, name + " is not an array");
    return array;
}

bool contains(const Json::Value& array, const std::string& text) {
    return std::find(array.begin(), array.end(), Json::Value(text)) != array.end();
}

void signedByApplication(Call& call) {
    requireSignedV1(call, call.records.application);
}

void addListItem(const Device& device, DeviceListResp& response) {
    DeviceInfoItem& item = *response.add_data();
    item.set_deviceid(device.id);
    item.set_devicename(device.name);
    item.set_productkey(device.productKey);
    item.set_devicestatus(device.setting("status"));
    item.set_onlinestatus(availability(device));
}

void listById(Call& call, DeviceListResp& response) {
    for (const Json::Value& id : arrayField(call, "deviceIds"))
        addListItem(call.device(id.asString(), call.form["token"]), response);
}

/// The shares asked for, and the own devices of the token's store.
void listByShareId(Call& call, DeviceListResp& response) {
    const Json::Value shareIds = arrayField(call, "shareIds");
    require(shareIds.size() <= kMaxShareIds, kBadArgument, "too many share ids");
    const std::string& token = call.form["token"];
    const auto& devices = call.records.devices;
    require(call.records.storeOfToken(token) ||
                std::ranges::any_of(devices, [&](const Device& device) { return device.accepts(token); }),
            kBadToken, "unknown token");
    for (const Device& device : devices) {
        if (device.shareId.empty() ? device.token == token : contains(shareIds, device.shareId))
            addListItem(device, response);
    }
}

/// Fills only the fields whose profile paths were asked for.
void answerPaths(const Json::Value& paths, const std::map<std::string, std::string>& values,
                 google::protobuf::Message& answer) {
    for (const auto& [name, value] : values) {
        const auto* field = answer.GetDescriptor()->FindFieldByName(name);
        if (field && contains(paths, "profile/general/" + name))
            answer.GetReflection()->SetString(&answer, field, value);
    }
}

void deviceRecord(Call& call, DeviceListByUserIdResp& response) {
    if (!call.records.device(call.text("deviceid")))
        return;
    const Device& device = call.device(call.text("deviceid"), call.text("token"));
    DeviceListItem& item = *response.add_devicelist();
    describeDevice(device, item);
    item.set_onlinestatus(availability(device));
    item.set_region(call.endpoints.url);
    item.set_comment(R"(["FEATURE":)" + std::to_string(item.devcomment().feature()) + R"(,"HW":"ZC-200"])");
    item.clear_devcomment();

    const auto flag = [](bool supported) { return supported ? "1" : "0"; };
    answerPaths(call.json["settingPaths"], device.settings, *item.mutable_settingvalues());
    answerPaths(call.json["supportPaths"],
                {{"sdCard", flag(device.hasSdCard)},
                 {"fullDuplexTalk", flag(device.hasTalk)},
                 {"newp2p", flag(device.hasP2p)},
                 {"webSocket", "1"},
                 {"timeOSD", "1"},
                 {"wifiNetWork", "1"},
                 {"motionDetection", "1"},
                 {"soundDetection", "1"}},
                *item.mutable_supportvalues());
}

void utcTime(Call&, GetUtcTimeResp& response) {
    response.set_utc(std::to_string(nowMs()));
}

void appInfo(Call& call, SetAppInfoResp& response) {
    require(call.json["timeZone"] == call.json["content"]["timeZone"], kBadArgument, "the time zones differ");
    const std::string checkId = randomHex(8);
    call.records.bindingTimeZones[checkId] = call.text("timeZone");
    response.mutable_data()->set_checkid(checkId);
}

void bindCamera(Call& call, BindWiredCameraResp&) {
    auto& bindings = call.records.bindingTimeZones;
    const auto binding =
        std::ranges::find_if(bindings, [&](const auto& entry) { return call.text("locale").ends_with(entry.first); });
    require(binding != bindings.end(), kBadArgument, "the locale does not end in a check id");
    const auto store = std::ranges::find_if(call.records.stores, [&](const Store& candidate) {
        return candidate.user.shortToken == call.text("token") && candidate.user.username == call.text("username");
    });
    require(store != call.records.stores.end(), kBadToken, "no store has this user and short token");
    const std::string address = call.text("deviceid");
    const std::string id = std::string(kDeviceIdPrefix) + address;
    require(!address.empty() && !address.starts_with(kDeviceIdPrefix) && !call.records.device(id), kBadArgument,
            "not the address of an unbound camera");

    Device& camera = call.records.addCamera(id, "Camera " + address, *store);
    camera.settings["timeZone"] = escapeXml(binding->second);
    bindings.erase(binding);
    call.changed(Change::Kind::Added, camera);
}

void reboot(Call& call, RebootDeviceResp&) {
    call.changed(Change::Kind::Rebooted, call.device(call.text("deviceid"), call.text("token")));
}

void unregister(Call& call, DeviceUnregistResp&) {
    const Device device = call.device(call.text("deviceid"), call.text("token"));
    call.records.removeDevice(device.id);
    call.changed(Change::Kind::Removed, device);
}

/// Pairs that name no share, or the wrong token, get no answer.
void exchangeShares(Call& call, ShareId2TokenResp& response) {
    for (const Json::Value& share : arrayField(call, "shared_user_infos")) {
        for (const Device& device : call.records.devices) {
            if (device.shareId.empty() || share["shareId"] != device.shareId ||
                !device.accepts(share["accessToken"].asString()))
                continue;
            ShareRespItem& item = *response.add_data();
            item.set_shareid(device.shareId);
            item.set_token(device.shareToken);
        }
    }
}

/// This form is signed in the order in which it is sent. Its reply is a code and a message like any other.
void controlMedia(Call& call, ShareId2TokenResp&) {
    require(call.form["sig"] == signatureV2(call.product(call.form["client_id"]).secret, call.form.without("sig")),
            kBadSignature, "wrong signature");
    call.changed(Change::Kind::MediaControl, call.device(call.form["device_id"]), call.form["type"]);
}

} // namespace

const char* availability(const Device& device) {
    return device.online ? "available" : "unavailable";
}

void describeDevice(const Device& device, DeviceListItem& item) {
    item.set_devicename(device.name);
    item.set_did(std::to_string(device.number));
    item.set_devicestatus(device.setting("status"));
    item.set_timezone(device.setting("timeZone"));
    item.set_productkey(device.productKey);
    item.set_modelid("ZC-200");
    item.set_devicetype(device.isGb() ? "GB28181" : "IPC");
    item.set_serialnumber("SN" + device.id.substr(device.id.find('_') + 1));
    item.set_hasservice(device.cloudDays > 0 ? "1" : "0");
    item.set_idvrdays(std::to_string(device.cloudDays));
    item.set_servicestatus("1");
    item.set_servicestatusnew("1");
    item.mutable_devcomment()->set_feature((device.hasPanTilt ? kFeaturePanTilt : 0) |
                                           (device.hasTalk ? 0 : kFeatureNoTalk));
}

void addDeviceService(Operations& operations) {
    operations.add("/orbet/service/support/getUtcTime", unchecked, utcTime);
    operations.add("/orbet/service/device/deviceListGB", signedByApplication, listById);
    operations.add("/orbet/sigV2/device/smb/deviceListGB", signedByApplication, listByShareId);
    operations.add("/orbet/service/device/deviceListApp", encipheredJson, deviceRecord);
    operations.add("/orbet/service/device/setAppInfo", encipheredJson, appInfo);
    operations.add("/orbet/oem/qivora/bindWiredCameraInfo", encipheredJson, bindCamera);
    operations.add("/orbet/service/profile/rebootDevice", encipheredJson, reboot);
    operations.add("/orbet/service/device/deviceUnregist", encipheredJson, unregister);
    operations.add("/oauth/batch/shareIdToToken", signedV2("sig"), exchangeShares);
    operations.add("/gb/v1/ipc/media/control", unchecked, controlMedia);
}

} // namespace standin::rest
