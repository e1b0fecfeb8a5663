#pragma once

#include "engine/plugins/StreamIntake/base/SourceCodes.h"

#include <optional>
#include <string>
#include <string_view>

namespace intake {

/// What the older form of a live-view URL names: after "tcpliveview://", one key a line, in a fixed order.
struct OlderLiveViewUrl {
    std::string username; ///< At most 259 characters, as the others are cut to their fields.
    std::string password;
    std::string devicename;
    std::string deviceid;    ///< 29
    std::string dstdeviceid; ///< 29
    std::string streamname;  ///< 29
    std::string servername;
    std::string cloudtoken; ///< 99
    std::int32_t port = 0;
};

/// 6 for a key out of its place, 1 without "port="; 0 and nothing for a text that does not start with "username=".
/// The variant that named a block of the caller's memory by its address is refused the same way, since no address
/// may travel in a URL.
QM2Result parseOlderLiveViewUrl(std::string_view text, std::optional<OlderLiveViewUrl>& record);

} // namespace intake
