/*
 * Stands between the user of a channel and the implementation that a transport creates. Sends and
 * options go down under one mutex, while state changes, datagrams, route changes and round trips
 * come up through slots that emit them again with this proxy as the sender. Until
 * setImplementation binds an implementation, sends fail and a don't-fragment option is kept for
 * later. Teardown runs in a fixed order: listeners are told, the slots are cut, the pointer is
 * cleared, and then the owner deletes the implementation.
 */
#include "flowrelay/p2p/ice/TransportChannelProxy.h"

#include "flowrelay/p2p/base/Log.h"
#include "flowrelay/p2p/ice/P2PTransportChannel.h"
#include "flowrelay/p2p/ice/Transport.h"

#include <cerrno>

namespace TRBP2P {

transportChannelProxy::transportChannelProxy(const std::string& name) : transportChannel(name) {
    P2P_LOG(TRBBase::logInfo, "TRBP2P::transportChannelProxy::transportChannelProxy",
            "construct transportChannelProxy(%p)#####", static_cast<void*>(this));
}

transportChannelProxy::~transportChannelProxy() {
    signalDestroyed(this);
    // No more relayed signals from here on, and none still running.
    disconnectAll();
    p2pTransportChannel* bound = nullptr;
    {
        std::lock_guard lock(m_mutex);
        bound = m_implementation;
        m_implementation = nullptr;
    }
    // Called without the lock, because destroyChannel waits for the worker thread, and a worker
    // blocked on m_mutex would never answer.
    if (bound)
        bound->owner()->destroyChannel(bound);
}

void transportChannelProxy::setImplementation(p2pTransportChannel* implementation) {
    int dontFragment = -1;
    {
        std::lock_guard lock(m_mutex);
        // The first binding wins; null or a second implementation changes nothing.
        if (m_implementation || !implementation)
            return;
        m_implementation = implementation;
        dontFragment = m_pendingDontFragment;
    }
    implementation->signalStateChanged.connect(this, &transportChannelProxy::onStateChanged);
    implementation->signalReadPacket.connect(this, &transportChannelProxy::onReadPacket);
    implementation->signalRouteChange.connect(this, &transportChannelProxy::onRouteChange);
    implementation->signalRoundTripTime.connect(this, &transportChannelProxy::onRoundTripTime);
    // -1 means that no option was set; 0 is a real setting and is passed on.
    if (dontFragment >= 0)
        implementation->setOption(OPT_DONTFRAGMENT, dontFragment);
    // Picks up what changed before the slots were connected; no signalStateChanged is emitted for
    // this copy.
    setReadable(implementation->readable());
    setWritable(implementation->writable());
}

p2pTransportChannel* transportChannelProxy::implementation() const {
    std::lock_guard lock(m_mutex);
    return m_implementation;
}

int transportChannelProxy::sendPacket(const char* data, std::size_t length) {
    std::lock_guard lock(m_mutex);
    if (!m_implementation) {
        m_error = ENOTCONN;
        return -1;
    }
    const int sent = m_implementation->sendPacket(data, length);
    // A count of 0 is a failure too. A successful send leaves the earlier error in place.
    if (sent <= 0)
        m_error = m_implementation->getError();
    return sent;
}

int transportChannelProxy::setOption(option which, int value) {
    std::lock_guard lock(m_mutex);
    if (!m_implementation) {
        if (which == OPT_DONTFRAGMENT)
            m_pendingDontFragment = value;
        return 0;
    }
    return m_implementation->setOption(which, value);
}

int transportChannelProxy::getError() {
    std::lock_guard lock(m_mutex);
    return m_error;
}

// The flag is copied before the relay, so a listener that asks this proxy from its slot sees the
// new value.
void transportChannelProxy::onStateChanged(transportChannel* channel, bool readableFlag) {
    if (readableFlag)
        setReadable(channel->readable());
    else
        setWritable(channel->writable());
    signalStateChanged(this, readableFlag);
}

void transportChannelProxy::onReadPacket(transportChannel*, connection* pair, const char* data, std::size_t length) {
    signalReadPacket(this, pair, data, length);
}

void transportChannelProxy::onRouteChange(transportChannel*, const TRBBase::socketAddress& remote) {
    signalRouteChange(this, remote);
}

void transportChannelProxy::onRoundTripTime(transportChannel*, int milliseconds) {
    signalRoundTripTime(this, milliseconds);
}

} // namespace TRBP2P
