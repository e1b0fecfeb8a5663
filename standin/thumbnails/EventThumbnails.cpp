/*
 * Serves the picture of an event under a path of its own for each region. The signature is checked
 * before anything is looked up; then the event must be in the records, its time in this region,
 * and the token one that its device accepts. Only then is the camera's scene drawn for the event's
 * start time.
 */
#include "EventThumbnails.h"

#include <algorithm>

namespace standin {

namespace {

struct Sighting {
    std::string deviceId;
    int64_t time = 0;
};

std::optional<Sighting> findEvent(const Records& records, const std::string& eventId) {
    // The search goes through the timelines of all devices, and the first match wins if an id
    // occurs twice.
    for (const auto& [deviceId, timeline] : records.timelines) {
        const auto event = std::ranges::find(timeline.events, eventId, &Event::id);
        if (event != timeline.events.end())
            return Sighting{deviceId, event->start};
    }
    return std::nullopt;
}

} // namespace

EventThumbnails::EventThumbnails(Context& context, Cameras& cameras)
    : m_business(context.business), m_cameras(cameras) {
    for (const Region& region : m_business.regions()) {
        context.routes.get(region.pathPrefix() + "/orbet/v1/event/thumbnail",
                           [this, region](const Request& request) { return serve(region, request.form); });
    }
}

Reply EventThumbnails::serve(const Region& region, const Form& query) {
    if (!m_business.isSigned(query.only({"client_id", "event_id", "token"}), query["sig"]))
        return Reply::error(403, "wrong signature");
    const auto event = m_business.with([&](const Records& records) { return findEvent(records, query["event_id"]); });
    // An unknown event, a time outside this region and a missing camera all end as an empty
    // camera, and so in the same 404.
    const auto camera = event && region.holds(event->time) ? m_cameras.find(event->deviceId) : std::nullopt;
    if (!camera)
        return Reply::error(404, "no such event in this region");
    if (!camera->device.accepts(query["token"]))
        return Reply::error(403, "the token is not this device's");
    return Reply::content("image/jpeg", m_cameras.studio().picture(camera->scene(), event->time).get());
}

} // namespace standin
