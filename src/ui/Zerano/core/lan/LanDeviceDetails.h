#pragma once

#include <QMetaType>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// A camera on the LAN: its details, named as in its reply, and the states that its notices carry.
struct LAN_DEVICE_INFO {
    static constexpr int kNetOnline = 1;

    /// Reads a camera's details reply; nothing when a required key is missing or of the wrong type.
    static std::optional<LAN_DEVICE_INFO> parse(std::string_view json);
    bool supports(std::string_view capability) const;

    std::int16_t register_status = 0; ///< 0 while the camera belongs to no account.
    int response = 0;
    int passwd_status = 0;
    int net_status = kNetOnline;
    std::string code;
    std::string iv2;
    std::string key2;
    std::string time;
    std::string ip;
    std::string sessionid;
    std::vector<std::string> surport; ///< Capability words.
    std::string HD;
    int LIGHT = 0;
    int ROTATE = 0;
    int port = 0;
    std::string encrypt;
    std::string mac; ///< The camera's key in every map, and its device id.
    std::string sn;
    std::string module;
};
Q_DECLARE_METATYPE(LAN_DEVICE_INFO)
