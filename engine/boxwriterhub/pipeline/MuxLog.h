/*
 * Gives log lines one shared prefix, joined to a literal format string.
 */
#pragma once

#include "engine/platform/PlatLog.h"

#define HUB_LOG(format, ...) PlatLogPrint("[BOXWRITERHUB] Mp4MuxManager::" format __VA_OPT__(, ) __VA_ARGS__)
