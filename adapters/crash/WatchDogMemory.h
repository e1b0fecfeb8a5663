#pragma once

#include "base/UniqueFd.h"

#include <chrono>
#include <cstdint>
#include <semaphore.h>
#include <string>

/// What the crashed process tells of itself.
struct WatchDogDumpInfo {
    char exeName[100];
    pid_t processId;
    pid_t threadId;
    int signal;
    int signalCode;
    std::uintptr_t faultAddress;
};

struct WatchDogBlock {
    WatchDogDumpInfo info;
    pid_t watchDogId;
    sem_t ZrWatchCrashAlready; ///< the watchdog is ready
    sem_t ZrWatchCrashReport;  ///< the client asks for a dump
    sem_t ZrCrashDumpFinish;   ///< the attempt at one is over
    sem_t ZrWatchCrashQuit;    ///< the watchdog is to end without a dump
};

/// The shared memory in which client and watchdog meet. The watchdog keeps it locked while it lives, which tells it
/// from one that was killed. Everything but name() may be called in a signal handler.
class WatchDogMemory {
public:
    /// One for each user and data folder.
    static std::string name();

    WatchDogMemory() = default;
    ~WatchDogMemory();

    /// The watchdog's side. `name` must outlive this object.
    bool create(const char* name);
    /// The client's side; false unless a watchdog is there.
    bool open(const char* name);

    WatchDogBlock* operator->() const { return m_block; }

private:
    bool map();

    zr::UniqueFd m_file;
    WatchDogBlock* m_block = nullptr;
    const char* m_createdName = nullptr;
};

bool waitForEvent(sem_t& event, std::chrono::milliseconds limit);
void CrashTrace(const char* step);
