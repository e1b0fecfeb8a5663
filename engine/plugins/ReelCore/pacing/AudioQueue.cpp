/*
 * Passes sound between threads through a fixed set of units under one mutex. push swaps a unit
 * into the first spare slot and wakes a waiter; pop swaps the oldest out and moves its slot behind
 * the filled ones.
 */
#include "AudioQueue.h"

#include "base/Locked.h"

#include <algorithm>

void AudioQueue::setCapacity(size_t units) {
    const std::lock_guard lock(m_mutex);
    m_capacity = std::clamp<size_t>(units, 1, kMaxUnits);
}

size_t AudioQueue::capacity() const {
    return zr::copyLocked(m_mutex, m_capacity);
}

bool AudioQueue::isFull() const {
    const std::lock_guard lock(m_mutex);
    return m_count >= m_capacity;
}

bool AudioQueue::isEmpty() const {
    return !startMs();
}

std::optional<uint32_t> AudioQueue::startMs() const {
    const std::lock_guard lock(m_mutex);
    if (m_count == 0)
        return std::nullopt;
    return m_units.front().startMs;
}

void AudioQueue::push(AudioUnit& unit) {
    const std::lock_guard lock(m_mutex);
    // The capacity is not checked here; at() throws only when all kMaxUnits slots are filled.
    std::swap(m_units.at(m_count), unit);
    ++m_count;
    m_filled.notify_one();
}

bool AudioQueue::pop(AudioUnit& unit) {
    const std::lock_guard lock(m_mutex);
    if (m_count == 0)
        return false;
    std::swap(m_units.front(), unit);
    dropOldest();
    return true;
}

void AudioQueue::waitForUnit(std::chrono::milliseconds limit) {
    std::unique_lock lock(m_mutex);
    m_filled.wait_for(lock, limit, [this] { return m_count > 0; });
}

void AudioQueue::dropBefore(uint32_t timeMs) {
    const std::lock_guard lock(m_mutex);
    // A unit from 100 to 140 ms goes at 140 but stays at 139, as part of it is still to be heard.
    while (m_count > 0 && m_units.front().endMs() <= timeMs)
        dropOldest();
}

void AudioQueue::clear() {
    const std::lock_guard lock(m_mutex);
    m_count = 0;
}

void AudioQueue::dropOldest() {
    // Slots A B C become B C A, and with the count at 2, A is a spare that keeps its memory.
    std::rotate(m_units.begin(), m_units.begin() + 1, m_units.begin() + m_count);
    --m_count;
}
