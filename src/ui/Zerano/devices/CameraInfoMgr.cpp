#include "CameraInfoMgr.h"

#include <algorithm>

namespace zr {

CameraInfoMgr& CameraInfoMgr::Instance() {
    static CameraInfoMgr instance;
    return instance;
}

std::optional<ZR_DEVICE_INFO> CameraInfoMgr::find(const std::string& deviceId) const {
    const std::lock_guard lock(m_mutex);
    const auto entry = m_mapCameraInfo.find(deviceId);
    return entry == m_mapCameraInfo.end() ? std::nullopt : std::optional(entry->second);
}

bool CameraInfoMgr::upsert(const std::string& deviceId,
                           const std::function<void(ZR_DEVICE_INFO&, bool isNew)>& change) {
    if (deviceId.empty())
        return false;
    const std::lock_guard lock(m_mutex);
    const auto [entry, isNew] = m_mapCameraInfo.try_emplace(deviceId);
    ZR_DEVICE_INFO& device = entry->second;
    if (isNew) {
        device.deviceId = deviceId;
        device.isGbDevice = isGbDeviceId(deviceId);
    }
    change(device, isNew);
    return true;
}

bool CameraInfoMgr::update(const std::string& deviceId, const Change& change) {
    const std::lock_guard lock(m_mutex);
    const auto entry = m_mapCameraInfo.find(deviceId);
    return entry != m_mapCameraInfo.end() && change(entry->second);
}

bool CameraInfoMgr::updateFirst(const Change& change) {
    const std::lock_guard lock(m_mutex);
    return std::ranges::any_of(m_mapCameraInfo, [&](auto& entry) { return change(entry.second); });
}

std::size_t CameraInfoMgr::updateEach(const std::function<void(ZR_DEVICE_INFO&)>& change) {
    const std::lock_guard lock(m_mutex);
    for (auto& entry : m_mapCameraInfo)
        change(entry.second);
    return m_mapCameraInfo.size();
}

CameraInfoMgr::State CameraInfoMgr::state(const std::string& deviceId) const {
    const std::lock_guard lock(m_mutex);
    const auto entry = m_mapState.find(deviceId);
    return entry == m_mapState.end() ? State{} : entry->second;
}

} // namespace zr
