/*
 * Derives a muxer's four-character code from a URL in any letter case, trying the streaming
 * schemes before the extension.
 */
#include "MuxerType.h"

#include "base/Text.h"

#include <algorithm>

namespace {

/// Each is its muxer's type too, with a blank added.
constexpr std::string_view kExtensions[]{"3gp", "mp4", "avi", "asf", "3g2", "amr", "aac", "wav", "qcp"};
constexpr std::string_view kFileScheme = "file://";

} // namespace

QM2FourCC muxerTypeOf(std::string_view url) {
    std::string name = zr::toLower(url);
    if (name == "artp://")
        return fourcc::kAudioRtp;
    if (name.starts_with("atcp://") || name.starts_with("utcp://"))
        return fourcc::kAudioTcp;

    if (name.size() > kFileScheme.size() + 4 && name.starts_with(kFileScheme))
        name.erase(0, kFileScheme.size());
    const size_t dot = name.rfind('.');
    // A name that only starts with a dot, such as ".wav", has no extension.
    if (dot == std::string::npos || dot == 0)
        return 0;
    const std::string extension = name.substr(dot + 1);
    return std::ranges::count(kExtensions, extension) > 0 ? makeFourCC(extension + ' ') : 0;
}
