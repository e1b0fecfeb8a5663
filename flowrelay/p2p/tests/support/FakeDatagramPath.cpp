#include "FakeDatagramPath.h"

#include <algorithm>
#include <cerrno>

namespace test {

int FakeTransportChannel::sendPacket(const char* data, std::size_t length) {
    if (!writable()) {
        m_error = ENOTCONN;
        return -1;
    }
    m_pair.enqueue(m_side, data, length);
    return static_cast<int>(length);
}

DatagramPair::DatagramPair() = default;

DatagramPair::~DatagramPair() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_pump.joinable())
        m_pump.join();
}

void DatagramPair::attach(int side, FakeTransportChannel* channel) {
    std::lock_guard lock(m_mutex);
    m_channels[side] = channel;
}

void DatagramPair::detach(int side) {
    std::lock_guard delivering(m_delivering);
    std::lock_guard lock(m_mutex);
    m_channels[side] = nullptr;
}

void DatagramPair::setDropping(bool dropping) {
    std::lock_guard lock(m_mutex);
    m_dropping = dropping;
}

std::size_t DatagramPair::sent() const {
    std::lock_guard lock(m_mutex);
    return m_sent;
}

std::size_t DatagramPair::largest() const {
    std::lock_guard lock(m_mutex);
    return m_largest;
}

void DatagramPair::enqueue(int from, const char* data, std::size_t length) {
    {
        std::lock_guard lock(m_mutex);
        ++m_sent;
        m_largest = std::max(m_largest, length);
        if (m_dropping)
            return;
        m_queue.push_back({1 - from, std::string(data, length)});
    }
    m_changed.notify_all();
}

std::size_t DatagramPair::deliverQueued() {
    std::deque<Datagram> now;
    {
        std::lock_guard lock(m_mutex);
        now.swap(m_queue);
    }
    for (const Datagram& datagram : now) {
        // Detaching waits for a delivery in progress, so the channel outlives it.
        std::lock_guard delivering(m_delivering);
        FakeTransportChannel* to = nullptr;
        {
            std::lock_guard lock(m_mutex);
            to = m_channels[datagram.to];
        }
        if (to)
            to->signalReadPacket(to, nullptr, datagram.bytes.data(), datagram.bytes.size());
    }
    return now.size();
}

void DatagramPair::startPump() {
    m_pump = std::thread([this] {
        std::unique_lock lock(m_mutex);
        while (!m_stop) {
            m_changed.wait(lock, [&] { return m_stop || !m_queue.empty(); });
            lock.unlock();
            deliverQueued();
            lock.lock();
        }
    });
}

TRBP2P::transportChannel* FakeStreamSession::acquireTransportChannel() {
    if (!m_channel) {
        m_channel = std::make_unique<FakeTransportChannel>(m_pair, m_side);
        m_pair.attach(m_side, m_channel.get());
    }
    return m_channel.get();
}

void FakeStreamSession::destroyTransportChannel() {
    m_pair.detach(m_side);
    m_channel.reset();
}

} // namespace test
