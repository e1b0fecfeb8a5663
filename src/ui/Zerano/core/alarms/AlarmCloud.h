#pragma once

#include "src/core/ZrLedger/LedgerRecords.h"

#include <filesystem>
#include <optional>

/// Completes alarm records from the cloud's event service. Every call blocks on
/// the network.
namespace zr::alarms {

enum class RegionChoice {
  /// The region that held the device's recordings when the alarm was raised.
  AtAlarmTime,
  /// The first region that has an event for the alarm's time.
  FirstWithEvents,
};

/// The alarm with the id, type, times and thumbnail address of the first motion
/// or sound event within five minutes of its start; nothing when there is none.
std::optional<StruAlarmMsgInfo> resolveEvent(const StruAlarmMsgInfo &alarm,
                                             RegionChoice choice);

/// Fetches the picture of a completed alarm, with a freshly signed request.
bool downloadThumbnail(const StruAlarmMsgInfo &alarm,
                       const std::filesystem::path &path);

} // namespace zr::alarms
