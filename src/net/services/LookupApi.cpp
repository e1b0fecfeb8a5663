#include "LookupApi.h"

#include "src/common/ZrClientUtil/RestPaths.h"
#include "src/proto/api/LookupApi.pb.h"

namespace iot {

namespace {
constexpr std::string_view kRelayListLabel = "LookupGetRelayIpList";
}

LookupApi::LookupApi(Identity identity, std::string host)
    : BaseApi("iot::LookupApi", std::move(identity), std::move(host), "signature") {}

int LookupApi::GetRelayIplist(api::RelayIplistReq& request, std::string& replyText) {
    return logged(__func__, PostJsonObjectRaw(target(path::kGetRelayIplist), request, replyText), kRelayListLabel);
}

int LookupApi::GetRelayIplist(api::RelayIplistReq& request, api::RelayIplistResp& response) {
    return logged(__func__, PostJsonObject(target(path::kGetRelayIplist), request, response), kRelayListLabel);
}

int LookupApi::AssignRelayIp(api::AssignRelayIpReq& request, std::string& replyText) {
    return logged(__func__, PostSignedV1Raw(target(path::kAssignRelayIp), complete(request), request, replyText));
}

int LookupApi::AssignRelayIp(api::AssignRelayIpReq& request, api::AssignRelayIpResp& response) {
    return logged(__func__, PostSignedV1(target(path::kAssignRelayIp), complete(request), request, response));
}

Signer LookupApi::complete(api::AssignRelayIpReq& request) const {
    const Identity sender = identity();
    if (!request.has_accesskey())
        request.set_accesskey(sender.clientId);
    return signer(sender);
}

} // namespace iot
