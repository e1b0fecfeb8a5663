#pragma once

#include "src/core/ZrLedger/LedgerRecords.h"
#include "src/proto/api/Messages.h"

#include <cstdint>
#include <filesystem>
#include <optional>

/// Completes alarm records from the cloud's event service.
namespace zr::alarms {

/// Of the cameras' events, only movement (1) and sound (2) raise an alarm.
constexpr bool isAlarmType(int eventType) {
    return eventType == 1 || eventType == 2;
}

/// A time in ms since the epoch, as alarm records hold it.
std::string timeText(std::int64_t timeMs);

/// The address with its host's last label "cn" changed to "com".
std::string overseasAddress(const std::string& address);

// The rest blocks on the network. 0 is success.

int requestRegions(const std::string& deviceId, iot::api::RegionListResp& regions);
/// `host` is a region's `cds_url`.
int requestEvents(const std::string& host, iot::api::SectionEventListReq& request, iot::api::EventListResp& events);

/// Whether the region held the device's recordings at that time: it began no later and, unless it is still open
/// (end 0), ended after it. A region that begins at that very moment holds it, as it holds the event found there.
bool heldAt(const iot::api::RegionData& region, std::int64_t timeMs);

enum class RegionChoice {
    /// The region that held the device's recordings when the alarm was raised.
    AtAlarmTime,
    /// The first region that has an event for the alarm's time.
    FirstWithEvents,
};

/// The alarm with the id, times and thumbnail address of the earliest motion or sound event that begins within five
/// minutes from its start, its own type kept; nothing when there is none.
std::optional<StruAlarmMsgInfo> resolveEvent(const StruAlarmMsgInfo& alarm, RegionChoice choice);

/// Fetches the picture of a completed alarm, with a freshly signed request.
bool downloadThumbnail(const StruAlarmMsgInfo& alarm, const std::filesystem::path& path);

} // namespace zr::alarms
