// What the pseudo-TCP channel holds of the signalling session's transport channel: it forwards every operation to the
// implementation that the session's transport created, copies its flags and relays its signals (on the transport's
// worker thread).
//
// Its owner (the signalling session) destroys it to destroy the channel: the destructor emits signalDestroyed on the
// destroying thread, unbinds the implementation and has the transport delete it on its worker thread (a synchronous
// send). Destroy every proxy before its transport.
#pragma once

#include "flowrelay/p2p/ice/TransportChannel.h"

#include <mutex>

namespace TRBP2P {

class p2pTransportChannel;

class transportChannelProxy : public transportChannel {
public:
    /// Logs its construction.
    explicit transportChannelProxy(const std::string& name);
    ~transportChannelProxy() override;

    /// Binds the implementation that p2pTransport::createChannel returned; once. Any thread.
    void setImplementation(p2pTransportChannel* implementation);
    p2pTransportChannel* implementation() const;

    /// -1 with ENOTCONN until an implementation is bound.
    int sendPacket(const char* data, std::size_t length) override;
    int setOption(option which, int value) override;
    int getError() override;

private:
    void onStateChanged(transportChannel* channel, bool readableFlag);
    void onReadPacket(transportChannel* channel, connection* pair, const char* data, std::size_t length);
    void onRouteChange(transportChannel* channel, const TRBBase::socketAddress& remote);
    void onRoundTripTime(transportChannel* channel, int milliseconds);

    mutable std::mutex m_mutex; // guards the two members below
    p2pTransportChannel* m_implementation = nullptr;
    int m_error = 0;
    // An option set before the implementation came; applied when it does.
    int m_pendingDontFragment = -1;
};

} // namespace TRBP2P
