#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>

/// 2048 equal blocks in one allocation, reused first in, first out; the heap
/// takes over when all are out. Not thread-safe. The int results are 0, or 1
/// for a refused call.
class CMBlockPool {
public:
    static constexpr size_t kBlockCount = 2048;

    int Init(size_t blockSize);
    /// Blocks from the heap stay valid, and may still be given to Free.
    void Uninit();

    /// Null for more than the block size.
    void* Alloc(size_t size);
    /// Refuses null and a pooled block that is not out.
    int Free(void* block);

private:
    std::unique_ptr<std::byte[]> m_memory;
    size_t m_blockSize = 0;
    size_t m_stride = 0;
    std::bitset<kBlockCount> m_handedOut;
    std::array<uint16_t, kBlockCount> m_freeRing{};
    size_t m_firstFree = 0;
    size_t m_freeCount = 0;
};
