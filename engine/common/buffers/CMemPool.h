#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class CLogUtil;

/// A small-object allocator. Requests up to 4079 bytes get a zeroed 8 KiB block from the free list of their size
/// class; larger ones go to the heap. Pooled blocks end with the pool. Any thread.
class CMemPool {
public:
    /// Stands in front of every block.
    struct Header {
        uint32_t sizeClass; ///< the bits needed to write the requested size + 16
        uint32_t usableSize;
    };

    CMemPool();
    virtual ~CMemPool();

    /// Null for 2 GiB and more, and when memory runs out.
    void* Alloc(size_t size);
    /// Keeps the block while it is larger than `size`. On failure it returns null and the block stays valid.
    void* Realloc(void* block, size_t size);
    void Free(void* block);

    /// A heap block with the given class in its header, and its release by the address of that header.
    static void* AllocTagged(uint32_t sizeClass, size_t size);
    static void FreeTagged(void* header);

    /// From now on every change of the pooled classes is summed up in `folder`/pool_<id>.log.
    void AttachStatistics(uint32_t id, const char* folder);

protected:
    /// Where the pooled blocks come from, a chunk at a time; throws std::bad_alloc when memory runs out.
    virtual std::unique_ptr<std::byte[]> newChunk(size_t bytes);

private:
    static constexpr uint32_t kPooledClasses = 13;
    static constexpr size_t kBlockBytes = 8192;
    static constexpr size_t kBlocksPerChunk = 4;

    struct SizeClass {
        std::vector<std::byte*> freeBlocks;
        size_t chunks = 0;
        size_t blocksInUse() const { return chunks * kBlocksPerChunk - freeBlocks.size(); }
    };

    /// False when memory runs out.
    bool addChunk(SizeClass& pooled);
    void writeStatistics();

    std::mutex m_mutex;
    std::vector<std::unique_ptr<std::byte[]>> m_chunks;
    std::array<SizeClass, kPooledClasses> m_classes;
    std::unique_ptr<CLogUtil> m_statistics;
};
