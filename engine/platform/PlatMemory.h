// Allocation from the heap (a null context) or from a pool inside a buffer of the caller's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

/// A pool never grows and has no lock. It lives in its buffer and needs no destruction.
class PlatMemPool;

/// Null when the buffer is null or too small.
PlatMemPool* PlatMemPoolCreate(void* buffer, size_t size);
/// Null for size 0 and when there is no room.
void* PlatMemPoolAlloc(PlatMemPool* pool, size_t size);
/// Null, with the block kept, for a null block, size 0 and when there is no room.
void* PlatMemPoolRealloc(PlatMemPool* pool, void* block, size_t size);
void PlatMemPoolFree(PlatMemPool* pool, void* block);

inline void* PlatHeapAlloc(PlatMemPool*, size_t size) {
    return std::malloc(size);
}
inline void* PlatHeapRealloc(PlatMemPool*, void* block, size_t size) {
    return std::realloc(block, size);
}
inline void PlatHeapFree(PlatMemPool*, void* block) {
    std::free(block);
}

void* PlatMemAlloc(PlatMemPool* context, size_t size);
void* PlatMemRealloc(PlatMemPool* context, void* block, size_t size);
void PlatMemFree(PlatMemPool* context, void* block);
inline constexpr auto PlatMemAllocEx = PlatMemAlloc;
inline constexpr auto PlatMemReallocEx = PlatMemRealloc;

inline void* PlatMemSet(void* to, int value, size_t count) {
    return std::memset(to, value, count);
}
inline void* PlatMemCpy(void* to, const void* from, size_t count) {
    return std::memcpy(to, from, count);
}
inline void* PlatMemMove(void* to, const void* from, size_t count) {
    return std::memmove(to, from, count);
}
/// Exactly -1, 0 or 1.
int PlatMemCmp(const void* a, const void* b, size_t count);

/// Bytes of the machine's memory and swap space.
bool PlatMemGetStatus(uint64_t* used, uint64_t* available);

/// Memory for generated code: either executable (locked) or writable, never both.
struct PlatExecMem {
    void* address;
    size_t size;
};

/// Starts locked. Null for size 0 and on failure.
PlatExecMem* PlatExecMemAlloc(size_t size);
void PlatExecMemFree(PlatExecMem* block);
/// Makes the first `size` bytes writable and returns their address; null when the block is smaller.
void* PlatExecMemUnlock(PlatExecMem* block, size_t size);
void PlatExecMemLock(PlatExecMem* block, size_t size);
