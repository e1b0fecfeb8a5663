#pragma once

#include "Callbacks.h"
#include "CameraQueries.h"
#include "Exchange.h"
#include "MediaStream.h"
#include "TalkFeed.h"
#include "flowrelay/link/TlsLink.h"

namespace TRB {

struct RelayAddress;

/// What a handle stands for: one link, and the stream, queries, messages and talk that use it.
/// The public functions are thread-safe; they do their link work by posting to the event loop.
/// Must not be destroyed on the event loop or inside one of its own callbacks (close() may be called there).
class Session final : private Link::Listener {
public:
    static bool isComplete(const TsConnectParam& param, int flags);

    Session(TsConnectParam param, int flags);
    ~Session();

    /// Aborts all waits, drops the link and waits for the running callback.
    void close();

    bool isAccessPoint() const { return (m_flags & kTsAccessPoint) != 0; }
    Callbacks& callbacks() { return m_callbacks; }
    CameraQueries& queries() { return m_queries; }
    const MediaStream& stream() const { return m_stream; }

    void acceptLookupAnswer(std::string_view answer);
    void dialRelay(const RelayAddress& relay);
    void moveLanCamera(const std::string& host, int port);

    void startStream(const StreamRequest& request);
    void stopStream();
    std::int32_t read(std::span<std::uint8_t> buffer);

    /// True when the message went out within `wait`.
    bool send(relay::Envelope message, Milliseconds wait);

    void startTalk(AudioBuffer& buffer);
    void stopTalk();

    void log(std::string_view text) const;

private:
    /// Runs `task` on the loop, unless the session is closed by then.
    void withLink(std::function<void(TlsLink&)> task);
    void dial(std::string host, int port, PeerProof proof);
    void postPending();

    // Loop thread.
    void locate();
    void sendPending(Link& link);
    void onLinkUp(Link& link) override;
    void onLinkDown(Link& link, StreamErrorCode reason) override;
    bool onMessage(Link& link, relay::Envelope& message) override;

    const TsConnectParam m_param;
    const int m_flags;
    const std::shared_ptr<EventLoop> m_loop = EventLoop::shared();

    Callbacks m_callbacks;
    MediaStream m_stream;
    Exchange m_exchange{[this] { postPending(); }};
    CameraQueries m_queries{m_exchange};
    TalkFeed m_talk;

    // Loop thread only.
    std::unique_ptr<TlsLink> m_link;
    std::string m_lanHost = m_param.servername;
    int m_lanPort = m_param.port;
};

} // namespace TRB
