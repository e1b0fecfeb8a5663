#include "Services.h"
#include "src/proto/api/CasApi.pb.h"
#include "src/proto/api/CdsApi.pb.h"

#include <algorithm>
#include <ranges>

namespace standin::rest {

using namespace iot::api;

namespace {

void regionList(Call& call, RegionListResp& response) {
    call.device(call.form["device_id"], call.form["token"]);
    for (const Region& region : call.records.regions) {
        RegionData& data = *response.add_data();
        data.set_region(region.name);
        data.set_start_time(region.start);
        data.set_end_time(region.end);
        data.set_cds_url(call.endpoints.url + region.pathPrefix());
    }
}

/// The device's timeline. Alarm lookups come without a token, and are trusted on their signature.
const Timeline& askedTimeline(const Call& call) {
    const std::string& id = call.form["device_id"];
    const Device& device = call.form["token"].empty() ? call.device(id) : call.device(id, call.form["token"]);
    return call.records.timelines[device.id];
}

/// Passes one page of the region's items in the asked window to `add`, newest first. The window's end is the next
/// day's midnight, so an item that begins there is not the asked day's. @return whether more follow
template <class Item, class Add>
bool page(const Call& call, const Region& region, const std::vector<Item>& items, Add add) {
    const int64_t from = call.form.number("start_time");
    const int64_t to = call.form.number("end_time");
    int64_t room = std::min<int64_t>(call.form.number("page_size"), call.records.maxPageItems);
    require(room > 0 && call.form.number("timestamp") > 0, kBadArgument, "no page size or timestamp");
    for (const Item& item : items | std::views::reverse) {
        if (!region.holds(item.start) || item.start >= to || item.end < from)
            continue;
        if (room-- == 0)
            return true;
        add(item);
    }
    return false;
}

void sectionList(const Region& region, Call& call, SectionListResp& response) {
    std::vector<Section> sections = askedTimeline(call).sections;
    if (!sections.empty() && sections.back().end == Section::kStillRecording)
        sections.back().end = nowMs();
    SectionListData& data = *response.mutable_data();
    data.set_has_more(page(call, region, sections, [&](const Section& section) {
        SectionListItem& item = *data.add_section_list();
        item.set_section_id(section.id);
        item.set_start_time(section.start);
        item.set_end_time(section.end);
    }));
}

void eventList(const Region& region, Call& call, EventListResp& response) {
    EventListData& data = *response.mutable_data();
    data.set_device_id(call.form["device_id"]);
    data.set_has_more(page(call, region, askedTimeline(call).events, [&](const Event& event) {
        EventListItem& item = *data.add_event_list();
        item.set_event_id(event.id);
        item.set_event_type(event.type);
        item.set_start_time(event.start);
        item.set_end_time(event.end);
    }));
}

} // namespace

void addRecordingService(Operations& operations) {
    operations.add("/ms/v1/region/list", signedV2("sig"), regionList);
    for (const Region& region : operations.context().business.regions()) {
        operations.add<SectionListResp>(region.pathPrefix() + "/orbet/v3/section/list", signedV2("sign"),
                                        std::bind_front(sectionList, region));
        operations.add<EventListResp>(region.pathPrefix() + "/orbet/v5/event/list", signedV2("sign"),
                                      std::bind_front(eventList, region));
    }
}

} // namespace standin::rest
