#pragma once

#include "WatchDogMemory.h"
#include "ZrCrashDump.h"

struct DumpFolder {
    std::filesystem::path root; ///< the reports go into its "minidump"
    std::size_t maxDumps = 10;
};

/// Attaches to the crashed process and writes its signal, the stack of each thread and its modules, after making room
/// among the older reports. `faultingModule`, when given, becomes part of the file's name. Where the root's "minidump"
/// cannot be written (an installed or read-only copy of the program), the report goes into the "minidump" of the
/// user's data folder.
void writeCrashReport(const WatchDogDumpInfo& info, const DumpFolder& folder, const std::string& faultingModule,
                      const ShowCrashError& showError);
