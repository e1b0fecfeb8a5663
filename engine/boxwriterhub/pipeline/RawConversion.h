#pragma once

#include "engine/boxwriterhub/Mp4MuxProxy.h"

#include <atomic>

namespace mux {

/// Converts a file of stream records with H.264 and, perhaps, AAC into one MP4 file, on the calling thread. A source
/// that is cut short counts as far as it goes, and one without a picture succeeds without leaving a file. A cancelled
/// conversion fails and leaves none either. `onPercent` may be empty.
bool DumpConvertFile(const std::filesystem::path& source, const std::filesystem::path& destination,
                     const MP4MUXCBPROC& onPercent, const std::atomic<bool>& cancelled);

} // namespace mux
