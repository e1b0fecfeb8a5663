#include "flowrelay/p2p/ice/P2PTransportChannel.h"

#include "flowrelay/p2p/base/Clock.h"
#include "flowrelay/p2p/base/Log.h"
#include "flowrelay/p2p/base/Random.h"
#include "flowrelay/p2p/base/Thread.h"
#include "flowrelay/p2p/ice/Port.h"
#include "flowrelay/p2p/ice/PortAllocator.h"
#include "flowrelay/p2p/ice/Transport.h"

#include <algorithm>
#include <cerrno>

namespace TRBP2P {

p2pTransportChannel::p2pTransportChannel(const std::string& name, transport* owner, TRBBase::thread& worker,
                                         portAllocator* allocator)
    : transportChannel(name), m_owner(owner), m_worker(worker), m_allocator(allocator) {
    m_role.tieBreaker = std::uint64_t{TRBBase::randomNumber()} << 32 | TRBBase::randomNumber();
}

p2pTransportChannel::~p2pTransportChannel() {
    disconnectAll();
    {
        std::lock_guard lock(m_sendMutex);
        m_selected = nullptr;
    }
    m_worker.clear(this);
    // Ports and their pairs go with the session, before the role that the pairs read.
    m_session.reset();
}

void p2pTransportChannel::connect() {
    if (m_started)
        return;
    m_started = true;
    m_session = m_allocator->createSession(name());
    m_session->signalPortReady.connect(this, &p2pTransportChannel::onPortReady);
    m_session->signalCandidatesReady.connect(this, &p2pTransportChannel::onCandidatesReady);
    m_session->beginAllocation();
    m_session->resumeAllocation();
    scheduleCheck(kCheckingIntervalMs);
}

void p2pTransportChannel::onPortReady(portAllocatorSession*, port* ready) {
    m_ports.push_back(ready);
    ready->signalUnknownAddress.connect(this, &p2pTransportChannel::onUnknownAddress);
    ready->signalDestroyed.connect(this, &p2pTransportChannel::onPortDestroyed);
    {
        std::lock_guard lock(m_sendMutex);
        if (m_dontFragment >= 0)
            ready->setOption(TRBBase::platformSocket::optDontFragment, m_dontFragment);
    }
    for (const candidate& remote : m_remoteCandidates)
        if (connection* made = ready->createConnection(remote, &m_role))
            addConnection(made);
}

void p2pTransportChannel::onCandidatesReady(portAllocatorSession*, const std::vector<candidate>& candidates) {
    signalCandidatesReady(this, candidates);
}

void p2pTransportChannel::onRemoteCandidate(const candidate& remote) {
    m_remoteCandidatesSeen = true;
    for (const candidate& known : m_remoteCandidates)
        if (known.isEquivalent(remote))
            return;
    m_remoteCandidates.push_back(remote);
    for (port* each : m_ports)
        if (connection* made = each->createConnection(remote, &m_role))
            addConnection(made);
    if (m_started)
        scheduleCheck(0);
}

// A check from an address that the peer never named: its reflexive address as this port sees it (RFC 5245, 7.2.1.3).
void p2pTransportChannel::onUnknownAddress(port* at, const TRBBase::socketAddress& from, const stunMessage&,
                                           const std::string& remoteUsername) {
    const auto known = std::find_if(m_remoteCandidates.begin(), m_remoteCandidates.end(),
                                    [&](const candidate& each) { return each.username == remoteUsername; });
    if (known == m_remoteCandidates.end())
        return; // its candidates have not come yet; the peer checks again
    candidate reflexive = *known;
    reflexive.address = from;
    reflexive.type = STUN_PORT_TYPE;
    P2P_LOG(TRBBase::logInfo, "TRBP2P::p2pTransportChannel::onUnknownAddress", "peer reflexive %s on %s",
            reflexive.toString().c_str(), at->toString().c_str());
    if (connection* made = at->createConnection(reflexive, &m_role))
        addConnection(made);
}

void p2pTransportChannel::onPortDestroyed(port* gone) {
    m_ports.erase(std::remove(m_ports.begin(), m_ports.end(), gone), m_ports.end());
}

void p2pTransportChannel::addConnection(connection* pair) {
    if (std::find(m_connections.begin(), m_connections.end(), pair) != m_connections.end())
        return;
    pair->signalStateChange.connect(this, &p2pTransportChannel::onConnectionStateChange);
    pair->signalReadPacket.connect(this, &p2pTransportChannel::onConnectionReadPacket);
    pair->signalNominated.connect(this, &p2pTransportChannel::onConnectionNominated);
    pair->signalRoundTrip.connect(this, &p2pTransportChannel::onConnectionRoundTrip);
    pair->signalDestroyed.connect(this, &p2pTransportChannel::onConnectionDestroyed);
    m_connections.push_back(pair);
    P2P_LOG(TRBBase::logInfo, "TRBP2P::p2pTransportChannel::addConnection", "%s", pair->toString().c_str());
}

void p2pTransportChannel::onConnectionStateChange(connection*) {
    selectBest();
}

void p2pTransportChannel::onConnectionReadPacket(connection* pair, const char* data, std::size_t length) {
    signalReadPacket(this, pair, data, length);
}

void p2pTransportChannel::onConnectionNominated(connection*) {
    selectBest();
}

void p2pTransportChannel::onConnectionRoundTrip(connection* pair, int milliseconds) {
    if (pair == m_selected)
        signalRoundTripTime(this, milliseconds);
}

void p2pTransportChannel::onConnectionDestroyed(connection* pair) {
    m_connections.erase(std::remove(m_connections.begin(), m_connections.end(), pair), m_connections.end());
    if (pair == m_selected) {
        std::lock_guard lock(m_sendMutex);
        m_selected = nullptr;
    }
    selectBest();
}

connection* p2pTransportChannel::bestWritable(bool nominatedOnly) const {
    connection* best = nullptr;
    for (connection* each : m_connections)
        if (each->writable() && (!nominatedOnly || each->nominated()) && (!best || each->priority() > best->priority()))
            best = each;
    return best;
}

void p2pTransportChannel::selectBest() {
    connection* best = bestWritable(true);
    if (!best)
        best = bestWritable(false);
    if (best != m_selected) {
        {
            std::lock_guard lock(m_sendMutex);
            m_selected = best;
            if (best && m_dontFragment >= 0)
                best->owner().setOption(TRBBase::platformSocket::optDontFragment, m_dontFragment);
        }
        if (best) {
            P2P_LOG(TRBBase::logInfo, "TRBP2P::p2pTransportChannel::selectBest", "route %s", best->toString().c_str());
            signalRouteChange(this, best->remote().address);
        }
    }
    updateFlags();
}

void p2pTransportChannel::updateFlags() {
    const bool nowWritable = m_selected != nullptr;
    const bool nowReadable = std::any_of(m_connections.begin(), m_connections.end(),
                                         [](const connection* each) { return each->readable(); });
    if (nowReadable != readable()) {
        setReadable(nowReadable);
        signalStateChanged(this, true);
    }
    if (nowWritable != writable()) {
        setWritable(nowWritable);
        signalStateChanged(this, false);
        if (nowWritable) {
            m_everWritable = true;
            signalConnectionState(this, transport::STATE_CONNECTED);
        } else {
            signalConnectionState(this, transport::STATE_CONNECTIONLOST);
        }
    }
}

void p2pTransportChannel::scheduleCheck(int delayMs) {
    if (m_checkScheduled && delayMs > 0)
        return;
    m_worker.clear(this, MSG_CHECK);
    m_worker.postDelayed(delayMs, this, MSG_CHECK);
    m_checkScheduled = true;
}

void p2pTransportChannel::onMessage(TRBBase::message& msg) {
    if (msg.id == MSG_CHECK) {
        m_checkScheduled = false;
        check();
    }
}

// One round of the checks: time-outs, one ping, nomination, and whether the channel has failed.
void p2pTransportChannel::check() {
    if (!m_session)
        return;
    const std::uint32_t now = TRBBase::timeMs();
    // Updating may emit changes that destroy nothing, but iterate over a copy all the same.
    const std::vector<connection*> pairs = m_connections;
    for (connection* each : pairs)
        each->updateState(now);
    pingOne(now);
    if (m_role.controlling) {
        connection* best = bestWritable(false);
        if (best && !best->nominated() && TRBBase::timeDiff(now, best->lastPingSent()) >= kCheckingIntervalMs)
            best->ping(now, true);
    }
    const bool settled = std::all_of(m_connections.begin(), m_connections.end(), [](const connection* each) {
        return each->getWriteState() == connection::STATE_WRITE_TIMEOUT;
    });
    const bool nothingToOffer = m_session && m_session->isComplete() && m_ports.empty();
    if (!m_everWritable && !m_failed && m_session && m_session->isComplete() &&
        (nothingToOffer || (m_remoteCandidatesSeen && settled))) {
        m_failed = true;
        P2P_LOG(TRBBase::logWarn, "TRBP2P::p2pTransportChannel::check", "no candidate pair of %s connects",
                name().c_str());
        signalConnectionState(this, transport::STATE_FAILED);
    }
    const bool checking = std::any_of(m_connections.begin(), m_connections.end(), [](const connection* each) {
        return each->getWriteState() == connection::STATE_WRITE_CONNECT;
    });
    scheduleCheck(checking || !m_session->isComplete() ? kCheckingIntervalMs : kSteadyIntervalMs);
}

// Pings the pair that waited longest: first those not yet writable (highest priority first), then keep-alives.
void p2pTransportChannel::pingOne(std::uint32_t now) {
    connection* chosen = nullptr;
    for (connection* each : m_connections) {
        const auto sinceLast = static_cast<std::uint32_t>(std::max(0, TRBBase::timeDiff(now, each->lastPingSent())));
        const bool due =
            each->lastPingSent() == 0 ||
            (each->writable() ? sinceLast >= kKeepAliveMs
                              : each->getWriteState() == connection::STATE_WRITE_CONNECT && sinceLast >= kRecheckMs);
        if (!due)
            continue;
        if (!chosen || (!each->writable() && chosen->writable()) ||
            (each->writable() == chosen->writable() && each->lastPingSent() < chosen->lastPingSent()) ||
            (each->writable() == chosen->writable() && each->lastPingSent() == chosen->lastPingSent() &&
             each->priority() > chosen->priority()))
            chosen = each;
    }
    if (chosen)
        chosen->ping(now, chosen->nominated() && m_role.controlling);
}

bool p2pTransportChannel::gatheringComplete() const {
    return m_session && m_session->isComplete();
}

int p2pTransportChannel::sendPacket(const char* data, std::size_t length) {
    std::lock_guard lock(m_sendMutex);
    if (!m_selected) {
        m_error = ENOTCONN;
        return -1;
    }
    const int sent = m_selected->send(data, length);
    if (sent < 0)
        m_error = m_selected->owner().getError();
    return sent;
}

int p2pTransportChannel::setOption(option which, int value) {
    if (which != OPT_DONTFRAGMENT)
        return -1;
    std::lock_guard lock(m_sendMutex);
    m_dontFragment = value;
    if (m_selected)
        return m_selected->owner().setOption(TRBBase::platformSocket::optDontFragment, value);
    return 0;
}

} // namespace TRBP2P
