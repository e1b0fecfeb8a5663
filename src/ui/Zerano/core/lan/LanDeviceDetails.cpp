#include "LanDeviceDetails.h"

#include "src/ui/Zerano/core/support/JsonFields.h"

#include <algorithm>

std::optional<LAN_DEVICE_INFO> LAN_DEVICE_INFO::parse(std::string_view json) {
    LAN_DEVICE_INFO device;
    JsonFields reply(json);
    reply.required("code", device.code).required("response", device.response).required("time", device.time);
    reply.required("iv2", device.iv2).required("key2", device.key2).required("sessionid", device.sessionid);
    reply.required("surport", device.surport);
    JsonFields(reply, "setting")
        .optional("HD", device.HD)
        .optional("LIGHT", device.LIGHT)
        .optional("ROTATE", device.ROTATE);
    JsonFields(reply, "DeviceInfo")
        .required("encrypt", device.encrypt)
        .required("mac", device.mac)
        .required("port", device.port)
        .required("sn", device.sn)
        .required("module", device.module);
    return reply.isSound() && !device.mac.empty() ? std::optional(device) : std::nullopt;
}

bool LAN_DEVICE_INFO::supports(std::string_view capability) const {
    return std::ranges::find(surport, capability) != surport.end();
}
