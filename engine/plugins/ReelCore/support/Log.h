#pragma once

#include "engine/platform/PlatLog.h"

// One line in the engine log, under the tag of the player object, the player or the recorder.
#define UTILITY_LOG(format, ...) PlatLogPrint("[CommonUtility] " format __VA_OPT__(, ) __VA_ARGS__)
#define PLAYER_LOG(format, ...) PlatLogPrint("[Strovia] " format __VA_OPT__(, ) __VA_ARGS__)
#define PLAYER_LOG_VERBOSE(format, ...) PlatLogPrintVerbose("[Strovia] " format __VA_OPT__(, ) __VA_ARGS__)
#define MUX_LOG(format, ...) PlatLogPrint("[MP4MUX] " format __VA_OPT__(, ) __VA_ARGS__)
