/*
 * Carries framed messages over a peer-to-peer channel whose library calls back on its own threads.
 * Those callbacks, and the writer when a send fails, post to the loop through later(), so the
 * state, the reader and the listener are used on the loop thread alone. A link goes from Opening,
 * by way of channel and session, to Up, and ends in Down for good. Outgoing frames pass to the
 * writer in a queue under m_mutex.
 */
#include "PeerLink.h"

#include "base/Locked.h"

#include "flowrelay/proto/RelayMessage.pb.h"

namespace TRB {
namespace {

using namespace std::chrono_literals;

/// A send that waits this long for the peer's window is a sign of a dead path.
constexpr Milliseconds kSendTimeout = 10s;
/// The session's handshake, once the channel is up, may take as long again as the channel did.
constexpr int kSetUpRounds = 2;

} // namespace

PeerLink::PeerLink(EventLoop& loop, Link::Listener& listener, PeerClient& client, const std::string& localId,
                   const std::string& cameraId, Milliseconds timeout)
    : m_loop(loop), m_listener(listener), m_client(client), m_deadline(loop) {
    // Covers channel and session together: a timeout of 5 s allows 10 s in all.
    m_deadline.start(kSetUpRounds * timeout, [this] { fail(); });
    m_channelId = m_client.openChannel(localId, cameraId, timeout, *this);
    // Posted, so that the listener does not hear of a link whose constructor has not returned.
    if (m_channelId.empty())
        later(&PeerLink::fail);
}

// Disarms posted tasks first, then ends a blocked send and the writer's wait. m_writer is the last
// member, so its destructor joins the thread before the mutex and the queue go.
PeerLink::~PeerLink() {
    *m_self = nullptr;
    if (!m_channelId.empty())
        m_client.closeChannel(m_channelId);
    m_writer.request_stop();
    m_wake.notify_all();
}

void PeerLink::later(std::function<void(PeerLink&)> task) {
    // The shared pointer outlives the link. It is cleared and tested on the loop thread, so the
    // link cannot vanish between the test and the call.
    m_loop.post([self = m_self, task = std::move(task)] {
        if (*self)
            task(**self);
    });
}

void PeerLink::onChannelUp() {
    later([](PeerLink& link) {
        // The channel may come up after the deadline has passed; the link is Down by then and
        // opens no session.
        if (link.m_state == State::Opening && !link.m_client.openSession(link.m_channelId))
            link.fail();
    });
}

void PeerLink::onSessionOpen() {
    later([](PeerLink& link) {
        if (link.m_state != State::Opening)
            return;
        link.m_state = State::Up;
        link.m_deadline.cancel();
        link.m_writer = std::jthread([&link](std::stop_token stop) { link.write(stop); });
        link.m_listener.onLinkUp(link);
    });
}

void PeerLink::onData(std::span<const std::uint8_t> data) {
    // A span owns nothing, so the task that runs later gets a copy of the bytes.
    later([bytes = std::string(data.begin(), data.end())](PeerLink& link) {
        link.m_reader.append({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
        link.deliverMessages();
    });
}

void PeerLink::onFailed() {
    later(&PeerLink::fail);
}

void PeerLink::deliverMessages() {
    relay::Envelope message;
    while (m_state == State::Up) {
        const auto result = m_reader.next(message);
        if (result == MessageReader::Result::NeedMore)
            return;
        if (result == MessageReader::Result::Broken || !m_listener.onMessage(*this, message))
            return fail();
    }
}

void PeerLink::fail() {
    if (m_state == State::Down)
        return;
    // Set before the listener is told, so that the deadline, the writer and the library can all
    // report a failure and it is heard once.
    m_state = State::Down;
    m_deadline.cancel();
    // The listener may destroy the link.
    m_listener.onLinkDown(*this, kStreamConnectionLost);
}

void PeerLink::send(const relay::Envelope& message) {
    if (!isUp())
        return;
    std::string frame = frameMessage(message);
    {
        const std::lock_guard lock(m_mutex);
        m_outputBytes += frame.size();
        m_output.push_back(std::move(frame));
    }
    m_wake.notify_one();
}

std::size_t PeerLink::backlog() const {
    return zr::copyLocked(m_mutex, m_outputBytes);
}

void PeerLink::write(std::stop_token stop) {
    std::unique_lock lock(m_mutex);
    // After a stop request this still yields the queued frames, but the loop below sends none of
    // them, so the queue just runs empty.
    while (m_wake.wait(lock, stop, [this] { return !m_output.empty(); })) {
        const std::string frame = std::move(m_output.front());
        m_output.pop_front();
        // The send may block for 10 s; holding the lock meanwhile would stall the loop in send()
        // and backlog().
        lock.unlock();
        std::span<const std::uint8_t> rest(reinterpret_cast<const std::uint8_t*>(frame.data()), frame.size());
        while (!rest.empty() && !stop.stop_requested()) {
            const int taken = m_client.send(m_channelId, rest, kSendTimeout);
            if (taken <= 0) {
                later(&PeerLink::fail);
                return;
            }
            rest = rest.subspan(std::size_t(taken));
        }
        lock.lock();
        // Subtracted once the whole frame has gone: with 400 of 1000 bytes taken, backlog() still
        // counts 1000.
        m_outputBytes -= frame.size();
    }
}

} // namespace TRB
