/*
 * Hands out blocks from a fixed buffer, each led by a 16-byte header that records its extent. A
 * request is served from the untouched top first, then by first fit from the free list, whose
 * links live in the headers of the free extents. Free extents never touch each other or the top,
 * because giveBack merges them.
 */
#include "PlatMemory.h"

#include <algorithm>
#include <limits>
#include <memory>

/// Sits at the start of the caller's buffer; units of 32 bytes follow. Blocks are cut from the untouched top
/// while that lasts. Freed ones wait in a list, highest first, merged with their neighbours and with the top.
class PlatMemPool {
public:
    static constexpr size_t kUnitBytes = 32;

    explicit PlatMemPool(uint32_t units) : m_topFreeUnits(units) {}

    void* allocate(size_t size) {
        const size_t units = unitsFor(size);
        return size == 0 ? nullptr : take(units);
    }

    void* reallocate(void* memory, size_t size) {
        Block* block = blockOf(memory);
        const size_t units = unitsFor(size);
        if (units <= block->self.units) {
            // Shrinking a block of 5 units to 40 bytes keeps 2 units in place and frees the 3
            // behind them.
            const Extent tail{static_cast<uint32_t>(block->self.index + units),
                              static_cast<uint32_t>(block->self.units - units)};
            block->self.units = units;
            if (tail.units > 0)
                giveBack(tail);
            return memory;
        }
        // The spare unit saves the next move of a block that grows little by little.
        void* larger = take(units + 1);
        // The old block is released only after the copy, since giveBack may write a header over
        // its data. When there is no room, it stays as it was.
        if (larger) {
            std::memcpy(larger, memory, block->self.units * kUnitBytes - sizeof(Block));
            release(memory);
        }
        return larger;
    }

    void release(void* memory) { giveBack(blockOf(memory)->self); }

private:
    struct Extent {
        uint32_t index = 0;
        uint32_t units = 0; ///< 0 ends the free list
        uint32_t end() const { return index + units; }
    };

    struct Block {
        Extent self;
        Extent nextFree;
    };

    // Rounds the size plus its header up to units, dividing first so that a size near the maximum
    // cannot wrap. 16 bytes need 63 / 32 = 1 unit, 17 bytes need 64 / 32 = 2.
    static size_t unitsFor(size_t size) {
        return size / kUnitBytes + (size % kUnitBytes + sizeof(Block) + kUnitBytes - 1) / kUnitBytes;
    }
    static Block* blockOf(void* memory) { return static_cast<Block*>(memory) - 1; }
    Block* at(uint32_t index) {
        return reinterpret_cast<Block*>(reinterpret_cast<std::byte*>(this + 1) + index * kUnitBytes);
    }
    Block* place(Extent extent, Extent nextFree = {0, 0}) { return new (at(extent.index)) Block{extent, nextFree}; }

    void* take(size_t wanted) {
        // A plain cast could cut a huge count down to a small one and hand out a block that is too
        // short.
        const auto units = static_cast<uint32_t>(std::min<size_t>(wanted, std::numeric_limits<uint32_t>::max()));
        if (units <= m_topFreeUnits) {
            m_topFreeUnits -= units;
            m_topIndex += units;
            return place({m_topIndex - units, units}) + 1;
        }
        // Points at the field that names the current extent, either the list head or a header's
        // nextFree, so assigning through it replaces or unlinks that extent.
        Extent* link = &m_firstFree;
        while (link->units != 0 && link->units < units)
            link = &at(link->index)->nextFree;
        if (link->units == 0)
            return nullptr;

        const Block found = *at(link->index);
        // Taking 2 units from 5 at index 10 hands out 10 and 11 and leaves 3 units at 12. The rest
        // takes over the old place in the list, which keeps the order.
        const Extent rest{found.self.index + units, found.self.units - units};
        *link = rest.units == 0 ? found.nextFree : place(rest, found.nextFree)->self;
        return place({found.self.index, units}) + 1;
    }

    // With 2 free units at 4 and 2 at 8, freeing the 2 at 6 first gives 4 units at 6, then 6 units
    // at 4. If the top begins at 10, it drops to 4 and the list gets no entry.
    void giveBack(Extent freed) {
        Extent* link = &m_firstFree;
        while (link->units != 0 && link->index > freed.end())
            link = &at(link->index)->nextFree;
        if (link->units != 0 && link->index == freed.end()) {
            freed.units += link->units;
            *link = at(link->index)->nextFree;
        }
        if (link->units != 0 && link->end() == freed.index) {
            freed = {link->index, link->units + freed.units};
            *link = at(link->index)->nextFree;
        }
        if (freed.end() == m_topIndex) {
            m_topIndex = freed.index;
            m_topFreeUnits += freed.units;
        } else {
            *link = place(freed, *link)->self;
        }
    }

    uint32_t m_topIndex = 0;
    uint32_t m_topFreeUnits;
    Extent m_firstFree;
};

PlatMemPool* PlatMemPoolCreate(void* buffer, size_t size) {
    // std::align also advances the buffer and takes the padding off the size. 1000 aligned bytes
    // leave 984 after the pool object, which makes 30 units; fewer than 32 bytes make a pool
    // without units, where every allocation fails.
    if (!buffer || !std::align(alignof(std::max_align_t), sizeof(PlatMemPool) + 1, buffer, size))
        return nullptr;
    return new (buffer) PlatMemPool((size - sizeof(PlatMemPool)) / PlatMemPool::kUnitBytes);
}

void* PlatMemPoolAlloc(PlatMemPool* pool, size_t size) {
    return pool->allocate(size);
}

void* PlatMemPoolRealloc(PlatMemPool* pool, void* block, size_t size) {
    return block && size > 0 ? pool->reallocate(block, size) : nullptr;
}

void PlatMemPoolFree(PlatMemPool* pool, void* block) {
    if (block)
        pool->release(block);
}
