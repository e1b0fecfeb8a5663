#pragma once

#include <map>
#include <mutex>
#include <optional>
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
    void load();
    /// Rewrites the table, but only after a good load(): otherwise it would lose what it never read.
    void save() const;

    void remember(const LanCredential& credential);
    void forget(const std::string& deviceKey);
    std::optional<LanCredential> find(const std::string& deviceKey) const;

private:
    mutable std::mutex m_mutex;
    std::map<std::string, LanCredential> m_byDevice;
    bool m_loaded = false;
};
