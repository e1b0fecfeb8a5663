#pragma once

#include "Link.h"
#include "flowrelay/io/EventLoop.h"
#include "flowrelay/io/TlsConnection.h"
#include "flowrelay/proto/RelayMessage.pb.h"

namespace TRB {

/// The link to a relay or to a camera on the LAN: asks where to connect, dials, logs in, keeps the connection
/// alive, and after any failure starts over with a growing delay. Loop thread only.
class TlsLink final : public Link {
public:
    /// `locate` is called before every attempt; its owner answers later with dial() or failLookup().
    TlsLink(EventLoop& loop, Listener& listener, const relay::Envelope& login, std::function<void()> locate);

    /// Ignored while a connection exists.
    void dial(Endpoint endpoint);
    /// Gives the lookup up, unless dial() is called within `grace`.
    void failLookup(Milliseconds grace);
    /// Drops the connection, if any, and starts over at once.
    void relocate();

    bool isUp() const override { return m_state == State::Up; }
    void send(const relay::Envelope& message) override;
    std::size_t backlog() const override { return m_connection ? m_connection->backlog() : 0; }

private:
    enum class State { BackingOff, Locating, LoggingIn, Up };

    void locate();
    void dialNextAddress();
    void onSocketReady();
    StreamErrorCode deliverMessages();
    StreamErrorCode handle(relay::Envelope& message);
    void keepAlive();
    void disconnect();
    void fail(StreamErrorCode reason);
    Milliseconds nextDelay();

    EventLoop& m_loop;
    Listener& m_listener;
    relay::Envelope m_login; ///< Says that it rejoins once a login has been accepted.
    const std::function<void()> m_locate;

    State m_state = State::BackingOff;
    Endpoint m_endpoint; ///< Holds the addresses not tried yet.
    std::unique_ptr<TlsConnection> m_connection;
    std::optional<EventLoop::Watch> m_watch;
    MessageReader m_reader;
    EventLoop::Timer m_timer; ///< The deadline of the current state.
    Milliseconds m_pingInterval{};
    int m_silentIntervals = 0;
    Milliseconds m_backOff{};
};

} // namespace TRB
