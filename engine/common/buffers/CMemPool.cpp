/*
 * Puts a header with size class and usable size in front of each block, which tells Free and
 * Realloc how to treat it. Small requests get zeroed blocks of one fixed size, cut from chunks and
 * kept in a free list per class under the mutex. Larger ones come from malloc and are not zeroed.
 * Once statistics are attached, each pooled Alloc and Free writes a line.
 */
#include "CMemPool.h"

#include "engine/common/system/CLogUtil.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kClassCount = 32;

CMemPool::Header* headerOf(void* block) {
    return static_cast<CMemPool::Header*>(block) - 1;
}

} // namespace

CMemPool::CMemPool() = default;

CMemPool::~CMemPool() {
    writeStatistics();
}

void* CMemPool::Alloc(size_t size) {
    constexpr size_t kClassBias = 16;
    // The class is the bit width of size plus 16: 100 gives 116, hence class 7. The cap keeps a
    // huge 64-bit size from wrapping to a small class.
    const auto sizeClass = static_cast<uint32_t>(std::bit_width(std::min<size_t>(size, UINT32_MAX) + kClassBias));
    if (sizeClass >= kPooledClasses)
        return AllocTagged(sizeClass, size);

    const std::lock_guard lock(m_mutex);
    SizeClass& pooled = m_classes[sizeClass];
    if (pooled.freeBlocks.empty() && !addChunk(pooled))
        return nullptr;
    // Takes the block freed last and clears it whole, traces of its former use included.
    void* memory = std::memset(pooled.freeBlocks.back(), 0, kBlockBytes);
    pooled.freeBlocks.pop_back();
    writeStatistics();
    return new (memory) Header{sizeClass, kBlockBytes - sizeof(Header)} + 1;
}

bool CMemPool::addChunk(SizeClass& pooled) {
    try {
        std::unique_ptr<std::byte[]> chunk = newChunk(kBlocksPerChunk * kBlockBytes);
        // Reserved before the chunk is stored, so the push_back calls below cannot throw, and a
        // failure leaves no chunk without its blocks listed.
        pooled.freeBlocks.reserve(pooled.freeBlocks.size() + kBlocksPerChunk);
        m_chunks.push_back(std::move(chunk));
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (size_t i = 0; i < kBlocksPerChunk; ++i)
        pooled.freeBlocks.push_back(m_chunks.back().get() + i * kBlockBytes);
    ++pooled.chunks;
    return true;
}

std::unique_ptr<std::byte[]> CMemPool::newChunk(size_t bytes) {
    return std::make_unique_for_overwrite<std::byte[]>(bytes);
}

void* CMemPool::Realloc(void* block, size_t size) {
    // A size equal to the usable one already moves the block, and a smaller one never shrinks it.
    if (block && headerOf(block)->usableSize > size)
        return block;
    void* larger = Alloc(size);
    if (larger && block) {
        // Here `size` is at least the old usable size, so the copy stays within the request. If
        // Alloc fails, the old block remains valid and with the caller.
        std::memcpy(larger, block, headerOf(block)->usableSize);
        Free(block);
    }
    return larger;
}

void CMemPool::Free(void* block) {
    if (!block)
        return;
    Header* header = headerOf(block);
    if (header->sizeClass >= kPooledClasses)
        return FreeTagged(header);
    const std::lock_guard lock(m_mutex);
    m_classes[header->sizeClass].freeBlocks.push_back(reinterpret_cast<std::byte*>(header));
    writeStatistics();
}

void* CMemPool::AllocTagged(uint32_t sizeClass, size_t size) {
    // Class 32 begins at 2^31 - 16 bytes, from where on requests get null.
    void* memory = sizeClass < kClassCount && size <= UINT32_MAX ? std::malloc(sizeof(Header) + size) : nullptr;
    return memory ? new (memory) Header{sizeClass, static_cast<uint32_t>(size)} + 1 : nullptr;
}

void CMemPool::FreeTagged(void* header) {
    std::free(header);
}

void CMemPool::AttachStatistics(uint32_t id, const char* folder) {
    constexpr size_t kFlushBytes = 4096;
    char name[sizeof "pool_00000000.log"];
    std::snprintf(name, sizeof name, "pool_%08x.log", id);
    const std::lock_guard lock(m_mutex);
    m_statistics = std::make_unique<CLogUtil>(kFlushBytes, SIZE_MAX);
    m_statistics->Open(CLogUtil::Mode::Buffered, name, folder);
    m_statistics->SetEnabled(true);
}

// Pooled calls hold the mutex here; the destructor does not, so no other thread may still use the
// pool by then.
void CMemPool::writeStatistics() {
    if (!m_statistics)
        return;
    std::string classes;
    size_t bytesInUse = 0;
    for (uint32_t sizeClass = 2; sizeClass < kPooledClasses; ++sizeClass) {
        const SizeClass& pooled = m_classes[sizeClass];
        classes += "[" + std::to_string(pooled.chunks) + "]" + std::to_string(pooled.blocksInUse()) + "\t";
        // Counts each block as 2 to the power of its class, not as its real size: three of class 7
        // add 384.
        bytesInUse += pooled.blocksInUse() << sizeClass;
    }
    const size_t totalBytes = m_chunks.size() * kBlocksPerChunk * kBlockBytes;
    m_statistics->Write(0, "%s total: %zu, in use %zu", classes.c_str(), totalBytes, bytesInUse);
}
