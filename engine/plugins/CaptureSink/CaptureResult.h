// The results that only this plug-in gives.
#pragma once

#include "engine/include/QM2Result.h"

inline constexpr QM2Result QM2_ERR_RECORDER_DEVICE = 0x2101; ///< There is no microphone, or it does not open.
inline constexpr QM2Result QM2_ERR_MEDIASTREAM_ENCODED_SIZE = 0x3035;
inline constexpr QM2Result QM2_ERR_MEDIASTREAM_SIZE_LIMIT = 0x3036;
