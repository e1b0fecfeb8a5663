#pragma once

#include "engine/include/QM2Media.h"
#include "engine/include/QM2Result.h"
#include "engine/platform/PlatLog.h"

#include <algorithm>
#include <array>

/// libopus would not make an encoder or decoder.
inline constexpr QM2Result QM2_ERR_OPUS_CREATE = 0x5801;

/// Whether Opus codes this rate and channel count. If not, the reason is logged in the name of the class `codec`.
inline bool isOpusFormat(const QM2AudioInfo& info, const char* codec) {
    constexpr std::array<uint32_t, 5> kRates{8000, 12000, 16000, 24000, 48000};
    if (std::ranges::count(kRates, info.dwSamplingRate) == 0) {
        PlatLogPrint("%s::Init,Error:Supported sampling rates are 8000, 12000, 16000, 24000 and 48000.", codec);
        return false;
    }
    if (info.dwChannel != 1 && info.dwChannel != 2) {
        PlatLogPrint("%s::Init,Opus_demo supports only 1 or 2 channels.", codec);
        return false;
    }
    return true;
}
