#pragma once

#include "BaseApi.h"

namespace iot {

/// The client of the update service, which takes no signature.
class UpdateApi final : public BaseApi {
public:
    explicit UpdateApi(std::string host);

    int CheckUpdate(api::CheckUpdateReq& request, api::CheckUpdateResp& response);
    int GetCameraVersion(api::CameraInfoV2Req& request, api::CameraInfoV2Resp& response);
};

} // namespace iot
