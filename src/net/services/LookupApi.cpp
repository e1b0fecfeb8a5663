#include "LookupApi.h"

#include "base/Json.h"
#include "src/common/ZrClientUtil/RestPaths.h"
#include "src/net/RestStatus.h"
#include "src/proto/api/LookupApi.pb.h"

#include <json/value.h>

namespace iot {

namespace {

constexpr std::string_view kRelayListLabel = "LookupGetRelayIpList";

/// A lookup reply gives the service's code as "failflag", where the others have "code". It goes to CheckWebApiReturn
/// as they do, so that a sign-in that the service has ended is noticed while the tiles do nothing but look up relays.
/// @return `status`
int reportingFailFlag(int status, int failFlag) {
    if (status == 0 && failFlag != 0)
        ReportServiceCode(webApiStatus(failFlag));
    return status;
}

int failFlagOf(const std::string& replyText) {
    const Json::Value reply = zr::parseJsonObject(replyText);
    return zr::JsonMembers(reply).number<int>("failflag");
}

} // namespace

LookupApi::LookupApi(Identity identity, std::string host)
    : BaseApi("iot::LookupApi", std::move(identity), std::move(host), "signature") {}

int LookupApi::GetRelayIplist(api::RelayIplistReq& request, std::string& replyText) {
    const int status = PostJsonObjectRaw(target(path::kGetRelayIplist), request, replyText);
    return reportingFailFlag(logged(__func__, status, kRelayListLabel), failFlagOf(replyText));
}

int LookupApi::GetRelayIplist(api::RelayIplistReq& request, api::RelayIplistResp& response) {
    const int status = PostJsonObject(target(path::kGetRelayIplist), request, response);
    return reportingFailFlag(logged(__func__, status, kRelayListLabel), response.failflag());
}

int LookupApi::AssignRelayIp(api::AssignRelayIpReq& request, std::string& replyText) {
    const int status = PostSignedV1Raw(target(path::kAssignRelayIp), complete(request), request, replyText);
    return reportingFailFlag(logged(__func__, status), failFlagOf(replyText));
}

int LookupApi::AssignRelayIp(api::AssignRelayIpReq& request, api::AssignRelayIpResp& response) {
    const int status = PostSignedV1(target(path::kAssignRelayIp), complete(request), request, response);
    return reportingFailFlag(logged(__func__, status), response.failflag());
}

Signer LookupApi::complete(api::AssignRelayIpReq& request) const {
    const Identity sender = identity();
    if (!request.has_accesskey())
        request.set_accesskey(sender.clientId);
    return signer(sender);
}

} // namespace iot
