#include "RelayLookup.h"

#include "flowrelay/include/FlowRelayTypes.h"
#include "src/net/CRestApi.h"
#include "src/proto/api/LookupApi.pb.h"
#include "src/ui/Zerano/player/messages/Json.h"

namespace {

std::string assignOwnRelay(const FlowRelayInternalNotice& notice) {
    iot::api::AssignRelayIpReq request;
    request.set_jsonobject(
        zr::json::write({{"token", notice.token}, {"deviceid", notice.deviceId}, {"channelName", notice.channelName}}));
    std::string reply;
    CRestApi::GetInstance().AssignRelayIp(request, reply);
    return reply;
}

std::string listSharedRelays(const FlowRelayInternalNotice& notice) {
    iot::api::RelayIplistReq request;
    request.set_channelname(notice.channelName);
    request.set_deviceid(notice.deviceId);
    request.set_token(notice.token);
    request.set_shareid(notice.shareId);
    std::string reply;
    CRestApi::GetInstance().GetRelayIplist(request, reply);
    return reply;
}

} // namespace

FlowRelayInternalNotice FlowRelayInternalNotice::fromJson(std::string_view text) {
    try {
        const auto notice = zr::json::Reader::parse(text);
        return {.channelName = notice.text("channelname"),
                .channelNo = notice.int32("channelno"),
                .deviceId = notice.text("deviceid"),
                .shareId = notice.text("shareid"),
                .streamName = notice.text("streamname"),
                .timeout = notice.int32("timeout"),
                .token = notice.text("token")};
    } catch (const zr::json::Error&) {
        return {};
    }
}

std::string answerRelayLookup(int kind, const FlowRelayInternalNotice& notice) {
    std::string reply;
    if (kind == TRB::kLookupOwnDevice)
        reply = assignOwnRelay(notice);
    if (kind == TRB::kLookupSharedDevice)
        reply = listSharedRelays(notice);
    return zr::json::write({{"sdkCode", 0}, {"sdkData", reply}});
}
