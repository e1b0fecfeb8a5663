// The engine's diagnostics. Every deliverable links its own copy, so each has
// its own level and log.
#pragma once

#include <cstddef>

// ---- Printing: one line to standard error, behind a time and thread prefix.
// Any thread. ----

inline constexpr unsigned kPlatLogSilent = 0;
inline constexpr unsigned kPlatLogNormal = 1;
inline constexpr unsigned kPlatLogVerbose = 2;

/// The level starts at kPlatLogSilent.
void PlatLogSetLevel(unsigned level);

/// Prints at kPlatLogNormal and above. Secrets in the text are masked, and the
/// line gets exactly one line end.
[[gnu::format(printf, 1, 2)]] void PlatLogPrint(const char* format, ...);

/// Print at kPlatLogVerbose and above.
[[gnu::format(printf, 1, 2)]] void PlatLogPrintVerbose(const char* format, ...);
[[gnu::format(printf, 2, 3)]] void PlatLogPrintEx(int ignored, const char* format, ...);

// ---- The optional log file and its media dumps. Any thread. ----

enum class PlatDumpType { AudioIn = 4, VideoIn = 8, AudioOut = 16, VideoOut = 32, AudioDeviceIn = 64 };

/// Replaces the log by an empty one at `path`. Without a usable path the log
/// has no file. Returns 0.
int PlatLogOpen(const char* path);

/// Opens `<prefix>_Qmlib3Player.log`. From kPlatLogVerbose on, dumps go to
/// `<prefix>_AudioIn.dump` and the like.
void PlatLogInit(const char* prefix, unsigned level);

void PlatLogWriteRaw(const char* text, size_t length);
void PlatLogFlush();
void PlatLogDump(PlatDumpType type, const void* data, size_t length);
bool PlatLogIsDumpEnabled();
void PlatLogClose();
