#pragma once

#include <filesystem>
#include <span>

#include "engine/include/QM2Media.h"

/// What the capability file of a machine says about decoding one stream in hardware.
struct HardwareCapabilities {
    enum class Verdict {
        AskTheReader, ///< The file does not list the stream's codec and profile.
        Accept,       ///< Listed, and the file's limits are not enforced.
        WithinLimits,
        Refuse,
    };

    Verdict verdict = Verdict::AskTheReader;
    bool softwareFallback = true; ///< Whether a failing hardware reader may be replaced.
};

HardwareCapabilities GetVDecCapFromConfigFile(const std::filesystem::path& file, const QM2VideoInfo& video,
                                              std::span<const uint8_t> specData);
