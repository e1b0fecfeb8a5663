#pragma once

#include "PlatResult.h"

#include <mutex>

/// The engine's lock. Its owner may take it again. Hold it with std::lock_guard
/// or std::unique_lock.
class CQM2Mutex : public std::recursive_mutex {
public:
    int Lock() {
        lock();
        return kPlatOk;
    }
    int Unlock() {
        unlock();
        return kPlatOk;
    }
};
