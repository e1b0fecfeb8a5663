#include "SimulatedLink.h"

#include <algorithm>

namespace test {

TcpEnd::TcpEnd(SimulatedLink& link, int side, std::uint32_t options)
    : m_link(link), m_side(side), m_tcp(std::make_unique<TRBP2P::pseudoTcp>(this, options, link.clock())) {
    link.attach(side, this);
}

TRBP2P::ipseudoTcpNotify::WriteResult TcpEnd::tcpWritePacket(TRBP2P::pseudoTcp*, const std::uint8_t* data,
                                                             std::size_t length) {
    if (onWrite)
        onWrite({data, length});
    if (!m_link.send(m_side, {data, length}))
        return WR_TOO_LARGE;
    ++m_sent;
    return WR_SUCCESS;
}

void TcpEnd::reschedule() {
    long timeout = 0;
    if (m_tcp->getNextClock(m_link.now(), timeout))
        m_clockDue = m_link.elapsedMs() + static_cast<std::uint64_t>(std::max(timeout, 0L));
    else
        m_clockDue.reset();
}

SimulatedLink::SimulatedLink(LinkConditions linkConditions, std::uint32_t seed, std::uint32_t beforeWrap)
    : conditions(linkConditions), m_start(0u - beforeWrap), m_random(seed) {}

bool SimulatedLink::send(int fromSide, zr::ByteView datagram) {
    if (datagram.size() > conditions.mtu)
        return false;
    std::uniform_real_distribution<double> chance(0, 1);
    if (conditions.dead || chance(m_random) < conditions.loss)
        return true;
    const int copies = chance(m_random) < conditions.duplicate ? 2 : 1;
    for (int i = 0; i < copies; ++i) {
        std::uint64_t due = m_elapsed + conditions.delayMs;
        if (chance(m_random) < conditions.reorder)
            due += conditions.reorderDelayMs;
        m_inFlight.emplace(std::pair{due, m_order++},
                           Datagram{1 - fromSide, zr::Bytes(datagram.begin(), datagram.end())});
    }
    return true;
}

bool SimulatedLink::step(std::uint64_t limitMs, std::optional<std::uint64_t> otherDueMs) {
    std::optional<std::uint64_t> next = otherDueMs;
    auto consider = [&](std::optional<std::uint64_t> due) {
        if (due && (!next || *due < *next))
            next = due;
    };
    if (!m_inFlight.empty())
        consider(m_inFlight.begin()->first.first);
    for (TcpEnd* end : m_ends)
        consider(end->clockDue());
    if (!next || *next > limitMs)
        return false;
    m_elapsed = std::max(m_elapsed, *next);

    while (!m_inFlight.empty() && m_inFlight.begin()->first.first <= m_elapsed) {
        Datagram datagram = std::move(m_inFlight.begin()->second);
        m_inFlight.erase(m_inFlight.begin());
        TcpEnd& to = *m_ends[datagram.to];
        to.tcp().notifyPacket(datagram.bytes.data(), datagram.bytes.size());
        to.reschedule();
    }
    for (TcpEnd* end : m_ends) {
        if (end->clockDue() && *end->clockDue() <= m_elapsed) {
            end->tcp().notifyClock(now());
            end->reschedule();
        }
    }
    return true;
}

bool SimulatedLink::runUntil(const std::function<bool()>& done, std::uint64_t limitMs,
                             const std::function<std::optional<std::uint64_t>()>& body) {
    std::optional<std::uint64_t> otherDue;
    while (!done()) {
        if (body)
            otherDue = body();
        if (done())
            return true;
        if (!step(limitMs, otherDue))
            return false;
    }
    return true;
}

} // namespace test
