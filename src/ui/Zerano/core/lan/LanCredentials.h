#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

struct LanCredential {
    std::string deviceKey;
    std::string userName;
    std::string password;
    std::string key3; ///< The key that the camera returned when it accepted the password.
};

/// The LAN credentials that have worked, kept enciphered in the local database between runs. Thread-safe.
class LanCredentials {
public:
    /// Takes the stored credentials, but none whose secrets cannot be opened now.
    void load();
    /// Stores what was remembered or forgotten since the start, and only that: the rest of the table may hold what
    /// load() could not read, or secrets that it could not open.
    void save();

    void remember(const LanCredential& credential);
    void forget(const std::string& deviceKey);
    std::optional<LanCredential> find(const std::string& deviceKey) const;

private:
    mutable std::mutex m_mutex;
    std::map<std::string, LanCredential> m_byDevice;
    std::set<std::string> m_changed; ///< Devices remembered or forgotten since the last save.
};
