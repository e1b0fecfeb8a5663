#include "flowrelay/p2p/ice/PortAllocator.h"

#include "adapters/host/Keys.h"
#include "flowrelay/p2p/base/Log.h"
#include "flowrelay/p2p/base/Random.h"
#include "flowrelay/p2p/base/Thread.h"
#include "flowrelay/p2p/ice/Connection.h"
#include "flowrelay/p2p/ice/Port.h"

#include <algorithm>

namespace TRBP2P {
namespace {

enum phase : int { PHASE_UDP = 0, PHASE_RELAY = 1, kPhaseCount = 2 };
const char* const kPhaseNames[kPhaseCount] = {"Udp", "Relay"};

constexpr std::uint32_t kMsgNextStep = 4;
constexpr int kStepDelayMs = 10;
constexpr float kUdpPreference = 1.0f;
constexpr float kStunPreference = 0.9f;
constexpr float kRelayPreferenceBonus = 0.5f;
// Churns come at random between 45 and 90 seconds.
constexpr std::uint32_t kChurnMinimumMs = 45000;
constexpr std::uint32_t kChurnSpreadMs = 45001;

} // namespace

const char* const kDefaultRelayUsername = "vantoriLogOn";

const std::string& defaultRelayPassword() {
    return zr::builtInKey("relayPassword");
}

/// The gathering on one adapter, phase by phase, one step every 10 ms.
class gatherSequence : public TRBBase::messageHandler {
public:
    gatherSequence(defaultPortAllocatorSession& session, const TRBBase::network& adapter,
                   const portConfiguration* configuration, int relayStep)
        : m_relayOnly(session.allocator().relayOnly()), m_ip(adapter.ip), m_session(session), m_adapter(adapter),
          m_configuration(configuration), m_localUdpPort(session.allocator().localUdpPort()) {
        m_phaseStep[PHASE_UDP] = 0;
        m_phaseStep[PHASE_RELAY] = relayStep;
    }
    ~gatherSequence() override { m_session.networkThread()->clear(this); }

    const TRBBase::network& adapter() const { return m_adapter; }
    bool done() const { return m_step > *std::max_element(m_phaseStep, m_phaseStep + kPhaseCount); }
    bool protocolEnabled(protocolType proto) const {
        return std::find(m_protocols.begin(), m_protocols.end(), proto) != m_protocols.end();
    }
    void enable(protocolType proto) { m_protocols.push_back(proto); }

    void start() {
        m_running = true;
        scheduleStep();
    }
    void stop() {
        m_running = false;
        m_session.networkThread()->clear(this, kMsgNextStep);
    }

    void onMessage(TRBBase::message&) override {
        for (int phase = PHASE_UDP; phase < kPhaseCount; ++phase)
            if (m_phaseStep[phase] == m_step && (!m_relayOnly || phase == PHASE_RELAY)) {
                P2P_LOG(TRBBase::logInfo, "TRBP2P::gatherSequence::onMessage", "%s allocation Phase=%s,Step= %d",
                        m_adapter.toString().c_str(), kPhaseNames[phase], m_step);
                phase == PHASE_UDP ? makeUdpPorts() : makeRelayPorts();
            }
        ++m_step;
        // Steps after the last phase would do nothing, so the sequence rests then.
        if (m_running && !done())
            scheduleStep();
    }

private:
    void scheduleStep() { m_session.networkThread()->postDelayed(kStepDelayMs, this, kMsgNextStep); }

    void makeUdpPorts() {
        TRBBase::thread& network = *m_session.networkThread();
        const std::uint32_t flags = m_session.flags();
        if (!(flags & PORTALLOCATOR_DISABLE_UDP))
            m_session.addAllocatedPort(std::make_unique<udpPort>(network, m_adapter, m_ip, m_localUdpPort),
                                       kUdpPreference, this, true);
        if (!(flags & PORTALLOCATOR_DISABLE_STUN) && m_configuration && !m_configuration->stunAddress.ip().isAny())
            m_session.addAllocatedPort(
                std::make_unique<stunPort>(network, m_adapter, m_ip, m_configuration->stunAddress), kStunPreference,
                this, true);
        m_session.enableProtocol(this, PROTO_UDP);
    }

    void makeRelayPorts() {
        if (!(m_session.flags() & PORTALLOCATOR_DISABLE_RELAY) && m_configuration) {
            for (const relayServerList& relays : m_configuration->relays) {
                auto made = std::make_unique<relayPort>(*m_session.networkThread(), m_adapter, m_ip,
                                                        m_configuration->username, m_configuration->password,
                                                        m_configuration->magicCookie, m_configuration->realm,
                                                        m_configuration->software, m_configuration->relayOption);
                relayPort* relay = made.get();
                m_session.addAllocatedPort(std::move(made), relays.preference + kRelayPreferenceBonus, this, false);
                for (const protocolAddress& server : relays.addresses)
                    relay->addServerAddress(server);
                relay->prepareAddress();
            }
        }
        if (m_relayOnly)
            m_session.enableProtocol(this, PROTO_UDP);
    }

    bool m_running = false;
    bool m_relayOnly;
    TRBBase::IPAddress m_ip;
    defaultPortAllocatorSession& m_session;
    TRBBase::network m_adapter;
    const portConfiguration* m_configuration;
    int m_step = 0;
    int m_phaseStep[kPhaseCount];
    std::uint16_t m_localUdpPort;
    std::vector<protocolType> m_protocols;
};

defaultPortAllocator::defaultPortAllocator(std::uint32_t flags, TRBBase::networkManager* networks,
                                           const TRBBase::socketAddress& stunAddress,
                                           const std::vector<TRBBase::socketAddress>& relayAddresses)
    : m_flags(flags), m_networks(networks), m_stunAddress(stunAddress), m_relayAddresses(relayAddresses) {}

defaultPortAllocator::~defaultPortAllocator() = default;

std::unique_ptr<portAllocatorSession> defaultPortAllocator::createSession(const std::string& name) {
    auto session = std::make_unique<defaultPortAllocatorSession>(*this, name);
    session->setIceServers(iceServers());
    return session;
}

void defaultPortAllocator::setIceServers(const std::vector<iceServerRecord>& servers) {
    std::lock_guard lock(m_mutex);
    m_iceServers = servers;
}

std::vector<iceServerRecord> defaultPortAllocator::iceServers() const {
    std::lock_guard lock(m_mutex);
    return m_iceServers;
}

const std::vector<TRBBase::socketAddress>& defaultPortAllocator::relayAddresses() const {
    return m_relayAddresses;
}

void defaultPortAllocator::noteUsablePhase(int phase) {
    int best = m_bestUsablePhase;
    while ((best == -1 || best > phase) && !m_bestUsablePhase.compare_exchange_weak(best, phase)) {
    }
}

defaultPortAllocatorSession::defaultPortAllocatorSession(defaultPortAllocator& allocator, const std::string& name)
    : portAllocatorSession(allocator.flags()), m_allocator(allocator), m_name(name),
      m_relayAddresses(allocator.relayAddresses()) {}

defaultPortAllocatorSession::~defaultPortAllocatorSession() {
    if (m_networkThread)
        m_networkThread->clear(this);
    // The ports' destroyed signals must not reach this half-destroyed session.
    disconnectAll();
    std::list<portEntry> ports;
    ports.swap(m_ports);
    ports.clear();
    m_sequences.clear();
    m_configurations.clear();
}

void defaultPortAllocatorSession::setIceServers(const std::vector<iceServerRecord>& servers) {
    std::lock_guard lock(m_mutex);
    m_iceServers = servers;
}

void defaultPortAllocatorSession::beginAllocation() {
    m_networkThread = TRBBase::thread::current();
    m_networkThread->post(this, MSG_CONFIG_START);
    if (flags() & PORTALLOCATOR_ENABLE_CHURN)
        m_networkThread->postDelayed(static_cast<int>(TRBBase::randomNumber() % kChurnSpreadMs + kChurnMinimumMs), this,
                                     MSG_CHURN);
}

void defaultPortAllocatorSession::onMessage(TRBBase::message& msg) {
    switch (msg.id) {
    case MSG_CONFIG_START: buildConfigurations(); break;
    case MSG_CONFIG_READY:
        if (msg.dataAs<portConfiguration>()) {
            m_configurations.emplace_back(static_cast<portConfiguration*>(msg.data.release()));
            m_networkThread->post(this, MSG_ALLOCATE);
        }
        break;
    case MSG_ALLOCATE: allocateOnNetworks(); break;
    case MSG_CHURN: churn(); break;
    }
}

void defaultPortAllocatorSession::buildConfigurations() {
    std::vector<iceServerRecord> servers;
    {
        std::lock_guard lock(m_mutex);
        servers = m_iceServers;
    }
    // The STUN server of the reply; the configured one when the reply names none or names the any address.
    TRBBase::socketAddress stun = m_allocator.stunAddress();
    stun.resolveNumeric(false);
    const auto stunRecord = std::find_if(servers.begin(), servers.end(),
                                         [](const iceServerRecord& each) { return each.type == ICE_SERVER_STUN; });
    if (stunRecord != servers.end()) {
        TRBBase::socketAddress named;
        named.setPort(static_cast<std::uint16_t>(stunRecord->port));
        named.setHostText(stunRecord->address);
        if (!named.ip().isAny())
            stun = named;
    }
    bool anyRelay = false;
    for (const iceServerRecord& record : servers) {
        if (record.type != ICE_SERVER_TURN)
            continue;
        anyRelay = true;
        auto configuration = std::make_unique<portConfiguration>();
        configuration->stunAddress = stun;
        configuration->username = record.username;
        configuration->password = record.password;
        TRBBase::socketAddress relay;
        relay.setPort(static_cast<std::uint16_t>(record.port));
        relay.setHostText(record.address);
        configuration->relays.push_back({{{relay, PROTO_UDP}}, 0});
        m_networkThread->post(this, MSG_CONFIG_READY, std::move(configuration));
    }
    if (!anyRelay)
        buildDefaultConfiguration();
}

void defaultPortAllocatorSession::buildDefaultConfiguration() {
    auto configuration = std::make_unique<portConfiguration>();
    configuration->stunAddress = m_allocator.stunAddress();
    configuration->username = kDefaultRelayUsername;
    configuration->password = defaultRelayPassword();
    for (const TRBBase::socketAddress& relay : m_relayAddresses)
        configuration->relays.push_back({{{relay, PROTO_UDP}}, 0});
    m_networkThread->post(this, MSG_CONFIG_READY, std::move(configuration));
}

void defaultPortAllocatorSession::allocateOnNetworks() {
    const portConfiguration* configuration = m_configurations.empty() ? nullptr : m_configurations.back().get();
    for (const TRBBase::network& adapter : m_allocator.networks()->networks()) {
        const bool known = std::any_of(m_sequences.begin(), m_sequences.end(), [&](const auto& sequence) {
            return sequence->adapter().name == adapter.name && sequence->adapter().ip == adapter.ip;
        });
        if (known)
            continue;
        const int relayStep = m_allocator.bestUsablePhase() <= 0 ? 1 : 0;
        auto sequence = std::make_unique<gatherSequence>(*this, adapter, configuration, relayStep);
        gatherSequence* made = sequence.get();
        m_sequences.push_back(std::move(sequence));
        TRBBase::message first{kMsgNextStep, 0, made, nullptr};
        made->onMessage(first);
        if (m_running)
            made->start();
    }
    m_allocationStarted = true;
}

void defaultPortAllocatorSession::addAllocatedPort(std::unique_ptr<port> made, float preference,
                                                   gatherSequence* sequence, bool prepare) {
    if (!made)
        return;
    made->setPreference(preference);
    made->setGeneration(generation());
    port* added = made.get();
    m_ports.push_back({std::move(made), sequence});
    added->signalAddressReady.connect(this, &defaultPortAllocatorSession::onAddressReady);
    added->signalAddressError.connect(this, &defaultPortAllocatorSession::onAddressError);
    added->signalConnectionCreated.connect(this, &defaultPortAllocatorSession::onConnectionCreated);
    added->signalDestroyed.connect(this, &defaultPortAllocatorSession::onPortDestroyed);
    P2P_LOG(TRBBase::logError, "TRBP2P::defaultPortAllocatorSession::addAllocatedPort", "%s added port to allocator",
            added->toString().c_str());
    if (prepare)
        added->prepareAddress();
    if (m_running)
        added->start();
}

void defaultPortAllocatorSession::enableProtocol(gatherSequence* sequence, protocolType proto) {
    if (sequence->protocolEnabled(proto))
        return;
    sequence->enable(proto);
    std::vector<candidate> found;
    for (const portEntry& entry : m_ports)
        if (entry.sequence == sequence && entry.ready)
            for (const candidate& each : entry.owned->candidates())
                if (each.protocol == protoToString(proto))
                    found.push_back(each);
    if (!found.empty())
        signalCandidatesReady(this, found);
}

defaultPortAllocatorSession::portEntry* defaultPortAllocatorSession::find(port* which) {
    for (portEntry& entry : m_ports)
        if (entry.owned.get() == which)
            return &entry;
    return nullptr;
}

void defaultPortAllocatorSession::onAddressReady(port* which) {
    portEntry* entry = find(which);
    if (!entry || entry->ready)
        return;
    entry->ready = true;
    signalPortReady(this, which);
    std::vector<candidate> found;
    for (const candidate& each : which->candidates()) {
        protocolType proto;
        if (stringToProto(each.protocol, &proto) && entry->sequence->protocolEnabled(proto))
            found.push_back(each);
    }
    if (!found.empty())
        signalCandidatesReady(this, found);
}

void defaultPortAllocatorSession::onAddressError(port* which) {
    if (portEntry* entry = find(which))
        entry->failed = true;
}

void defaultPortAllocatorSession::onConnectionCreated(port*, connection* made) {
    made->signalStateChange.connect(this, &defaultPortAllocatorSession::onConnectionStateChange);
}

void defaultPortAllocatorSession::onConnectionStateChange(connection* which) {
    if (!which->writable())
        return;
    const candidate& local = which->local();
    const bool relayed = local.type == RELAY_PORT_TYPE && local.protocol == protoToString(PROTO_UDP);
    m_allocator.noteUsablePhase(relayed ? PHASE_RELAY : PHASE_UDP);
}

void defaultPortAllocatorSession::onPortDestroyed(port* which) {
    // Whoever destroys the port is doing so now: its entry only lets go of it.
    m_ports.remove_if([&](portEntry& entry) {
        if (entry.owned.get() != which)
            return false;
        static_cast<void>(entry.owned.release());
        return true;
    });
    P2P_LOG(TRBBase::logInfo, "TRBP2P::defaultPortAllocatorSession::onPortDestroyed",
            "port(%p) %s removed port from allocator %d remaining", static_cast<void*>(which),
            which->toString().c_str(), static_cast<int>(m_ports.size()));
}

int defaultPortAllocatorSession::resumeAllocation() {
    m_running = true;
    for (auto& sequence : m_sequences)
        if (!sequence->done())
            sequence->start();
    for (portEntry& entry : m_ports)
        entry.owned->start();
    return static_cast<int>(m_ports.size());
}

void defaultPortAllocatorSession::pauseAllocation() {
    m_running = false;
    if (m_networkThread)
        m_networkThread->clear(this, MSG_ALLOCATE);
    for (auto& sequence : m_sequences)
        sequence->stop();
}

bool defaultPortAllocatorSession::isComplete() const {
    if (!m_allocationStarted)
        return false;
    const bool stepped =
        std::all_of(m_sequences.begin(), m_sequences.end(), [](const auto& sequence) { return sequence->done(); });
    const bool settled =
        std::all_of(m_ports.begin(), m_ports.end(), [](const portEntry& entry) { return entry.ready || entry.failed; });
    return stepped && settled;
}

void defaultPortAllocatorSession::churn() {
    P2P_LOG(TRBBase::logInfo, "TRBP2P::defaultPortAllocatorSession::onChurn", "churning connections");
    std::vector<connection*> pairs;
    int ports = 0;
    for (portEntry& entry : m_ports)
        if (entry.ready) {
            ++ports;
            for (const auto& [address, pair] : entry.owned->connections())
                pairs.push_back(pair);
        }
    P2P_LOG(TRBBase::logInfo, "TRBP2P::defaultPortAllocatorSession::onChurn",
            ">>>>> destroying %d  ports and %d connections", ports, static_cast<int>(pairs.size()));
    for (connection* pair : pairs)
        pair->destroy();
    if (m_running || ports > 0 || !pairs.empty())
        m_networkThread->postDelayed(static_cast<int>(TRBBase::randomNumber() % kChurnSpreadMs + kChurnMinimumMs), this,
                                     MSG_CHURN);
}

} // namespace TRBP2P
