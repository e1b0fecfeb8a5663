#pragma once

#include <optional>
#include <string>

namespace standin {

/// A camera's side of the LAN protocol's AES-128-CBC.
struct LanCipher {
    std::string key;
    std::string iv;

    /// The pair that all cameras share.
    static LanCipher common();
    /// The pair that a camera hides in the key2 and iv2 that it publishes.
    static LanCipher hiddenIn(const std::string& sn, const std::string& key2, const std::string& mac,
                              const std::string& iv2);

    std::string encipher(const std::string& text) const;
    std::optional<std::string> decipher(const std::string& datagram) const;
};

} // namespace standin
