#include "Services.h"
#include "src/proto/api/LookupApi.pb.h"

namespace standin::rest {

using namespace iot::api;

namespace {

/// The account name that the stream transport expects of a relay list.
constexpr char kRelayAccount[] = "testAccount";

/// The token of a sign-in that has ended is refused before the signature, as the secret that signed the request may
/// be gone with that sign-in. Any other token that the service does not know, as a removed camera's, is refused as the
/// lookup refuses what it cannot find.
void signedWithALiveToken(Call& call) {
    plainJson(call);
    require(!call.records.endedTokens.contains(call.text("token")), kLoginExpired, "the sign-in has expired");
    requireSignedV1(call, call.product(call.form["accessKey"]));
}

void requireRelay(const Call& call) {
    require(call.endpoints.relayPort != 0, kNotFound, "no relay is running");
}

/// A client's own message connection names no camera, and comes with the token of a store.
void assignRelay(Call& call, AssignRelayIpResp& response) {
    const std::string deviceId = call.text("deviceid");
    if (deviceId.starts_with(kDeviceIdPrefix))
        call.device(deviceId, call.text("token"));
    else
        require(call.records.storeOfToken(call.text("token")) != nullptr, kBadToken, "unknown token");
    requireRelay(call);
    response.set_relayhost(call.endpoints.relayHost);
    response.set_relaydomainname(call.endpoints.relayHost);
    response.set_relayport(std::to_string(call.endpoints.relayPort));
}

void relayList(Call& call, RelayIplistResp& response) {
    // The stream transport has no token for a shared device: the share id is its credential.
    const Device& device = call.device(call.text("deviceid"));
    require(call.text("token").empty() || device.accepts(call.text("token")), kBadToken,
            "the token is not this device's");
    require(!device.shareId.empty() && device.shareId == call.text("shareid"), kBadArgument, "wrong share id");
    requireRelay(call);
    response.set_username(kRelayAccount);
    RelayIpItem& item = *response.add_iplist();
    item.set_deviceid(device.id);
    item.set_channelname(call.text("channelName"));
    item.set_relayhost(call.endpoints.relayHost);
    item.set_publicip(call.endpoints.relayHost);
    item.set_privateip(call.endpoints.relayHost);
    item.set_relayport(call.endpoints.relayPort);
}

} // namespace

void addRelayLookup(Operations& operations) {
    operations.add("/lookup/sigV2/assignRelayIp", signedWithALiveToken, assignRelay);
    operations.add("/lookup/getRelayIPList", encipheredJson, relayList);
}

} // namespace standin::rest
