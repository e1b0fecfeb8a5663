#pragma once

#include "PostForm.h"

#include <cstdint>

/// The follow-group calls of the form route. Each completes its form from the user session, blocks for up to three
/// attempts and returns a result of SendPostMD5V1.
namespace zr {

struct SG_DEVICE_LIST_FORM {
    std::string client_id; ///< empty: the signed-in account; else the product key
                           ///< of a sharing account
    std::string groupId;
    std::string token;
    std::string uid;

    FormFields fields() const;
};

struct SG_ADD_DEVICE_FORM {
    std::string client_id;
    std::string deviceId;
    std::string groupId;
    std::string storeId;
    std::string token;
    std::string uid;

    FormFields fields() const;
};

struct SG_DEL_DEVICE_FORM {
    std::string client_id;
    std::string deviceId;
    std::string groupId;
    std::string token;
    std::string uid;

    FormFields fields() const;
};

struct SG_DEVICE_STAR_FORM {
    std::string client_id;
    std::string cameraId;
    std::string token;
    std::string uid;

    FormFields fields() const;
};

/// Only the share id, product key, device id, name and token are read from a reply.
struct SG_GROUP_DEVICE_ITEM {
    int32_t deviceType = 0;
    std::string groupId;
    std::string shareId;
    std::string virtualUserPK;
    std::string deviceId;
    std::string deviceName;
    std::string userId;
    std::string token;
    int64_t id = 0;
    int64_t createTime = 0;
    int64_t modifyTime = 0;

    bool read(const Json::Value& json);
};

struct SG_DEVICE_LIST_REPLY {
    std::string code;
    std::string msg;
    std::vector<SG_GROUP_DEVICE_ITEM> data;

    bool read(const Json::Value& json);
};

struct SG_RESULT_REPLY {
    std::string code;
    std::string msg;

    bool read(const Json::Value& json);
};

struct SG_DEVICE_STAR_REPLY {
    std::string code;
    std::string data; ///< "1" when the camera is followed
    std::string msg;

    bool read(const Json::Value& json);
};

ZrStatus SgDeviceList(SG_DEVICE_LIST_FORM& form, SG_DEVICE_LIST_REPLY& reply);
/// A device that is in the group already counts as added.
ZrStatus SgAddDevice(SG_ADD_DEVICE_FORM& form, SG_RESULT_REPLY& reply);
ZrStatus SgDelDevice(SG_DEL_DEVICE_FORM& form, SG_RESULT_REPLY& reply);
ZrStatus SgGetDeviceStar(SG_DEVICE_STAR_FORM& form, SG_DEVICE_STAR_REPLY& reply);

} // namespace zr
