// How an AAC stream describes itself (ISO/IEC 14496-3, 1.6.2 and 4.4.1).
#pragma once

#include "engine/plugins/SoundUnpack/aac/Basics.h"

#include <optional>

namespace aac {

enum : uint32_t {
    kObjectMain = 1,
    kObjectLc = mpeg4audio::kObjectTypeLc,
    kObjectSbr = 5,
    kObjectScalable = 6,
    kObjectErLc = 17,
    kObjectErScalable = 20,
    kObjectErBsac = 22,
};

/// What decoding needs of a program_config_element. Positions count the channels: front, side, back, then LFE.
struct AacProgramConfig {
    uint32_t objectType = 0;
    uint32_t rateIndex = 0;
    uint32_t channels = 0;
    bool hasPairs = false;
    std::array<uint8_t, 16> singlePositions{}; ///< by instance tag; LFE elements too
    std::array<uint8_t, 16> pairPositions{};   ///< of the first channel, by instance tag
};

/// What decoding needs of an AudioSpecificConfig. Spectral band replication is only noted: the object type and the
/// rate are those of the core.
struct AacSpecificConfig {
    uint32_t objectType = 0;
    uint32_t sampleRate = 0;
    uint32_t channelConfiguration = 0;
    std::optional<bool> hasSbr; ///< nothing when it is not signalled
    uint32_t sbrSampleRate = 0;
    std::optional<AacProgramConfig> program;
};

enum class ConfigResult { Ok = 0, UnsupportedObjectType = -1, BadRate = -2, BadLayout = -3, NoData = -7 };

/// After UnsupportedObjectType the rate and the channel configuration are still valid.
ConfigResult AacParseAudioSpecificConfig(Bytes bytes, AacSpecificConfig& config);
/// Valid if the reader is ok afterwards.
AacProgramConfig AacParseProgramConfig(BitReader& reader);
/// The first program of an ADIF header, from behind its identifier. Nothing unless it is whole and of the LC type.
std::optional<AacProgramConfig> AacParseAdifHeader(Bytes bytes);

} // namespace aac
