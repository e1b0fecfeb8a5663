/*
 * Routes allocation to a pool or, with a null context, to the heap, and maps pages for generated
 * code. A block must be resized and freed with the context that it came from. Generated code is
 * written between an unlock and a lock, and cannot run in that time.
 */
#include "PlatMemory.h"

#include <sys/mman.h>
#include <sys/sysinfo.h>

void* PlatMemAlloc(PlatMemPool* context, size_t size) {
    return context ? PlatMemPoolAlloc(context, size) : std::malloc(size);
}

// A null block means a new allocation on the heap, but gives null from a pool.
void* PlatMemRealloc(PlatMemPool* context, void* block, size_t size) {
    return context ? PlatMemPoolRealloc(context, block, size) : std::realloc(block, size);
}

void PlatMemFree(PlatMemPool* context, void* block) {
    if (context)
        PlatMemPoolFree(context, block);
    else
        std::free(block);
}

int PlatMemCmp(const void* a, const void* b, size_t count) {
    const int order = std::memcmp(a, b, count);
    // memcmp promises only a sign, so an order of -7 becomes 0 - 1 = -1.
    return (order > 0) - (order < 0);
}

bool PlatMemGetStatus(uint64_t* used, uint64_t* available) {
    struct sysinfo info {};
    if (sysinfo(&info) != 0)
        return false;
    *available = (uint64_t{info.freeram} + info.freeswap) * info.mem_unit;
    *used = (uint64_t{info.totalram} + info.totalswap) * info.mem_unit - *available;
    return true;
}

PlatExecMem* PlatExecMemAlloc(size_t size) {
    void* address = mmap(nullptr, size, PROT_READ | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return address == MAP_FAILED ? nullptr : new PlatExecMem{address, size};
}

void PlatExecMemFree(PlatExecMem* block) {
    if (block)
        munmap(block->address, block->size);
    delete block;
}

void* PlatExecMemUnlock(PlatExecMem* block, size_t size) {
    // mprotect works on whole pages: with pages of 4096 bytes, a size of 5000 changes 8192.
    // Locking again with a smaller size can leave the later pages writable.
    if (!block || block->size < size || mprotect(block->address, size, PROT_READ | PROT_WRITE) != 0)
        return nullptr;
    return block->address;
}

void PlatExecMemLock(PlatExecMem* block, size_t size) {
    if (block && size <= block->size)
        mprotect(block->address, size, PROT_READ | PROT_EXEC);
}
