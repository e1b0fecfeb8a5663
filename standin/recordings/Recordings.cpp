/*
 * Serves a device's recordings as downloads: sections of its timeline, highlights of its events
 * and protected ranges. Each region gets these three paths, all bound to serve, which checks the
 * signature, the token and the camera before it calls the function for the download. That function
 * picks a period from the device's timeline and has Segment::cut make the media from the camera's
 * scene. Sections and highlights are preceded by timeline records that name the next piece.
 */
#include "Recordings.h"

#include "Segment.h"
#include "base/Crypto.h"

#include <json/value.h>

namespace standin {

namespace {

constexpr int kBadRequest = 400;
constexpr int kForbidden = 403;
constexpr int kNotFound = 404;

constexpr int64_t kForever = Section::kStillRecording;
constexpr int64_t kHighlightMs = 3000;
constexpr int64_t kMaxProtectedMs = 60'000;
/// How far a client that has caught up with a running recording may be ahead of it.
constexpr int64_t kMaxLeadMs = Scene::kTakeMs;

Reply stream(std::string body) {
    return Reply::content("application/octet-stream", std::move(body));
}

// A next id of 0 stands for no further segment.
Reply timelineEnd() {
    return stream(timelineRecord(TimelineRecord::NextId, 0));
}

std::string bounds(const Segment& segment) {
    return timelineRecord(TimelineRecord::Start, segment.startMs) + timelineRecord(TimelineRecord::End, segment.endMs);
}

// Depends on the device id alone, so the key that describe reports is the one that protectedRange
// scrambles with.
std::string contentKey(const std::string& deviceId) {
    return zr::crypto::toHex(zr::crypto::md5("content key of " + deviceId));
}

/// A section's id is the second at which it began.
int64_t originOf(const Section& section) {
    return section.id * 1000;
}

template <class Item>
Json::Value periodsIn(const Region& region, const std::vector<Item>& items) {
    Json::Value periods(Json::arrayValue);
    for (const Item& item : items) {
        // An item belongs to the region in which it begins. It is listed there with its own end,
        // even if that lies beyond the region's.
        if (!region.holds(item.start))
            continue;
        Json::Value& period = periods.append(Json::objectValue);
        period["start"] = Json::Int64(item.start);
        // A section still being recorded has an end far in the future, which is cut to the
        // present.
        period["end"] = Json::Int64(std::min(item.end, nowMs()));
    }
    return periods;
}

} // namespace

Recordings::Recordings(Context& context, Cameras& cameras) : m_business(context.business), m_cameras(cameras) {
    const std::pair<const char*, Download> downloads[] = {
        {"/orbet/v6/section/download", &Recordings::section},
        {"/orbet/v6/highlights/download", &Recordings::highlight},
        {"/orbet/v6/protected/download", &Recordings::protectedRange},
    };
    for (const Region& region : m_business.regions()) {
        // The binding copies the region and the function pointer but keeps a bare pointer to this
        // object, which must outlive the routes.
        for (const auto& [path, download] : downloads)
            context.routes.get(region.pathPrefix() + path, std::bind_front(&Recordings::serve, this, region, download));
    }

    context.control.add("recordings", "{id}: a device's regions with their sections and events, and its content key",
                        [this](const Json::Value& arguments) { return describe(arguments["id"].asString()); });
}

Json::Value Recordings::describe(const std::string& deviceId) {
    // at() throws for a device without a timeline, where the [] of the downloads would add an
    // empty one.
    const Timeline timeline = m_business.with([&](Records& all) { return all.timelines.at(deviceId); });
    Json::Value result;
    result["contentKey"] = contentKey(deviceId);
    for (const Region& region : m_business.regions()) {
        Json::Value& entry = result["regions"].append(Json::objectValue);
        entry["path"] = region.pathPrefix();
        entry["sections"] = periodsIn(region, timeline.sections);
        entry["events"] = periodsIn(region, timeline.events);
    }
    return result;
}

Reply Recordings::serve(const Region& region, Download download, const Request& request) {
    const Form& form = request.form;
    // The signature covers these four fields. The times take no part in it, so one signature
    // serves for several periods.
    if (!m_business.isSigned(form.only({"channel_id", "client_id", "device_id", "token"}), form["sig"]))
        return Reply::error(kForbidden, "wrong signature");
    const auto device = m_business.authorizedDevice(form["device_id"], form["token"]);
    if (!device || device->productKey != form["client_id"])
        return Reply::error(kForbidden, "no access to this device");
    const auto camera = m_cameras.find(device->id);
    if (!camera || device->cloudDays == 0)
        return Reply::error(kNotFound, "no cloud recordings");
    return (this->*download)(region, *camera, form);
}

// Cuts a copy of the sections to the region and the period. One from 1,000 to 9,000, in a region
// that begins at 2,000 and has the end 0, meaning none, becomes 4,000 to 6,000 for that period.
// What lies outside ends up with its start at or past its end and is dropped. The ids stay, so
// originOf still gives the uncut beginning.
std::vector<Section> Recordings::recorded(const Region& region, const Camera& camera, int64_t from, int64_t to) {
    auto sections = m_business.with([&](Records& all) { return all.timelines[camera.device.id].sections; });
    for (Section& section : sections) {
        section.start = std::max({section.start, region.start, from});
        section.end = std::min({section.end, region.end != 0 ? region.end : kForever, to});
    }
    std::erase_if(sections, [](const Section& section) { return section.start >= section.end; });
    return sections;
}

Reply Recordings::section(const Region& region, const Camera& camera, const Form& form) {
    // A segment's id is the time at which it begins.
    const int64_t rawId = form.number("raw_id");
    const int64_t from = rawId != 0 ? rawId : form.number("start_time");
    const int64_t to = form.number("end_time", kForever);
    if (from <= 0 || to < from)
        return Reply::error(kBadRequest, "no such period");

    const auto sections = recorded(region, camera, from, to);
    // recorded moves a section's start up to rawId, so an equal start means that the moment lies
    // in that section; in a gap, the first start would be later. A moment more than kMaxLeadMs
    // ahead of now is refused too.
    if (rawId != 0 && (sections.empty() || sections[0].start != rawId || sections[0].id != form.number("section_id") ||
                       rawId > nowMs() + kMaxLeadMs))
        return Reply::error(kNotFound, "no such segment");
    // For a segment that is yet to begin, the reply waits until it does, which the check above
    // keeps short. For a past one the duration is negative and the sleep returns at once.
    if (rawId != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(rawId - nowMs()));
    else if (sections.empty() || sections[0].start > nowMs())
        return timelineEnd();

    const Section& current = sections[0];
    // The first take boundary after the start. If takes were 10,000 ms long, 23,000 would give
    // 30,000, and 30,000 itself would give 40,000, so the segment is not empty at a boundary.
    const int64_t takeEnd = (current.start / Scene::kTakeMs + 1) * Scene::kTakeMs;
    const Segment segment = Segment::cut(
        m_cameras.studio(), camera.scene(),
        {originOf(current), current.start, std::min(takeEnd, nowMs()), current.end, form.number("max_gop_size")});

    // If the segment stops short of the section's end, the client goes on in the same section at
    // the segment's end, which it sends back as raw_id. Otherwise the next section follows, and
    // without one both ids are 0.
    Section next = segment.endMs < current.end ? Section{current.id, segment.endMs} : Section{};
    if (next.start == 0 && sections.size() > 1)
        next = sections[1];
    return stream(bounds(segment) + timelineRecord(TimelineRecord::Session, camera.device.number) +
                  timelineRecord(TimelineRecord::NextSection, next.id) +
                  timelineRecord(TimelineRecord::NextId, next.start) + segment.index + segment.media);
}

Reply Recordings::highlight(const Region& region, const Camera& camera, const Form& form) {
    // A highlight is the beginning of an event, and its id is the time at which that began.
    const int64_t from = form.number("id", form.number("time"));
    auto events = m_business.with([&](Records& all) { return all.timelines[camera.device.id].events; });
    // With the earlier events gone, the first one left is the answer. A request by time accepts it
    // wherever it begins, one by id just if it begins exactly there.
    std::erase_if(events, [&](const Event& event) { return event.start < from || !region.holds(event.start); });
    if (events.empty() || (form.has("id") && events[0].start != from))
        return Reply::error(kNotFound, "no such highlight");

    const int64_t start = events[0].start;
    const Segment segment = Segment::cut(m_cameras.studio(), camera.scene(),
                                         {.originMs = start,
                                          .fromMs = start,
                                          .wantedMs = kForever,
                                          .limitMs = start + kHighlightMs,
                                          .clockZeroMs = start});
    return stream(bounds(segment) + timelineRecord(TimelineRecord::CurrentId, start) +
                  timelineRecord(TimelineRecord::NextId, events.size() > 1 ? events[1].start : 0) + segment.media);
}

Reply Recordings::protectedRange(const Region& region, const Camera& camera, const Form& form) {
    const int64_t from = form.number("start_time");
    const int64_t to = form.number("end_time");
    if (from <= 0 || to <= from || to - from > kMaxProtectedMs)
        return Reply::error(kBadRequest, "no such period");
    const auto sections = recorded(region, camera, from, std::min(to, nowMs()));
    if (sections.empty())
        return Reply::error(kNotFound, "nothing was recorded then");

    // One reply holds one section, so a gap in the period ends it.
    const Section& section = sections[0];
    // The clock counts from the requested start rather than the section's: a recording that begins
    // 2,000 ms into the period keeps that offset.
    const Segment segment = Segment::cut(m_cameras.studio(), camera.scene(),
                                         {.originMs = originOf(section),
                                          .fromMs = section.start,
                                          .wantedMs = kForever,
                                          .limitMs = section.end,
                                          .clockZeroMs = from,
                                          .scrambleKey = contentKey(camera.device.id)});
    return stream(segment.index + segment.media);
}

} // namespace standin
