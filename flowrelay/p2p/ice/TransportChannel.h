// The datagram path between two endpoints of one signalling session, over the best working candidate pair.
//
// The pseudo-TCP channel uses it through a transportChannelProxy (TransportChannelProxy.h). Its signals are emitted
// on the transport's worker thread, except `signalDestroyed`, emitted on the thread that destroys the channel.
// sendPacket and getError may be called from any thread.
#pragma once

#include "flowrelay/p2p/base/Signal.h"
#include "flowrelay/p2p/base/SocketAddress.h"

#include <atomic>
#include <cstddef>
#include <string>

namespace TRBP2P {

class connection;

class transportChannel : public evtlink::hasSlots {
public:
    /// Options of setOption.
    enum option : int { OPT_DONTFRAGMENT = 0 };

    explicit transportChannel(const std::string& name) : m_name(name) {}
    ~transportChannel() override = default;

    const std::string& name() const { return m_name; }
    /// Datagrams have arrived.
    bool readable() const { return m_readable; }
    /// A candidate pair is usable for sending.
    bool writable() const { return m_writable; }

    /// Sends one datagram on the best pair: a positive count when sent; 0 or negative when not, with the reason in
    /// getError (EAGAIN/EWOULDBLOCK/EINPROGRESS: would block, EMSGSIZE: too large, ENOTCONN: no usable pair).
    virtual int sendPacket(const char* data, std::size_t length) = 0;
    /// 0, or negative.
    virtual int setOption(option which, int value) = 0;
    /// The errno of the last failed send.
    virtual int getError() = 0;

    /// (channel, flag): the readable flag (true) or the writable flag (false) changed; the flags are already new.
    evtlink::signal<transportChannel*, bool> signalStateChanged;
    /// (channel, candidate pair, data, length): one received datagram.
    evtlink::signal<transportChannel*, connection*, const char*, std::size_t> signalReadPacket;
    /// (channel, remote address): the selected pair changed; the address is the new remote candidate's.
    evtlink::signal<transportChannel*, const TRBBase::socketAddress&> signalRouteChange;
    /// (channel, milliseconds): a round trip measured on the selected pair.
    evtlink::signal<transportChannel*, int> signalRoundTripTime;
    /// The channel is going away; slots may disconnect from the other signals while it runs.
    evtlink::signal<transportChannel*> signalDestroyed;

protected:
    void setReadable(bool value) { m_readable = value; }
    void setWritable(bool value) { m_writable = value; }

private:
    std::string m_name;
    std::atomic<bool> m_readable{false};
    std::atomic<bool> m_writable{false};
};

} // namespace TRBP2P
