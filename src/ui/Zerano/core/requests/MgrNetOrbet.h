#pragma once

#include "src/ui/Zerano/devices/DeviceInfo.h"

#include <vector>

/// Asks the camera service what it has recorded of a device within a window (ms since the epoch). The calls block, keep
/// no state and may overlap. Each appends to its list, newest first, what it got before a failure too, and returns the
/// cloud client's status.
class MgrNetOrbet {
public:
    static ZrStatus RequestSectionList(const ZR_DEVICE_INFO& device, ZrInt64 start, ZrInt64 end,
                                       std::vector<SPECIFIC_REGION>& sections);
    static ZrStatus RequestEventList(const ZR_DEVICE_INFO& device, ZrInt64 start, ZrInt64 end,
                                     std::vector<SPECIFIC_REGION>& events);
};
