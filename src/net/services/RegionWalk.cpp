#include "RegionWalk.h"

#include "src/common/ZrJournal/Log.h"
#include "src/proto/api/CasApi.pb.h"
#include "src/proto/api/CdsApi.pb.h"

namespace iot {

namespace {

constexpr zr::Logger kLog{"ZrNetworkNew"};

struct Sections {
    using Response = api::SectionListResp;
    static constexpr auto kFunction = "CRestApi::SectionList";
    static constexpr auto kFetch = &CdsApi::SectionList;
    static auto& items(api::SectionListData& data) { return *data.mutable_section_list(); }
};

struct Events {
    using Response = api::EventListResp;
    static constexpr auto kFunction = "CRestApi::EventList";
    static constexpr auto kFetch = &CdsApi::EventList;
    static auto& items(api::EventListData& data) { return *data.mutable_event_list(); }
};

/// Gathers one region's pages, lowering the end of `piece` past each.
template <class Kind>
int gatherPages(CdsApi& recordings, const std::string& host, int64_t windowEnd, api::SectionEventListReq& piece,
                auto& gathered) {
    for (;;) {
        typename Kind::Response response;
        if (const int status = (recordings.*Kind::kFetch)(piece, response, host))
            return status;
        const auto& page = Kind::items(*response.mutable_data());
        if (page.empty())
            return 0;
        const int64_t oldestStart = page.rbegin()->start_time();
        if (oldestStart > windowEnd)
            return 0;
        gathered.MergeFrom(page);
        if (gathered.size() >= piece.page_size() || !response.data().has_more() || oldestStart <= piece.start_time())
            return 0;
        piece.set_end_time(oldestStart - 1);
    }
}

template <class Kind>
int walk(CasApi& regions, CdsApi& recordings, const api::SectionEventListReq& window, auto& output) {
    api::RegionListReq regionRequest;
    regionRequest.set_device_id(window.device_id());
    regionRequest.set_token(window.token());
    api::RegionListResp regionList;
    if (const int status = regions.RegionList(regionRequest, regionList)) {
        kLog.in(Kind::kFunction).error("RequestRegionList fail,status:{}", status);
        return status;
    }

    int firstFailure = 0;
    api::SectionEventListReq piece = window; // one for all calls, which so share the first one's timestamp
    for (const api::RegionData& region : regionList.data()) {
        const bool isOpen = region.end_time() == 0;
        if (!isOpen && region.end_time() < window.start_time())
            break;
        if (region.start_time() > window.end_time())
            continue;
        piece.set_start_time(std::max(window.start_time(), region.start_time()));
        piece.set_end_time(isOpen ? window.end_time() : std::min(window.end_time(), region.end_time()));
        const int status =
            gatherPages<Kind>(recordings, region.cds_url(), window.end_time(), piece, Kind::items(output));
        if (firstFailure == 0)
            firstFailure = status;
    }
    return firstFailure;
}

} // namespace

int walkRegions(CasApi& regions, CdsApi& recordings, const api::SectionEventListReq& request,
                api::SectionListData& sections) {
    return walk<Sections>(regions, recordings, request, sections);
}

int walkRegions(CasApi& regions, CdsApi& recordings, const api::SectionEventListReq& request,
                api::EventListData& events) {
    return walk<Events>(regions, recordings, request, events);
}

} // namespace iot
