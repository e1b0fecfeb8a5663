#include "CasApi.h"

#include "src/common/ZrClientUtil/RestPaths.h"
#include "src/common/ZrJournal/Log.h"
#include "src/proto/api/CasApi.pb.h"

namespace iot {

namespace {
constexpr zr::Logger kLog{"ZrNetworkNew"};
}

CasApi::CasApi(Identity identity, std::string host)
    : BaseApi("iot::CasApi", std::move(identity), std::move(host), "sig") {}

int CasApi::RegionList(api::RegionListReq& request, api::RegionListResp& response) {
    const Identity sender = identity();
    if (!request.has_client_id())
        request.set_client_id(sender.clientId);
    return logged(__func__, PostSignedV2(target(path::kRegionList), signer(sender), request, response));
}

int CasApi::ShareId2Token(api::ShareId2TokenReq& request, api::ShareId2TokenResp& response) {
    if (request.shared_user_infos().empty()) {
        kLog.error("ShareId2Token info empty");
        return 0;
    }
    const Identity sender = identity();
    if (!request.has_client_id())
        request.set_client_id(sender.clientId);
    return logged(__func__, PostSignedV2(target(path::kShareId2Token), signer(sender), request, response));
}

} // namespace iot
