/*
 * A component that records its maker and carries a destruction hook.
 */
#pragma once

#include "engine/include/QM2Plugin.h"

#include <functional>

inline constexpr QM2FourCC kSampleType = makeFourCC("smpl");

struct Sample : IQM2Component {
    QM2FourCC madeBy = 0;
    std::function<void()> onDestruction;
};
