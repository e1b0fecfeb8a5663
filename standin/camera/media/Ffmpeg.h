#pragma once

#include <string>
#include <string_view>
#include <vector>

/// Running ffmpeg and ffprobe. All of it blocks, on any thread, and throws std::runtime_error.
namespace standin {

using Arguments = std::vector<std::string>;

/// What the program writes to its standard output, given `input` as its standard input (a file, which it may seek).
std::string outputOf(const Arguments& command, std::string_view input = {});

/// What ffmpeg makes of these arguments, which end with the output's format.
std::string ffmpeg(const Arguments& arguments);

/// Likewise, but made only once for all of the user's stand-ins; the arguments alone must decide the result.
/// The cache is the folder that ZDESK_CLIP_CACHE names, or one in /tmp.
std::string cachedFfmpeg(const Arguments& arguments);

} // namespace standin
