// The ICE transport of one signalling session: it owns the session's transport channel implementation, takes the
// peer's candidates, hands out this side's candidates as JSON, and reports readability, writability and the
// connection state.
//
// Threads: the transport's work (its channel, ports and checks) runs on its worker thread; its signals are emitted
// there. createChannel, destroyChannel, connectChannels, onRemoteCandidates and the flag readers may be called from any
// thread. Destroy it from any thread but its worker, after every proxy of its channel: the destructor deletes the
// channel on the worker thread and waits for it.
#pragma once

#include "flowrelay/p2p/base/MessageQueue.h"
#include "flowrelay/p2p/base/Signal.h"
#include "flowrelay/p2p/ice/Candidate.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Json {
class Value;
}

namespace TRBBase {
class thread;
}

namespace TRBP2P {

class portAllocator;
class p2pTransportChannel;

class transport : public TRBBase::messageHandler, public evtlink::hasSlots {
public:
    /// Messages the transport posts to itself on its worker thread.
    enum : std::uint32_t {
        MSG_CREATECHANNEL = 1,
        MSG_DESTROYCHANNEL = 2,
        MSG_CONNECTCHANNELS = 3, // the session's "connect": start gathering and checking
        MSG_DESTROYALL = 4,
        MSG_ONREMOTECANDIDATE = 5, // data: the checked candidate
    };
    /// Values of signalConnectionState.
    enum : int { STATE_CONNECTED = 1, STATE_CONNECTIONLOST = 3, STATE_FAILED = 4 };

    transport(const std::string& name, TRBBase::thread* worker, portAllocator* allocator);
    ~transport() override;

    const std::string& name() const { return m_name; }
    TRBBase::thread* workerThread() const { return m_worker; }
    portAllocator* allocator() const { return m_allocator; }

    /// Makes the transport channel on the worker thread (a synchronous send) and returns it; the existing one when it
    /// was made before. The transport keeps owning it.
    p2pTransportChannel* createChannel();
    /// Null until created, and again once destroyed.
    p2pTransportChannel* channel() const;
    /// Deletes the channel on the worker thread and waits for it.
    void destroyChannel(p2pTransportChannel* channel);
    /// Posts MSG_CONNECTCHANNELS: the channel starts gathering candidates and checking pairs.
    void connectChannels();

    /// Takes a message whose "candidates" member is a non-empty array of candidate objects; each valid one is posted
    /// to the worker thread. False when the member is missing or empty, or at the first refused candidate (those before
    /// it stay taken; the reason is logged).
    bool onRemoteCandidates(const Json::Value& message);

    bool readable() const;
    bool writable() const;
    /// Loopback candidates are refused unless allowed (they are not, by default).
    void setAllowLocalAddresses(bool allow) { m_allowLocal = allow; }
    bool allowLocalAddresses() const { return m_allowLocal; }

    void onMessage(TRBBase::message& msg) override;

    evtlink::signal<transport*> signalReadableState;
    evtlink::signal<transport*> signalWritableState;
    evtlink::signal<bool> signalWritable;
    /// STATE_CONNECTED, STATE_CONNECTIONLOST or STATE_FAILED.
    evtlink::signal<int> signalConnectionState;
    /// Each element is a JSON array of candidate objects, ready to be sent to the peer.
    evtlink::signal<transport*, const std::vector<Json::Value>&> signalCandidatesReady;
    /// The transport cannot go on; the reason, for the peer.
    evtlink::signal<transport*, const std::string&> signalError;

protected:
    virtual std::unique_ptr<p2pTransportChannel> makeChannel() = 0;

private:
    void onChannelState(p2pTransportChannel* channel);
    void onChannelCandidates(p2pTransportChannel* channel, const std::vector<candidate>& candidates);
    void onChannelConnectionState(p2pTransportChannel* channel, int state);
    void deleteChannel();

    std::string m_name;
    TRBBase::thread* m_worker;
    portAllocator* m_allocator;
    bool m_allowLocal = false;

    mutable std::mutex m_mutex; // guards the members below
    std::unique_ptr<p2pTransportChannel> m_channel;
    bool m_connectRequested = false;
    std::vector<candidate> m_pendingRemote; // the worker thread's, until the channel exists
    bool m_readable = false;
    bool m_writable = false;
};

/// The transport that the signalling sessions use.
class p2pTransport : public transport {
public:
    p2pTransport(TRBBase::thread* worker, portAllocator* allocator, const std::string& name = {});
    /// Logs "destroy p2pTransport(%p)#####".
    ~p2pTransport() override;

protected:
    std::unique_ptr<p2pTransportChannel> makeChannel() override;
};

} // namespace TRBP2P
