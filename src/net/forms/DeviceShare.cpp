#include "DeviceShare.h"

#include "FormCall.h"
#include "src/common/ZrClientUtil/RestPaths.h"
#include "src/net/UserSession.h"

#include <json/value.h>

namespace zr {

namespace {

constexpr int32_t kServiceCodeAlreadyInGroup = 45762;

constexpr FormCall kDeviceList{"SgDeviceList", HOST_TYPE_KQSMB, iot::path::kGetGroupDeviceList};
constexpr FormCall kAddDevice{"SgAddDevice", HOST_TYPE_KQSMB, iot::path::kAddDeviceToGroup};
constexpr FormCall kDelDevice{"SgDelDevice", HOST_TYPE_KQSMB, iot::path::kDelDeviceFromGroup};
constexpr FormCall kDeviceStar{"SgGetDeviceStar", HOST_TYPE_KQSMB, iot::path::kGetCameraStar};

ZrStatus sendAsUser(const FormCall& call, auto& form, auto& reply) {
    const SessionCredentials user = GetDecryptedCredentials();
    form.client_id = user.productKey;
    form.token = user.userToken;
    form.uid = user.userId;
    return call.send(form.fields(), user.productSecret, readInto(reply));
}

} // namespace

FormFields SG_DEVICE_LIST_FORM::fields() const {
    return {{"client_id", client_id}, {"groupId", groupId}, {"token", token}, {"uid", uid}};
}

FormFields SG_ADD_DEVICE_FORM::fields() const {
    return {{"client_id", client_id}, {"deviceId", deviceId}, {"groupId", groupId},
            {"storeId", storeId},     {"token", token},       {"uid", uid}};
}

FormFields SG_DEL_DEVICE_FORM::fields() const {
    return {{"client_id", client_id}, {"deviceId", deviceId}, {"groupId", groupId}, {"token", token}, {"uid", uid}};
}

FormFields SG_DEVICE_STAR_FORM::fields() const {
    return {{"cameraId", cameraId}, {"client_id", client_id}, {"token", token}, {"uid", uid}};
}

bool SG_GROUP_DEVICE_ITEM::read(const Json::Value& json) {
    return readTexts(json, {{"shareId", shareId},
                            {"virtualUserPK", virtualUserPK},
                            {"deviceId", deviceId},
                            {"deviceName", deviceName},
                            {"token", token}});
}

bool SG_DEVICE_LIST_REPLY::read(const Json::Value& json) {
    if (!readTexts(json, {{"code", code}, {"msg", msg}}))
        return false;
    const Json::Value& items = json["data"];
    if (!items.isArray())
        return items.isNull();
    data.resize(items.size());
    for (Json::ArrayIndex index = 0; index < items.size(); ++index) {
        if (!data[index].read(items[index]))
            return false;
    }
    return true;
}

bool SG_RESULT_REPLY::read(const Json::Value& json) {
    return readTexts(json, {{"code", code}, {"msg", msg}});
}

bool SG_DEVICE_STAR_REPLY::read(const Json::Value& json) {
    return readTexts(json, {{"code", code}, {"data", data}, {"msg", msg}});
}

ZrStatus SgDeviceList(SG_DEVICE_LIST_FORM& form, SG_DEVICE_LIST_REPLY& reply) {
    if (form.client_id.empty())
        return sendAsUser(kDeviceList, form, reply);
    form.token = GetShareToken(form.client_id);
    form.uid = GetUserId();
    return kDeviceList.send(form.fields(), GetSecretByProductKey(form.client_id), readInto(reply));
}

ZrStatus SgAddDevice(SG_ADD_DEVICE_FORM& form, SG_RESULT_REPLY& reply) {
    const ZrStatus status = sendAsUser(kAddDevice, form, reply);
    return status == webApiStatus(kServiceCodeAlreadyInGroup) ? 0 : status;
}

ZrStatus SgDelDevice(SG_DEL_DEVICE_FORM& form, SG_RESULT_REPLY& reply) {
    return sendAsUser(kDelDevice, form, reply);
}

ZrStatus SgGetDeviceStar(SG_DEVICE_STAR_FORM& form, SG_DEVICE_STAR_REPLY& reply) {
    return sendAsUser(kDeviceStar, form, reply);
}

} // namespace zr
