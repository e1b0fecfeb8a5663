#pragma once

#include <chrono>

namespace relay {
class Envelope;
}

namespace standin {

using Milliseconds = std::chrono::milliseconds;

/// The wait of something that has no work until the next message arrives.
inline constexpr Milliseconds kIdle = std::chrono::minutes(1);

/// The way to one client, whatever carries it: ordered and reliable.
class Outlet {
public:
    /// Never blocks.
    virtual void send(const relay::Envelope& message) = 0;
    /// Bytes that have not gone out yet.
    virtual size_t backlog() const = 0;

protected:
    ~Outlet() = default;
};

/// What serves a client that has been let in. Its link calls handle() for each message, and pump() after that and
/// whenever the wait is over, all on one thread. An exception ends the link.
class Peer {
public:
    virtual ~Peer() = default;
    virtual void handle(const relay::Envelope& message) = 0;
    /// Sends what is due, and returns how long that may wait next.
    virtual Milliseconds pump() { return kIdle; }
};

} // namespace standin
