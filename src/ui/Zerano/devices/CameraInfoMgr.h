#pragma once

#include "DeviceInfo.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace zr {

/// The storage behind CameraInfo.h: a record and a state for each device id. Thread-safe. Entries are never
/// removed, and an empty id is never an entry.
class CameraInfoMgr {
public:
    /// What changes with notices from the service and the LAN, rather than with the device's details.
    struct State {
        bool online = false;
        bool lanOnline = false;
        int status = 0;
        bool hd = false;
    };

    /// Runs under the lock, and tells whether it applied to the record.
    using Change = std::function<bool(ZR_DEVICE_INFO&)>;

    static CameraInfoMgr& Instance();

    std::optional<ZR_DEVICE_INFO> find(const std::string& deviceId) const;

    /// Changes the record, which is created first when it is missing. False for an empty id.
    bool upsert(const std::string& deviceId, const std::function<void(ZR_DEVICE_INFO&, bool isNew)>& change);
    /// False when the device is unknown or the change did not apply.
    bool update(const std::string& deviceId, const Change& change);
    /// Offers the records in the order of their ids until the change applies to one.
    bool updateFirst(const Change& change);
    /// Offers every record to the change, and tells how many there are.
    std::size_t updateEach(const std::function<void(ZR_DEVICE_INFO&)>& change);

    State state(const std::string& deviceId) const;

    /// False for an empty id.
    template <typename Value>
    bool setState(const std::string& deviceId, Value State::*field, Value value) {
        if (deviceId.empty())
            return false;
        const std::lock_guard lock(m_mutex);
        m_mapState[deviceId].*field = value;
        return true;
    }

private:
    mutable std::recursive_mutex m_mutex;
    std::map<std::string, ZR_DEVICE_INFO> m_mapCameraInfo;
    std::map<std::string, State> m_mapState;
};

} // namespace zr
