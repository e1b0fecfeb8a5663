/*
 * Tags this plugin's log lines, at normal and verbose level.
 */
#pragma once

#include "engine/platform/PlatLog.h"

/* The format must be a string literal, as the tag is joined to it. */
#define READER_LOG(format, ...) PlatLogPrint("[Win32FrameDecode] " format __VA_OPT__(, ) __VA_ARGS__)
#define READER_LOG_VERBOSE(format, ...) PlatLogPrintVerbose("[Win32FrameDecode] " format __VA_OPT__(, ) __VA_ARGS__)
