/*
 * Hands out blocks of one allocation through a ring of free indices. The header in front of each
 * block keeps its index, by which Free finds the slot again. When the ring is empty, Alloc turns
 * to malloc and writes an index that no slot has, so that Free can tell the two kinds apart.
 */
#include "CMBlockPool.h"

#include "engine/common/CommonResult.h"

#include <cstdlib>
#include <numeric>

namespace {

/// Stands in front of every block.
struct alignas(std::max_align_t) Header {
    size_t index;
};

constexpr size_t kHeapIndex = CMBlockPool::kBlockCount + 1;

void* tag(void* memory, size_t index) {
    return memory ? new (memory) Header{index} + 1 : nullptr;
}

} // namespace

int CMBlockPool::Init(size_t blockSize) {
    if (blockSize == 0)
        return kCommonRefused;
    Uninit();
    // Header plus block, rounded up to whole headers, which keeps every block aligned. With a
    // 16-byte header, 100 bytes take 128.
    m_stride = (blockSize + 2 * sizeof(Header) - 1) / sizeof(Header) * sizeof(Header);
    m_memory.reset(new (std::nothrow) std::byte[m_stride * kBlockCount]);
    if (!m_memory)
        return kCommonRefused;
    m_blockSize = blockSize;
    std::iota(m_freeRing.begin(), m_freeRing.end(), 0);
    m_freeCount = kBlockCount;
    return kCommonOk;
}

void CMBlockPool::Uninit() {
    m_memory.reset();
    m_handedOut.reset();
    m_blockSize = m_firstFree = m_freeCount = 0;
}

void* CMBlockPool::Alloc(size_t size) {
    if (!m_memory || size > m_blockSize)
        return nullptr;
    if (m_freeCount == 0)
        return tag(std::malloc(sizeof(Header) + size), kHeapIndex);
    const size_t index = m_freeRing[m_firstFree];
    m_firstFree = (m_firstFree + 1) % kBlockCount;
    --m_freeCount;
    m_handedOut.set(index);
    return tag(&m_memory[index * m_stride], index);
}

int CMBlockPool::Free(void* block) {
    if (!block)
        return kCommonRefused;
    Header* header = static_cast<Header*>(block) - 1;
    const size_t index = header->index;
    if (index == kHeapIndex) {
        std::free(header);
        return kCommonOk;
    }
    if (index >= kBlockCount || !m_handedOut[index] || static_cast<void*>(header) != &m_memory[index * m_stride])
        return kCommonRefused;
    m_handedOut.reset(index);
    // Freed indices queue up behind the free ones: with the first at 5 and 2040 free, the slot is
    // 2045.
    m_freeRing[(m_firstFree + m_freeCount++) % kBlockCount] = static_cast<uint16_t>(index);
    return kCommonOk;
}
