#pragma once

#include "base/Export.h"

#include <memory>

namespace spdlog {
class logger;
}

// The one client log of the process: rotating files in the user's log folder, flushed after every message. Either
// function opens it. Any thread. Write to it through Log.h, which masks secrets.
extern "C" {

/// Always the same address. The pointer there is empty while the file cannot be opened.
ZR_EXPORT std::shared_ptr<spdlog::logger>* GetLogInstance();

/// 0 trace, 1 debug, 2 info (the default), 3 warn, 4 error, 5 critical, 6 off.
ZR_EXPORT void SetLogLevel(int level);
}
