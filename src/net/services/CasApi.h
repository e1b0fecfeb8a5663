#pragma once

#include "BaseApi.h"

namespace iot {

/// The client of the region and sharing service.
class CasApi final : public BaseApi {
public:
    CasApi(Identity identity, std::string host);

    int RegionList(api::RegionListReq& request, api::RegionListResp& response);
    int ShareId2Token(api::ShareId2TokenReq& request, api::ShareId2TokenResp& response);
};

} // namespace iot
