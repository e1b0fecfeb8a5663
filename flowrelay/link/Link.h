#pragma once

#include "flowrelay/include/FlowRelayTypes.h"

namespace relay {
class Envelope;
}

namespace TRB {

/// An ordered, reliable path for messages between a session and its camera or the service.
/// Links and their listeners live on the event loop.
class Link {
public:
    class Listener {
    public:
        virtual void onLinkUp(Link& link) = 0;
        /// The link was lost or an attempt to set it up failed. What was under way is gone.
        virtual void onLinkDown(Link& link, StreamErrorCode reason) = 0;
        /// May move from the message. False when it breaks the protocol, which takes the link down.
        virtual bool onMessage(Link& link, relay::Envelope& message) = 0;

    protected:
        ~Listener() = default;
    };

    virtual ~Link() = default;
    virtual bool isUp() const = 0;
    /// Drops the message while the link is down. Never calls the listener.
    virtual void send(const relay::Envelope& message) = 0;
    /// Bytes waiting to go out.
    virtual std::size_t backlog() const = 0;
};

} // namespace TRB
