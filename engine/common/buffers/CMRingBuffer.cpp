/*
 * Holds the unread bytes between a read and a write offset. The producer fills what GetWritePtr
 * returns and then calls Commit; the consumer uses GetReadPtr and then Consume. Markers are
 * offsets into the same memory, so Consume drops those it passes and compact() shifts the others
 * along with the data.
 */
#include "CMRingBuffer.h"

#include "engine/common/CommonResult.h"

#include <algorithm>
#include <cstring>

CMRingBuffer::CMRingBuffer() {
    m_markers.fill(kNoMarker);
}

int CMRingBuffer::Alloc(uint32_t capacity) {
    if (capacity == 0)
        return kCommonRefused;
    // The old data goes first, so it is lost even when the new allocation fails.
    Uninit();
    m_data.reset(new (std::nothrow) uint8_t[capacity]);
    m_capacity = m_data ? capacity : 0;
    return m_data ? kCommonOk : kCommonRefused;
}

int CMRingBuffer::Free() {
    const int result = m_data ? kCommonOk : kCommonRefused;
    Uninit();
    return result;
}

void CMRingBuffer::Uninit() {
    m_data.reset();
    m_capacity = m_read = m_write = 0;
}

int CMRingBuffer::Reset() {
    m_read = m_write = 0;
    return m_data ? kCommonOk : kCommonRefused;
}

uint8_t* CMRingBuffer::GetWritePtr(uint32_t wanted, uint32_t* length, bool strict) {
    *length = 0;
    // Has to precede the calculation of the room, since compacting lowers the write offset.
    if (shouldCompact(wanted))
        compact();
    const uint32_t room = m_capacity - m_write;
    if (room == 0 || (strict && wanted > room))
        return nullptr;
    *length = wanted == 0 ? room : std::min(wanted, room);
    return m_data.get() + m_write;
}

int CMRingBuffer::Commit(uint32_t length) {
    if (length > m_capacity - m_write)
        return kCommonRefused;
    m_write += length;
    return kCommonOk;
}

uint8_t* CMRingBuffer::GetReadPtr(uint32_t maximum, uint32_t* length, uint32_t* marker) {
    const uint32_t unread = GetDataLength();
    if (unread == 0)
        return nullptr;
    *length = maximum == 0 ? unread : std::min(maximum, unread);
    if (marker) {
        // The end counts as well: with the read offset at 100 and a length of 50, a marker at 150
        // is reported as 50. The first matching slot wins, even if another marker is nearer.
        const auto found = std::ranges::find_if(
            m_markers, [&](uint32_t at) { return at != kNoMarker && at >= m_read && at - m_read <= *length; });
        *marker = found == m_markers.end() ? kNoMarker : *found - m_read;
    }
    return m_data.get() + m_read;
}

int CMRingBuffer::Consume(uint32_t length) {
    if (length == 0 || length > GetDataLength())
        return kCommonRefused;
    m_read += length;
    // A marker exactly at the new read offset stays, and is next reported as 0.
    std::ranges::replace_if(
        m_markers, [this](uint32_t at) { return at < m_read; }, kNoMarker);
    return kCommonOk;
}

int CMRingBuffer::GetMarkerCallback(MarkerCallback* function, void** user) {
    *function = OnMarker;
    *user = this;
    return kCommonOk;
}

int CMRingBuffer::OnMarker(uint32_t offset, void* buffer) {
    auto& self = *static_cast<CMRingBuffer*>(buffer);
    const auto slot = std::ranges::find(self.m_markers, kNoMarker);
    // Counts from the write offset before the new bytes are committed. A marker that finds no slot
    // is dropped, yet the result is still 0.
    if (offset != kNoMarker && slot != self.m_markers.end())
        *slot = self.m_write + offset;
    return kCommonOk;
}

bool CMRingBuffer::shouldCompact(uint32_t wanted) const {
    if (m_read == 0)
        return false;
    // Starting over in a drained buffer costs nothing, and keeps a live stream within the same few pages.
    if (m_read == m_write)
        return true;
    const uint32_t room = m_capacity - m_write;
    // Of 1000 bytes at most 100 are left and 800 are read, so at most 200 have to be moved. The
    // product needs 64 bits for large capacities.
    const bool nearlyUsedUp = room <= m_capacity / 10 && m_read >= uint64_t{m_capacity} * 4 / 5;
    // When even moving would not make enough room, this gives no reason to move.
    const bool makesItFit = wanted > room && wanted <= room + m_read;
    return nearlyUsedUp || makesItFit || room == 0;
}

void CMRingBuffer::compact() {
    // The ranges may overlap, which memcpy does not allow. The read offset is cleared last, since
    // the markers and the write offset are reduced by it.
    std::memmove(m_data.get(), m_data.get() + m_read, GetDataLength());
    for (uint32_t& at : m_markers)
        at = at == kNoMarker || at < m_read ? kNoMarker : at - m_read;
    m_write -= m_read;
    m_read = 0;
}
