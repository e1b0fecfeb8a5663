// One side of a P2P connection in a test: a worker thread (in a NetworkHost's network, or the test's own), the port
// allocator and the transport, with the candidates signalled straight to the peer's transport.
#pragma once

#include "flowrelay/p2p/base/NetworkManager.h"
#include "flowrelay/p2p/base/Thread.h"
#include "flowrelay/p2p/ice/PortAllocator.h"
#include "flowrelay/p2p/ice/Transport.h"
#include "flowrelay/p2p/ice/TransportChannelProxy.h"
#include "tests/support/Network.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace test {

struct PairInfo {
    TRBP2P::candidate local;
    TRBP2P::candidate remote;
};

class Endpoint : public evtlink::hasSlots {
public:
    /// `host` null: the test's own network.
    Endpoint(const NetworkHost* host, const TRBBase::socketAddress& stun,
             const std::vector<TRBBase::socketAddress>& relays, const std::vector<TRBP2P::iceServerRecord>& servers);
    ~Endpoint() override;

    /// Each side's candidates go to the other's transport.
    void pairWith(Endpoint& peer);
    /// Creates the channel and starts gathering and checking, then binds a proxy to it.
    void start();

    TRBP2P::p2pTransport& transport() { return *m_transport; }
    TRBP2P::transportChannelProxy& proxy() { return *m_proxy; }
    /// Runs on the worker thread and returns once it ran.
    void onWorker(const std::function<void()>& task);
    /// Whether gathering is over. On the worker thread only.
    bool allocationComplete();
    /// The pair that sends, if any.
    std::optional<PairInfo> selected();

    /// Every candidate object this side signalled, and the connection states its transport reported.
    std::vector<Json::Value> sentCandidates();
    std::vector<int> connectionStates();
    /// Datagrams that arrived through the proxy.
    std::vector<std::string> received();

private:
    void onCandidates(TRBP2P::transport*, const std::vector<Json::Value>& lists);

    TRBBase::thread m_worker;
    TRBBase::networkManager m_networks;
    TRBP2P::defaultPortAllocator m_allocator;
    std::unique_ptr<TRBP2P::p2pTransport> m_transport;
    std::unique_ptr<TRBP2P::transportChannelProxy> m_proxy;
    Endpoint* m_peer = nullptr;

    std::mutex m_mutex; // guards the three records below
    std::vector<Json::Value> m_sent;
    std::vector<int> m_states;
    std::vector<std::string> m_received;
};

} // namespace test
