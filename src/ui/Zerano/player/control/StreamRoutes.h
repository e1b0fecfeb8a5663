#pragma once

// Which way a device's live video and recordings take.

#include "HRXPlayerDataSource.h"
#include "flowrelay/include/FlowRelayTypes.h"
#include "src/ui/Zerano/devices/DeviceInfo.h"

#include <array>
#include <atomic>
#include <vector>

/// Chooses between the relay and a direct path for live view, and the other one after each failure. Thread-safe.
class HRChannelChooser {
public:
    HRChannelChooser(const ZR_DEVICE_INFO& device, bool relayOnly);

    TRB::EuChannelMode channel() const { return m_choices[m_index]; }
    /// Gives the new index: 1, 0, 1 and so on.
    int step() { return m_index ^= 1; }

private:
    std::array<TRB::EuChannelMode, 2> m_choices;
    std::atomic<int> m_index{0};
};

/// Whether the device's recordings are played from the cloud.
bool UsesCloudRegions(const ZR_DEVICE_INFO& device);

/// The periods for which each cloud region holds a device's recordings, newest first. An end of 0 is open.
using CloudRegions = std::vector<RecordSection>;

/// Blocks on the network. Empty when the request fails.
CloudRegions requestCloudRegions(const ZR_DEVICE_INFO& device);

/// The regions that overlap the window, cut to it, oldest first. A region that only touches a window longer than an
/// instant, ending where it starts or starting where it ends, gives no piece.
std::deque<RecordSection> sectionsInWindow(const CloudRegions& regions, std::int64_t start, std::int64_t end);

/// The region whose period holds `time`, its start included; the oldest when there are several; or null.
const RecordSection* regionAround(const CloudRegions& regions, std::int64_t time);

/// The signed URL under which the engine reads the device's recordings from a region.
std::string BuildSectionDownloadUrl(const ZR_DEVICE_INFO& device, const std::string& host);
