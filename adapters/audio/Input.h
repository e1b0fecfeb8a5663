#pragma once

#include "Format.h"

#include <memory>
#include <span>

namespace audio {

/// A recording from the default microphone, running from open to destruction.
/// One thread reads.
class Input {
public:
    enum class Status {
        Filled,
        Pending, ///< the time is over, or wake() was called; no sound is lost
        Lost,    ///< the microphone or the sound server has gone
    };

    /// Null without a microphone, or for an invalid format. `block` is how much a
    /// read will ask for.
    static std::unique_ptr<Input> open(const Format& format, milliseconds block = milliseconds(20));
    /// A recording of what the default speakers play, from all programs. Null without a sound server.
    static std::unique_ptr<Input> openSpeakers(const Format& format, milliseconds block = milliseconds(20));

    virtual ~Input() = default;

    /// Fills the whole of `pcm` with the oldest unread sound.
    virtual Status read(std::span<uint8_t> pcm, milliseconds limit) = 0;

    /// Ends the current read, or the next one if there is none. Any thread.
    virtual void wake() = 0;
};

/// 16-bit samples as the bytes that inputs fill and encoders take.
inline std::span<uint8_t> bytesOf(std::span<int16_t> samples) {
    return {reinterpret_cast<uint8_t*>(samples.data()), samples.size_bytes()};
}

} // namespace audio
