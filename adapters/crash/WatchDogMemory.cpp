/*
 * Shares one block of semaphores and crash data between the watchdog and a crashing process.
 * create() builds the block and holds an exclusive file lock on it; open() accepts a block only
 * while that lock is held, so memory left by a dead watchdog is refused.
 */
#include "WatchDogMemory.h"

#include "adapters/host/Folders.h"

#include <cstring>
#include <fcntl.h>
#include <fmt/core.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>

namespace {

constexpr std::size_t kMappingBytes = 10240;
static_assert(sizeof(WatchDogBlock) <= kMappingBytes);

const bool kTracing = std::getenv("ZDESK_CRASH_TRACE") != nullptr;

} // namespace

std::string WatchDogMemory::name() {
    // Both processes must arrive at the same name, so it is built from the user and the data
    // folder.
    return fmt::format("/ZrWatchDogMemory-{}-{:x}", getuid(), hash_value(zr::GetAppDataFolder()));
}

WatchDogMemory::~WatchDogMemory() {
    if (m_createdName)
        shm_unlink(m_createdName);
    if (m_block)
        munmap(m_block, kMappingBytes);
}

bool WatchDogMemory::create(const char* name) {
    // A leftover from a watchdog that was killed would make O_EXCL fail.
    shm_unlink(name);
    m_file.reset(shm_open(name, O_RDWR | O_CREAT | O_EXCL, 0600));
    if (!m_file)
        return false;
    // Only the pointer is kept: the string must outlive this object, whose destructor unlinks the
    // name.
    m_createdName = name;
    if (ftruncate(m_file.get(), kMappingBytes) != 0 || !map())
        return false;
    m_block->watchDogId = getpid();
    for (sem_t* event : {&m_block->ZrWatchCrashQuit, &m_block->ZrWatchCrashReport, &m_block->ZrWatchCrashAlready,
                         &m_block->ZrCrashDumpFinish})
        sem_init(event, 1, 0);
    // Locked last, so that open() refuses the block until its semaphores are ready.
    return flock(m_file.get(), LOCK_EX) == 0;
}

bool WatchDogMemory::open(const char* name) {
    m_file.reset(shm_open(name, O_RDWR, 0));
    struct stat status {};
    if (m_file && fstat(m_file.get(), &status) == 0 && status.st_uid == geteuid() &&
        flock(m_file.get(), LOCK_SH | LOCK_NB) != 0 && map())
        return true;
    // Closing the file also gives up a shared lock that was obtained.
    m_file.reset();
    return false;
}

bool WatchDogMemory::map() {
    void* address = mmap(nullptr, kMappingBytes, PROT_READ | PROT_WRITE, MAP_SHARED, m_file.get(), 0);
    m_block = address == MAP_FAILED ? nullptr : static_cast<WatchDogBlock*>(address);
    return m_block != nullptr;
}

bool waitForEvent(sem_t& event, std::chrono::milliseconds limit) {
    using namespace std::chrono;
    const nanoseconds end = steady_clock::now().time_since_epoch() + limit;
    // An absolute deadline keeps retries after a signal from lengthening the wait. 5.9 s plus 200
    // ms becomes 6 s and 100000000 ns.
    const timespec deadline{duration_cast<seconds>(end).count(), (end % 1s).count()};
    return TEMP_FAILURE_RETRY(sem_clockwait(&event, CLOCK_MONOTONIC, &deadline)) == 0;
}

void CrashTrace(const char* step) {
    if (!kTracing)
        return;
    // Uses plain write(), since this also runs inside the signal handler, where stdio may be
    // locked.
    for (const char* text : {"###$$$$", step, "\n"})
        std::ignore = write(STDERR_FILENO, text, std::strlen(text));
}
