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
  static std::unique_ptr<Input> open(const Format &format,
                                     milliseconds block = milliseconds(20));

  virtual ~Input() = default;

  /// Fills the whole of `pcm` with the oldest unread sound.
  virtual Status read(std::span<uint8_t> pcm, milliseconds limit) = 0;

  /// Ends the current read, or the next one if there is none. Any thread.
  virtual void wake() = 0;
};

} // namespace audio
