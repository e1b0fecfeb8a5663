#pragma once

#include "Link.h"
#include "flowrelay/io/EventLoop.h"
#include "flowrelay/io/MessageFraming.h"
#include "flowrelay/peer/PeerClient.h"

#include <condition_variable>
#include <deque>

namespace TRB {

/// The link straight to a camera over a P2P channel, with one tunnel session in it. It sets itself up once: the
/// listener hears onLinkUp() when it carries messages, or onLinkDown() when it could not be set up or was lost, and
/// is then done with. Loop thread only, but for its writer thread, which feeds the session because a send may block.
class PeerLink final : public Link, private PeerClient::Listener {
public:
    /// Gives up when the channel is not up within `timeout`, or its session not soon after.
    PeerLink(EventLoop& loop, Link::Listener& listener, PeerClient& client, const std::string& localId,
             const std::string& cameraId, Milliseconds timeout);
    /// Closes the channel, which ends a send under way, and joins the writer.
    ~PeerLink() override;

    bool isUp() const override { return m_state == State::Up; }
    void send(const relay::Envelope& message) override;
    std::size_t backlog() const override;

private:
    enum class State { Opening, Up, Down };

    // PeerClient::Listener, on the library's threads: each posts to the loop.
    void onChannelUp() override;
    void onSessionOpen() override;
    void onData(std::span<const std::uint8_t> data) override;
    void onFailed() override;

    /// Runs `task` on the loop while this link lives.
    void later(std::function<void(PeerLink&)> task);
    void deliverMessages();
    void fail();
    void write(std::stop_token stop);

    EventLoop& m_loop;
    Link::Listener& m_listener;
    PeerClient& m_client;
    /// Cleared when the link goes, so that what was posted for it finds it gone. Loop thread only.
    const std::shared_ptr<PeerLink*> m_self = std::make_shared<PeerLink*>(this);

    State m_state = State::Opening;
    std::string m_channelId;
    MessageReader m_reader;
    EventLoop::Timer m_deadline;

    mutable std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::deque<std::string> m_output;
    std::size_t m_outputBytes = 0;
    std::jthread m_writer;
};

} // namespace TRB
