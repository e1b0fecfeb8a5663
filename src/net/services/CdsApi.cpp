#include "CdsApi.h"

#include "adapters/host/HostFacts.h"
#include "src/common/ZrClientUtil/RestPaths.h"
#include "src/proto/api/CdsApi.pb.h"

namespace iot {

namespace {

constexpr int kRecordingChannel = 2;
constexpr int kPageSize = 3000;

} // namespace

CdsApi::CdsApi(Identity identity, std::string host)
    : BaseApi("iot::CdsApi", std::move(identity), std::move(host), "sign") {}

int CdsApi::SectionList(api::SectionEventListReq& request, api::SectionListResp& response, const std::string& host) {
    return logged(__func__, send(request, response, {host, path::kSectionList}));
}

int CdsApi::EventList(api::SectionEventListReq& request, api::EventListResp& response, const std::string& host) {
    return logged(__func__, send(request, response, {host, path::kEventList}));
}

int CdsApi::send(api::SectionEventListReq& request, Message& response, const Target& target) {
    const Identity sender = identity();
    if (!request.has_client_id())
        request.set_client_id(sender.clientId);
    if (!request.has_channel_id())
        request.set_channel_id(kRecordingChannel);
    if (!request.has_timestamp())
        request.set_timestamp(zr::GetCurrentTimeMs());
    if (!request.has_page_size())
        request.set_page_size(kPageSize);
    return PostSignedV2(target, signer(sender), request, response);
}

} // namespace iot
