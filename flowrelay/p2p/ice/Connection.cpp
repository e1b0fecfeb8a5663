#include "flowrelay/p2p/ice/Connection.h"

#include "flowrelay/p2p/base/Clock.h"
#include "flowrelay/p2p/base/Log.h"
#include "flowrelay/p2p/ice/Port.h"

#include <algorithm>

namespace TRBP2P {
namespace {

// Type preferences (RFC 5245, 4.1.2.2).
constexpr std::uint32_t kHostPreference = 126;
constexpr std::uint32_t kPeerReflexivePreference = 110;
constexpr std::uint32_t kServerReflexivePreference = 100;
constexpr std::uint32_t kRelayedPreference = 0;
constexpr std::uint32_t kComponentRtp = 1;
// Answers to checks older than these are no longer waited for.
constexpr std::size_t kRememberedPings = 32;

std::uint32_t typePreference(const std::string& type) {
    if (type == LOCAL_PORT_TYPE)
        return kHostPreference;
    if (type == STUN_PORT_TYPE)
        return kServerReflexivePreference;
    if (type == RELAY_PORT_TYPE)
        return kRelayedPreference;
    return kPeerReflexivePreference;
}

std::uint32_t priorityOf(std::uint32_t typePref, float preference) {
    const auto local = static_cast<std::uint32_t>(std::clamp(preference, 0.0f, 1.0f) * 65535.0f);
    return typePref << 24 | local << 8 | (256 - kComponentRtp);
}

bool isCheckTraffic(std::span<const std::uint8_t> bytes) {
    // Our checks always carry a fingerprint, which tells them apart from data that happens to look like STUN.
    return stunMessage::looksLikeStun(bytes) && stunMessage::validateFingerprint(bytes);
}

} // namespace

std::uint32_t candidatePriority(const candidate& which) {
    return priorityOf(typePreference(which.type), which.preference);
}

connection::connection(port& owner, const candidate& remote, iceRole* role)
    : m_port(owner), m_remote(remote), m_role(role), m_created(TRBBase::timeMs()) {}

connection::~connection() {
    disconnectAll();
}

const candidate& connection::local() const {
    return m_port.candidates().front();
}

std::uint64_t connection::priority() const {
    const std::uint64_t mine = candidatePriority(local());
    const std::uint64_t theirs = candidatePriority(m_remote);
    const std::uint64_t controlling = m_role->controlling ? mine : theirs;
    const std::uint64_t controlled = m_role->controlling ? theirs : mine;
    return (std::min(controlling, controlled) << 32) + 2 * std::max(controlling, controlled) +
           (controlling > controlled ? 1 : 0);
}

std::string connection::toString() const {
    return "Conn[" + local().toString() + "->" + m_remote.toString() + "|w" + std::to_string(m_writeState) + "r" +
           std::to_string(m_readState) + (m_nominated ? "|nominated" : "") + "]";
}

std::string connection::requestUsername() const {
    return m_remote.username + ":" + local().username;
}

void connection::ping(std::uint32_t now, bool nominate) {
    stunMessage request(STUN_BINDING_REQUEST);
    request.addText(STUN_ATTR_USERNAME, requestUsername());
    request.addUInt32(STUN_ATTR_PRIORITY, priorityOf(kPeerReflexivePreference, local().preference));
    request.addUInt64(m_role->controlling ? STUN_ATTR_ICE_CONTROLLING : STUN_ATTR_ICE_CONTROLLED, m_role->tieBreaker);
    const bool nominating = nominate && m_role->controlling;
    if (nominating)
        request.addFlag(STUN_ATTR_USE_CANDIDATE);
    request.setIntegrityKey(m_remote.password);
    request.setFingerprint(true);
    m_pings.push_back({request.transactionId(), now, nominating});
    if (m_pings.size() > kRememberedPings)
        m_pings.pop_front();
    m_lastPingSent = now;
    const std::vector<std::uint8_t> bytes = request.write();
    m_port.sendTo(bytes.data(), bytes.size(), m_remote.address, false);
}

void connection::updateState(std::uint32_t now) {
    const bool waiting = !m_pings.empty();
    if (m_writeState == STATE_WRITABLE && waiting &&
        TRBBase::timeDiff(now, m_lastResponse) > static_cast<std::int32_t>(kUnwritableAfterMs))
        setWriteState(STATE_WRITE_CONNECT);
    if (m_writeState == STATE_WRITE_CONNECT) {
        const bool givenUp = m_everWritable
                                 ? TRBBase::timeDiff(now, m_lastResponse) > static_cast<std::int32_t>(kWriteTimeoutMs)
                                 : TRBBase::timeDiff(now, m_created) > static_cast<std::int32_t>(kConnectTimeoutMs);
        if (givenUp)
            setWriteState(STATE_WRITE_TIMEOUT);
    }
    if (m_readState == STATE_READABLE &&
        TRBBase::timeDiff(now, m_lastReceived) > static_cast<std::int32_t>(kReadTimeoutMs))
        setReadState(STATE_READ_TIMEOUT);
}

void connection::onReadPacket(const std::uint8_t* data, std::size_t length, std::uint32_t now) {
    const std::span<const std::uint8_t> bytes(data, length);
    if (!isCheckTraffic(bytes)) {
        m_lastReceived = now;
        setReadState(STATE_READABLE);
        signalReadPacket(this, reinterpret_cast<const char*>(data), length);
        return;
    }
    stunMessage message;
    if (!message.read(bytes))
        return;
    switch (message.type()) {
    case STUN_BINDING_REQUEST: {
        const std::string username = message.text(STUN_ATTR_USERNAME).value_or("");
        if (username.rfind(local().username + ":", 0) != 0 ||
            !stunMessage::validateIntegrity(bytes, local().password)) {
            m_port.sendBindingError(message, m_remote.address, STUN_ERROR_UNAUTHORIZED);
            return;
        }
        handleCheck(message, now);
        break;
    }
    case STUN_BINDING_RESPONSE:
        if (stunMessage::validateIntegrity(bytes, m_remote.password))
            onResponse(message, now);
        break;
    default: break; // error answers and indications change nothing; the checks go on
    }
}

void connection::handleCheck(const stunMessage& request, std::uint32_t now) {
    m_lastReceived = now;
    // Role conflicts (RFC 5245, 7.2.1.1) are settled by the tie-breakers alone: the side with the smaller one yields,
    // and since both sides check, both learn the other's.
    if (const auto theirs = request.uint64(STUN_ATTR_ICE_CONTROLLING);
        theirs && m_role->controlling && m_role->tieBreaker < *theirs)
        m_role->controlling = false;
    if (const auto theirs = request.uint64(STUN_ATTR_ICE_CONTROLLED);
        theirs && !m_role->controlling && m_role->tieBreaker >= *theirs)
        m_role->controlling = true;
    m_port.sendBindingResponse(request, m_remote.address);
    setReadState(STATE_READABLE);
    // A triggered check (RFC 5245, 7.2.1.4): the way back is likely open now.
    if (!writable())
        ping(now, false);
    if (request.has(STUN_ATTR_USE_CANDIDATE) && !m_role->controlling && !m_nominated) {
        m_nominated = true;
        signalNominated(this);
    }
}

void connection::onResponse(const stunMessage& response, std::uint32_t now) {
    const auto found = std::find_if(m_pings.begin(), m_pings.end(), [&](const pingSent& each) {
        return each.transactionId == response.transactionId();
    });
    if (found == m_pings.end())
        return;
    const int sample = std::max<std::int32_t>(0, TRBBase::timeDiff(now, found->sentAt));
    const bool nominating = found->nominating;
    m_pings.erase(m_pings.begin(), std::next(found));
    m_rtt = m_rtt == 0 ? std::max(sample, 1) : (3 * m_rtt + sample) / 4;
    m_lastResponse = now;
    m_lastReceived = now;
    m_everWritable = true;
    setWriteState(STATE_WRITABLE);
    signalRoundTrip(this, m_rtt);
    if (nominating && m_role->controlling && !m_nominated) {
        m_nominated = true;
        signalNominated(this);
    }
}

int connection::send(const void* data, std::size_t length) {
    return m_port.sendTo(data, length, m_remote.address, true);
}

void connection::setWriteState(writeState value) {
    if (m_writeState == value)
        return;
    m_writeState = value;
    P2P_LOG(TRBBase::logInfo, "TRBP2P::connection::setWriteState", "%s", toString().c_str());
    signalStateChange(this);
}

void connection::setReadState(readState value) {
    if (m_readState == value)
        return;
    m_readState = value;
    signalStateChange(this);
}

void connection::destroy() {
    signalDestroyed(this);
    m_port.onConnectionDestroyed(this);
    delete this;
}

} // namespace TRBP2P
