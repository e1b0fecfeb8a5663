// The engine log as a test reads it.
#pragma once

#include "engine/platform/PlatLog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace test {

/// What `action` writes to the engine log at the normal level. The level is that of the log that this program links;
/// a plug-in that is loaded has a log of its own, with the level that its settings give it.
inline std::string engineLog(const std::function<void()>& action) {
    PlatLogSetLevel(kPlatLogNormal);
    testing::internal::CaptureStderr();
    action();
    std::string lines = testing::internal::GetCapturedStderr();
    PlatLogSetLevel(kPlatLogSilent);
    return lines;
}

} // namespace test
