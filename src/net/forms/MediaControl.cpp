#include "MediaControl.h"

#include "FormCall.h"
#include "src/net/UserSession.h"

namespace zr {

namespace {
constexpr FormCall kMediaControl{"IpcMediaControl", HOST_TYPE_GBAPI, "gb/v1/ipc/media/control", "status"};
}

FormFields IPC_MEDIA_CONTROL_FORM::fields() const {
    FormFields written{{"client_id", client_id}, {"client_mac", client_mac}, {"device_id", device_id}};
    for (const auto& optional : FormFields{{"range", range}, {"type", type}, {"scale", scale}}) {
        if (!optional.second.empty())
            written.push_back(optional);
    }
    return written;
}

bool IPC_MEDIA_CONTROL_REPLY::read(const Json::Value& json) {
    return readTexts(json, {{"code", code}, {"msg", msg}});
}

ZrStatus IpcMediaControl(IPC_MEDIA_CONTROL_FORM& form, IPC_MEDIA_CONTROL_REPLY& reply) {
    std::string secret;
    if (form.client_id.empty()) {
        const SessionCredentials user = GetDecryptedCredentials();
        form.client_id = user.productKey;
        secret = user.productSecret;
    } else {
        secret = GetSecretByProductKey(form.client_id);
    }
    return kMediaControl.send(form.fields(), secret, readInto(reply));
}

} // namespace zr
