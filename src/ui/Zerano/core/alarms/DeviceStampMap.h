#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

/// One time stamp per device, in seconds since 1970. Thread-safe.
class DeviceStampMap {
public:
    static constexpr std::int64_t kNever = -1;

    /// The device's stamp. A device without one is stamped `now` and gives kNever, so that of two threads that ask at
    /// once only one finds it new.
    std::int64_t GetOrStamp(const std::string& deviceId, std::int64_t now) {
        const std::lock_guard lock(m_mutex);
        const auto [entry, isNew] = m_stamps.try_emplace(deviceId, now);
        return isNew ? kNever : entry->second;
    }

    void Stamp(const std::string& deviceId, std::int64_t now) {
        const std::lock_guard lock(m_mutex);
        m_stamps[deviceId] = now;
    }

private:
    std::mutex m_mutex;
    std::map<std::string, std::int64_t> m_stamps;
};
