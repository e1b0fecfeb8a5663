/*
 * Sends a printf-style message to the platform log behind a fixed prefix, so the format must be a
 * string literal.
 */
#pragma once

#include "engine/platform/PlatLog.h"

#define CONVERT_LOG(format, ...) PlatLogPrint("[DumpConvert] CDumpConvert::" format __VA_OPT__(, ) __VA_ARGS__)
