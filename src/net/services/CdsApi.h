#pragma once

#include "BaseApi.h"

namespace iot {

/// The client of the recording service. Each call goes to the `host` of a region, and fetches one page.
class CdsApi final : public BaseApi {
public:
    CdsApi(Identity identity, std::string host);

    int SectionList(api::SectionEventListReq& request, api::SectionListResp& response, const std::string& host);
    int EventList(api::SectionEventListReq& request, api::EventListResp& response, const std::string& host);

private:
    int send(api::SectionEventListReq& request, Message& response, const Target& target);
};

} // namespace iot
