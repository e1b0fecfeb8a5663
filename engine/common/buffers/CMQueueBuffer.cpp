/*
 * Passes units between a free and a filled list under one mutex. A unit that the producer holds is
 * in neither list, while a peeked one stays at the head of the filled list until ReleaseFilled
 * moves it back. Init calls Uninit and Reset with the mutex held, so its thread must be able to
 * lock it again.
 */
#include "CMQueueBuffer.h"

#include "engine/common/CommonResult.h"

namespace {
constexpr int kAlignment = 16;
}

int CMQueueBuffer::Init(int count, int unitSize, bool separate) {
    if (count < 1 || unitSize < 1 || unitSize > INT32_MAX - kAlignment)
        return kCommonBadArgument;
    const std::lock_guard lock(m_mutex);
    Uninit();

    // The 16 extra bytes leave room for unitSize after rounding the address up; the check above
    // keeps this sum within an int.
    const size_t stride = unitSize + kAlignment;
    // Made at full size at once, since the lists keep pointers to the units.
    m_units = std::vector<QueueBufferUnit>(count);
    for (int i = 0; i < count; ++i) {
        if (separate || i == 0)
            m_allocations.emplace_back(new (std::nothrow) uint8_t[separate ? stride : stride * count]);
        // When shared, this is the same block on every pass. For a unitSize of 100 the stride is
        // 116, and unit 2 starts at byte 232.
        uint8_t* memory = m_allocations.back().get();
        if (!memory) {
            Uninit();
            return kCommonNoMemory;
        }
        UnitInit(&m_units[i], separate ? memory : memory + i * stride, static_cast<int>(stride));
    }
    return Reset();
}

int CMQueueBuffer::Uninit() {
    const std::lock_guard lock(m_mutex);
    m_filled.RemoveAll();
    m_free.RemoveAll();
    m_units.clear();
    m_allocations.clear();
    return kCommonOk;
}

// A unit that the producer still holds is listed as free too, so it must not be put back
// afterwards, or it would be listed twice.
int CMQueueBuffer::Reset() {
    const std::lock_guard lock(m_mutex);
    if (m_units.empty())
        return kCommonNotReady;
    m_filled.RemoveAll();
    m_free.RemoveAll();
    for (QueueBufferUnit& unit : m_units) {
        unit.references = 0;
        m_free.AddTail(&unit);
    }
    return kCommonOk;
}

QueueBufferUnit* CMQueueBuffer::GetFreeUnit() {
    const std::lock_guard lock(m_mutex);
    return static_cast<QueueBufferUnit*>(m_free.RemoveHead());
}

int CMQueueBuffer::PutUnit(QueueBufferUnit* unit, bool filled) {
    if (!unit)
        return kCommonBadArgument;
    const std::lock_guard lock(m_mutex);
    (filled ? m_filled : m_free).AddTail(unit);
    return kCommonOk;
}

QueueBufferUnit* CMQueueBuffer::PeekFilled() {
    const std::lock_guard lock(m_mutex);
    if (m_filled.IsEmpty())
        return nullptr;
    auto* unit = static_cast<QueueBufferUnit*>(m_filled.GetHead());
    // Counted under the mutex, so that no other thread can recycle the unit in between.
    AddRef(unit);
    return unit;
}

int CMQueueBuffer::ReleaseFilled(QueueBufferUnit* unit, bool remove) {
    const std::lock_guard lock(m_mutex);
    if (m_filled.IsEmpty() || m_filled.GetHead() != unit)
        return kCommonBadArgument;
    // The reference is dropped even if the removal is then refused. After two peeks the first
    // release with `remove` leaves 1 and returns 5; the second moves the unit.
    const int references = UnitRelease(unit);
    if (!remove)
        return kCommonOk;
    if (references > 0)
        return kCommonNotReady;
    m_free.AddTail(m_filled.RemoveHead());
    return kCommonOk;
}

int CMQueueBuffer::GetFilledCount() {
    const std::lock_guard lock(m_mutex);
    return m_filled.GetCount();
}

bool CMQueueBuffer::IsEmpty() {
    return GetFilledCount() == 0;
}

bool CMQueueBuffer::IsFull() {
    const std::lock_guard lock(m_mutex);
    // Before Init both numbers are 0, so the queue is full as well as empty.
    return m_filled.GetCount() == std::ssize(m_units);
}

int CMQueueBuffer::UnitRelease(QueueBufferUnit* unit) {
    int count = unit->references;
    // A failed exchange reloads `count`, and the loop ends at 0, so the count never turns
    // negative.
    while (count > 0 && !unit->references.compare_exchange_weak(count, count - 1)) {
    }
    return count > 0 ? count - 1 : 0;
}

int CMQueueBuffer::UnitInit(QueueBufferUnit* unit, uint8_t* memory, int size) {
    if (unit->memory)
        return kCommonNotReady;
    void* aligned = memory;
    size_t space = size;
    unit->memory = memory;
    unit->data =
        memory && size >= kAlignment ? static_cast<uint8_t*>(std::align(kAlignment, 1, aligned, space)) : nullptr;
    unit->capacity = size - kAlignment;
    return kCommonOk;
}
