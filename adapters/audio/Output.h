#pragma once

#include "Format.h"

#include <memory>
#include <span>

namespace audio {

/// A stream to the default speakers. One feeding thread alternates waitForRoom
/// and write; the other calls may come from any thread. Without a sound server,
/// or after it has gone, the output consumes the sound silently at the same
/// pace, so that whatever takes its time from it keeps playing, until the server
/// is back.
class Output {
public:
    /// How much sound the feeder is asked to keep queued.
    static constexpr milliseconds kDefaultBuffer{80};

    /// How often an output without a sound server looks for one.
    static constexpr milliseconds kDefaultReconnect{1000};

    /// Null only for an invalid format. While there is no sound server, the output looks for one every `reconnect`
    /// and, once it finds it, plays there again.
    static std::unique_ptr<Output> open(const Format& format, milliseconds buffer = kDefaultBuffer,
                                        milliseconds reconnect = kDefaultReconnect);
    /// An output that never reaches for the sound server.
    static std::unique_ptr<Output> openSilent(const Format& format, milliseconds buffer = kDefaultBuffer);

    virtual ~Output() = default;

    /// True as soon as the output wants more sound. False when the time is over
    /// or after wake(). A paused output wants none.
    virtual bool waitForRoom(milliseconds limit) = 0;
    /// Ends the current waitForRoom, or the next one if there is none.
    virtual void wake() = 0;

    /// Queues all of `pcm`, whatever its length, without waiting. Playing starts
    /// at once.
    virtual void write(std::span<const uint8_t> pcm) = 0;

    /// Measured: how long until the end of what has been written is heard.
    virtual microseconds latency() = 0;

    virtual void pause() = 0;
    virtual void resume() = 0;
    /// Drops what is queued.
    virtual void flush() = 0;

    /// Scales the sound written from now on: 0 is silence, and 100 (the default)
    /// leaves it untouched.
    virtual void setVolume(unsigned percent) = 0;

    /// False while no sound server receives the sound.
    virtual bool isAudible() = 0;
};

} // namespace audio
