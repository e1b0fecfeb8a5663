#include "UpdateApi.h"

#include "src/common/ZrClientUtil/RestPaths.h"
#include "src/proto/api/UpdateApi.pb.h"

namespace iot {

UpdateApi::UpdateApi(std::string host) : BaseApi("iot::UpdateApi", {}, std::move(host), {}) {}

int UpdateApi::CheckUpdate(api::CheckUpdateReq& request, api::CheckUpdateResp& response) {
    return logged(__func__, PostPlainJsonObject(target(path::kCheckUpdate), request, response, ReplyShape::Object));
}

int UpdateApi::GetCameraVersion(api::CameraInfoV2Req& request, api::CameraInfoV2Resp& response) {
    return logged(__func__,
                  PostPlainJsonObject(target(path::kGetCameraVersion), request, response, ReplyShape::BareArray));
}

} // namespace iot
