#include "Endpoint.h"
#include "OnThread.h"

#include "flowrelay/p2p/ice/Connection.h"
#include "flowrelay/p2p/ice/P2PTransportChannel.h"

#include <json/value.h>
#include <stdexcept>

namespace test {

Endpoint::Endpoint(const NetworkHost* host, const TRBBase::socketAddress& stun,
                   const std::vector<TRBBase::socketAddress>& relays,
                   const std::vector<TRBP2P::iceServerRecord>& servers)
    : m_worker(nullptr, "HRP2P_WORK_THRD"), m_allocator(TRBP2P::PORTALLOCATOR_ENABLE_ALL, &m_networks, stun, relays) {
    if (m_worker.start() != 0)
        throw std::runtime_error("cannot start a worker thread");
    if (host)
        onWorker([host] { host->enter(); });
    m_allocator.setIceServers(servers);
    m_transport = std::make_unique<TRBP2P::p2pTransport>(&m_worker, &m_allocator, "test");
    m_transport->signalCandidatesReady.connect(this, &Endpoint::onCandidates);
    m_transport->signalConnectionState.connect(this, [this](int state) {
        std::lock_guard lock(m_mutex);
        m_states.push_back(state);
    });
}

Endpoint::~Endpoint() {
    disconnectAll();
    if (m_peer) {
        // The peer's worker hands its candidates to this transport; stop that before it goes.
        m_peer->disconnectAll();
        m_peer->m_peer = nullptr;
    }
    m_proxy.reset();
    m_transport.reset();
}

void Endpoint::pairWith(Endpoint& peer) {
    m_peer = &peer;
    peer.m_peer = this;
}

void Endpoint::start() {
    TRBP2P::p2pTransportChannel* channel = m_transport->createChannel();
    m_proxy = std::make_unique<TRBP2P::transportChannelProxy>("test");
    m_proxy->signalReadPacket.connect(
        this, [this](TRBP2P::transportChannel*, TRBP2P::connection*, const char* data, std::size_t length) {
            std::lock_guard lock(m_mutex);
            m_received.emplace_back(data, length);
        });
    m_proxy->setImplementation(channel);
    m_transport->connectChannels();
}

void Endpoint::onWorker(const std::function<void()>& task) {
    onThread(m_worker, task);
}

bool Endpoint::allocationComplete() {
    TRBP2P::p2pTransportChannel* channel = m_transport->channel();
    return channel && channel->gatheringComplete();
}

std::optional<PairInfo> Endpoint::selected() {
    std::optional<PairInfo> info;
    onWorker([&] {
        TRBP2P::p2pTransportChannel* channel = m_transport->channel();
        if (TRBP2P::connection* pair = channel ? channel->selectedConnection() : nullptr)
            info = PairInfo{pair->local(), pair->remote()};
    });
    return info;
}

void Endpoint::onCandidates(TRBP2P::transport*, const std::vector<Json::Value>& lists) {
    Json::Value message(Json::objectValue);
    message["candidates"] = Json::arrayValue;
    for (const Json::Value& list : lists)
        for (const Json::Value& each : list)
            message["candidates"].append(each);
    {
        std::lock_guard lock(m_mutex);
        for (const Json::Value& each : message["candidates"])
            m_sent.push_back(each);
    }
    if (m_peer)
        m_peer->m_transport->onRemoteCandidates(message);
}

std::vector<Json::Value> Endpoint::sentCandidates() {
    std::lock_guard lock(m_mutex);
    return m_sent;
}

std::vector<int> Endpoint::connectionStates() {
    std::lock_guard lock(m_mutex);
    return m_states;
}

std::vector<std::string> Endpoint::received() {
    std::lock_guard lock(m_mutex);
    return m_received;
}

} // namespace test
