// Two transport channels joined back to back in memory, for the layers above the transport. Datagrams wait in a
// queue until the test delivers them (or a pump thread does), so that no slot runs inside another's lock.
#pragma once

#include "flowrelay/p2p/ice/TransportChannel.h"
#include "flowrelay/p2p/tunnel/stream/PseudoTcpChannel.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace test {

class DatagramPair;

class FakeTransportChannel : public TRBP2P::transportChannel {
public:
    FakeTransportChannel(DatagramPair& pair, int side) : transportChannel("fake"), m_pair(pair), m_side(side) {}
    ~FakeTransportChannel() override { signalDestroyed(this); }

    int sendPacket(const char* data, std::size_t length) override;
    int setOption(option, int) override { return 0; }
    int getError() override { return m_error; }

    /// Says that the selected pair now leads to `remote`.
    void changeRoute(const TRBBase::socketAddress& remote) { signalRouteChange(this, remote); }
    /// Sets the writable flag and says so, as the transport does once a pair works.
    void becomeWritable() {
        setWritable(true);
        signalStateChanged(this, false);
    }

private:
    DatagramPair& m_pair;
    int m_side;
    int m_error = 0;
};

class DatagramPair {
public:
    DatagramPair();
    ~DatagramPair();

    /// Side 0 or 1; the pair does not own the channels.
    void attach(int side, FakeTransportChannel* channel);
    void detach(int side);
    /// Drops every datagram sent while set.
    void setDropping(bool dropping);

    /// Delivers what is queued now, on the calling thread; how many.
    std::size_t deliverQueued();
    /// Delivers on a thread of its own from now on, until destroyed.
    void startPump();

    std::size_t sent() const;
    /// The size of the largest datagram sent.
    std::size_t largest() const;

private:
    friend FakeTransportChannel;
    struct Datagram {
        int to;
        std::string bytes;
    };
    void enqueue(int from, const char* data, std::size_t length);

    std::recursive_mutex m_delivering; // held while a datagram is handed over
    mutable std::mutex m_mutex;        // guards the members below
    std::condition_variable m_changed;
    std::deque<Datagram> m_queue;
    FakeTransportChannel* m_channels[2] = {nullptr, nullptr};
    bool m_dropping = false;
    bool m_stop = false;
    std::size_t m_sent = 0;
    std::size_t m_largest = 0;
    std::thread m_pump;
};

/// A signalling session as the pseudo-TCP channel sees it.
class FakeStreamSession : public TRBP2P::streamSession {
public:
    FakeStreamSession(DatagramPair& pair, int side, TRBBase::thread* worker, bool initiator, std::uint32_t options = 1)
        : m_pair(pair), m_side(side), m_worker(worker), m_initiator(initiator), m_options(options) {}

    TRBBase::thread* workerThread() const override { return m_worker; }
    std::uint32_t tcpOptions() const override { return m_options; }
    bool isInitiator() const override { return m_initiator; }
    TRBP2P::transportChannel* acquireTransportChannel() override;
    void destroyTransportChannel() override;

    FakeTransportChannel* channel() { return m_channel.get(); }

private:
    DatagramPair& m_pair;
    int m_side;
    TRBBase::thread* m_worker;
    bool m_initiator;
    std::uint32_t m_options;
    std::unique_ptr<FakeTransportChannel> m_channel;
};

} // namespace test
