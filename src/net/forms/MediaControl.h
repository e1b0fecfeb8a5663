#pragma once

#include "PostForm.h"

namespace zr {

struct IPC_MEDIA_CONTROL_FORM {
    std::string client_id; ///< the product key to act for; empty: the signed-in account
    std::string client_mac;
    std::string device_id;
    std::string type; ///< "pause" or "resume"
    std::string range;
    std::string scale;

    FormFields fields() const;
};

struct IPC_MEDIA_CONTROL_REPLY {
    std::string code;
    std::string msg;

    bool read(const Json::Value& json);
};

/// Asks the service to pause or resume a camera's media. Blocks for up to three attempts.
/// @return a result of SendPostMD5V1
ZrStatus IpcMediaControl(IPC_MEDIA_CONTROL_FORM& form, IPC_MEDIA_CONTROL_REPLY& reply);

} // namespace zr
