#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

/// A byte queue of fixed capacity whose unread bytes are always contiguous: it
/// never wraps, but moves them to the front when it needs the room. Memory is
/// touched only as it fills. Markers remember positions in the data. Not
/// thread-safe. The int results are 0, or 1 for a refused call.
class CMRingBuffer {
public:
    static constexpr uint32_t kNoMarker = 0xFFFFFFFF;
    using MarkerCallback = int (*)(uint32_t offset, void* buffer);

    CMRingBuffer();

    int Alloc(uint32_t capacity);
    int Free();
    void Uninit();
    bool IsNull() const { return !m_data; }
    /// Drops the data. Markers stay.
    int Reset();

    /// Room for `wanted` bytes, or all there is for 0; less than wanted only when
    /// not `strict`. Null when there is none. May move or overwrite what earlier
    /// read pointers refer to.
    uint8_t* GetWritePtr(uint32_t wanted, uint32_t* length, bool strict);
    int Commit(uint32_t length);

    /// The unread bytes, at most `maximum` unless that is 0. Null, with the
    /// outputs untouched, when there are none. `marker` receives the offset of a
    /// marker within or right behind them, or kNoMarker.
    uint8_t* GetReadPtr(uint32_t maximum, uint32_t* length, uint32_t* marker = nullptr);
    int Consume(uint32_t length);

    uint32_t GetDataLength() const { return m_write - m_read; }
    uint32_t GetCapacity() const { return m_capacity; }

    /// Lets a producer mark positions without knowing this class.
    int GetMarkerCallback(MarkerCallback* function, void** user);
    /// Marks the position `offset` bytes behind the write offset; dropped when
    /// all 64 markers are in use.
    static int OnMarker(uint32_t offset, void* buffer);

private:
    bool shouldCompact(uint32_t wanted) const;
    void compact();

    std::unique_ptr<uint8_t[]> m_data;
    uint32_t m_capacity = 0;
    uint32_t m_read = 0;
    uint32_t m_write = 0;
    std::array<uint32_t, 64> m_markers;
};
