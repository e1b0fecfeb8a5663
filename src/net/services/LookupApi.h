#pragma once

#include "BaseApi.h"

namespace iot {

/// The client of the relay lookup.
class LookupApi final : public BaseApi {
public:
    LookupApi(Identity identity, std::string host);

    int GetRelayIplist(api::RelayIplistReq& request, std::string& replyText);
    int GetRelayIplist(api::RelayIplistReq& request, api::RelayIplistResp& response);
    int AssignRelayIp(api::AssignRelayIpReq& request, std::string& replyText);
    int AssignRelayIp(api::AssignRelayIpReq& request, api::AssignRelayIpResp& response);

private:
    /// Fills `accessKey`, and returns the signer that goes with it.
    Signer complete(api::AssignRelayIpReq& request) const;
};

} // namespace iot
