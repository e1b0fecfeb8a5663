/*
 * Puts events, mutexes and a counting semaphore behind plain functions that check the handle
 * before they use it. Each semaphore handle only holds a shared pointer to its count, so several
 * handles can work on one count. Release and wait meet in the mutex and condition variable of that
 * count.
 */
#include "PlatSync.h"

#include <map>
#include <memory>
#include <string>

namespace {

struct SemaphoreCount {
    SemaphoreCount(int initial, int limit) : maximum(limit), value(initial) {}

    const int maximum;
    std::mutex mutex;
    std::condition_variable released;
    int value;
};

// The map keeps weak pointers, so a count lives as long as some handle to it. While it lives, a
// second creator's `initial` and `maximum` are ignored; once it is gone, the next creator starts
// afresh. One lock covers lookup and insertion, or two threads could make separate counts for the
// same name.
std::shared_ptr<SemaphoreCount> namedCount(const std::string& name, int initial, int maximum) {
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<SemaphoreCount>> counts;

    const std::lock_guard lock(mutex);
    auto count = counts[name].lock();
    if (!count)
        counts[name] = count = std::make_shared<SemaphoreCount>(initial, maximum);
    return count;
}

template <typename Handle>
int destroy(Handle* handle) {
    const int result = handle ? kPlatOk : kPlatBadArgument;
    delete handle;
    return result;
}

} // namespace

struct PlatSemaphore {
    std::shared_ptr<SemaphoreCount> count;
};

CQM2Event* PlatEventCreate(int type) {
    return new CQM2Event(type);
}

int PlatEventDestroy(CQM2Event* event) {
    return destroy(event);
}

int PlatEventSet(CQM2Event* event) {
    return event ? event->Set() : kPlatBadArgument;
}

int PlatEventReset(CQM2Event* event) {
    return event ? event->Reset() : kPlatBadArgument;
}

int PlatEventWait(CQM2Event* event, int milliseconds) {
    return event ? event->Wait(milliseconds) : kPlatBadArgument;
}

CQM2Mutex* PlatMutexCreate() {
    return new CQM2Mutex;
}

// Null counts as success here, unlike in the other two destroy functions.
int PlatMutexDestroy(CQM2Mutex* mutex) {
    delete mutex;
    return kPlatOk;
}

int PlatMutexLock(CQM2Mutex* mutex) {
    return mutex ? mutex->Lock() : kPlatBadArgument;
}

int PlatMutexUnlock(CQM2Mutex* mutex) {
    return mutex ? mutex->Unlock() : kPlatBadArgument;
}

PlatSemaphore* PlatSemaphoreCreate(const char* name, int initial, int maximum) {
    if (initial < 0 || maximum < initial || maximum <= 0)
        return nullptr;
    return new PlatSemaphore{name ? namedCount(name, initial, maximum)
                                  : std::make_shared<SemaphoreCount>(initial, maximum)};
}

int PlatSemaphoreDestroy(PlatSemaphore* semaphore) {
    return destroy(semaphore);
}

int PlatSemaphoreRelease(PlatSemaphore* semaphore) {
    if (!semaphore)
        return kPlatBadArgument;
    SemaphoreCount& count = *semaphore->count;
    const std::lock_guard lock(count.mutex);
    if (count.value == count.maximum)
        return kPlatFailed;
    ++count.value;
    // One unit can satisfy one waiter, so waking a single thread is enough.
    count.released.notify_one();
    return kPlatOk;
}

int PlatSemaphoreWait(PlatSemaphore* semaphore) {
    if (!semaphore)
        return kPlatBadArgument;
    SemaphoreCount& count = *semaphore->count;
    std::unique_lock lock(count.mutex);
    // The predicate covers spurious wake-ups and a unit that another thread took first.
    count.released.wait(lock, [&] { return count.value > 0; });
    --count.value;
    return kPlatOk;
}
