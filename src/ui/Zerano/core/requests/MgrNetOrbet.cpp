#include "MgrNetOrbet.h"

#include "src/net/CRestApi.h"
#include "src/proto/api/CdsApi.pb.h"

namespace {

iot::api::SectionEventListReq windowOf(const ZR_DEVICE_INFO& device, ZrInt64 start, ZrInt64 end) {
    iot::api::SectionEventListReq request;
    request.set_device_id(device.deviceId);
    request.set_token(device.token);
    if (device.isGbDevice)
        request.set_gb_flag(device.isSupportFullRelay ? "true" : "false");
    request.set_start_time(start);
    request.set_end_time(end);
    return request;
}

} // namespace

ZrStatus MgrNetOrbet::RequestSectionList(const ZR_DEVICE_INFO& device, ZrInt64 start, ZrInt64 end,
                                         std::vector<SPECIFIC_REGION>& sections) {
    iot::api::SectionListData data;
    const ZrStatus status = CRestApi::GetInstance().SectionList(windowOf(device, start, end), data);
    for (const iot::api::SectionListItem& section : data.section_list())
        sections.push_back({section.start_time(), section.end_time(), 0});
    return status;
}

ZrStatus MgrNetOrbet::RequestEventList(const ZR_DEVICE_INFO& device, ZrInt64 start, ZrInt64 end,
                                       std::vector<SPECIFIC_REGION>& events) {
    iot::api::EventListData data;
    const ZrStatus status = CRestApi::GetInstance().EventList(windowOf(device, start, end), data);
    for (const iot::api::EventListItem& event : data.event_list())
        events.push_back({event.start_time(), event.end_time(), event.event_type()});
    return status;
}
