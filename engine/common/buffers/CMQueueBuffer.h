#pragma once

#include "CMPtrList.h"
#include "engine/platform/CQM2Mutex.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

struct QueueBufferUnit {
    void* info = nullptr; ///< the producer's description of the frame
    uint8_t* memory = nullptr;
    uint8_t* data = nullptr; ///< `memory` rounded up to 16 bytes
    int capacity = 0;
    std::atomic<int> references = 0;
};

/// A producer-consumer queue of equally sized units that allocates nothing per
/// frame. Any thread. The producer takes GetFreeUnit, fills it and calls
/// PutUnit; the consumer calls PeekFilled, then ReleaseFilled. Results are
/// those of CommonResult.h.
class CMQueueBuffer {
public:
    /// With `separate` each unit has its own allocation, else they share one.
    int Init(int count, int unitSize, bool separate);
    int Uninit();
    /// Frees every unit, also one that the producer holds. 5 before Init.
    int Reset();

    /// Null when none is free.
    QueueBufferUnit* GetFreeUnit();
    int PutUnit(QueueBufferUnit* unit, bool filled);

    /// The oldest filled unit, with one more reference; null when there is none.
    QueueBufferUnit* PeekFilled();
    /// Drops a reference to the oldest unit (2 for any other). With `remove` it
    /// is freed, or 5 while referenced.
    int ReleaseFilled(QueueBufferUnit* unit, bool remove);

    int GetFilledCount();
    bool IsEmpty();
    bool IsFull();

    /// For a caller that needs several steps at once.
    bool Lock() { return m_mutex.Lock() == kPlatOk; }
    void Unlock() { m_mutex.Unlock(); }

    /// Return the new count.
    static int AddRef(QueueBufferUnit* unit) { return ++unit->references; }
    static int UnitRelease(QueueBufferUnit* unit);

    /// 5 when the unit has memory already.
    static int UnitInit(QueueBufferUnit* unit, uint8_t* memory, int size);
    static void UnitSetInfo(QueueBufferUnit* unit, void* info) { unit->info = info; }
    static void* UnitGetInfo(const QueueBufferUnit* unit) { return unit->info; }
    static uint8_t* UnitGetData(const QueueBufferUnit* unit) { return unit->memory; }
    static uint8_t* UnitGetAlignedData(const QueueBufferUnit* unit) { return unit->data; }
    static int UnitGetCapacity(const QueueBufferUnit* unit) { return unit->capacity; }

private:
    static constexpr int kNodesPerBlock = 256;

    CQM2Mutex m_mutex;
    std::vector<std::unique_ptr<uint8_t[]>> m_allocations;
    std::vector<QueueBufferUnit> m_units;
    CMPtrListEx m_filled{kNodesPerBlock};
    CMPtrListEx m_free{kNodesPerBlock};
};
