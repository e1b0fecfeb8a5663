#pragma once

#include <optional>
#include <string>
#include <string_view>

struct LanDeviceAuthInfo;

namespace nearscan {

/// AES-128-CBC with a fixed IV, as the cameras speak it.
class LanCipher {
public:
    /// For discovery and device information: the key and IV that all cameras share.
    static LanCipher common();
    /// For credential requests: unscrambles the key and IV that the camera published.
    static LanCipher forDevice(const LanDeviceAuthInfo& camera);

    std::string encipher(std::string_view text) const;
    /// Nothing unless the datagram deciphers to a text that contains "response".
    std::optional<std::string> decipherAnswer(std::string_view datagram) const;

private:
    LanCipher(std::string key, std::string iv) : m_key(std::move(key)), m_iv(std::move(iv)) {}

    std::string m_key;
    std::string m_iv;
};

} // namespace nearscan
