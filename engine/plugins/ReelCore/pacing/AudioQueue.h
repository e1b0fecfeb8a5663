#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

#include "adapters/audio/Format.h"

/// A stretch of decoded sound.
struct AudioUnit {
    std::vector<uint8_t> pcm;
    audio::Format format;
    uint32_t startMs = 0;
    uint32_t spanMs = 0;

    uint32_t endMs() const { return startMs + spanMs; }
};

/// Where the player thread hands sound to the audio output's thread. Units are swapped in and
/// out, so their memory goes round and nothing is copied.
class AudioQueue {
public:
    static constexpr size_t kMaxUnits = 35;

    /// Units beyond a lowered capacity stay until they are taken.
    void setCapacity(size_t units);
    size_t capacity() const;
    bool isFull() const;
    bool isEmpty() const;
    /// Of the oldest unit.
    std::optional<uint32_t> startMs() const;

    /// Both leave `unit` with spare memory. Only push when the queue is not full.
    void push(AudioUnit& unit);
    bool pop(AudioUnit& unit);
    /// Returns early when there is a unit.
    void waitForUnit(std::chrono::milliseconds limit);

    void dropBefore(uint32_t timeMs);
    void clear();

private:
    void dropOldest();

    mutable std::mutex m_mutex;
    std::condition_variable m_filled;
    std::vector<AudioUnit> m_units{kMaxUnits}; ///< The first m_count, oldest first; then spares.
    size_t m_count = 0;
    size_t m_capacity = 1;
};
