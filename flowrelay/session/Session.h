#pragma once

#include "Callbacks.h"
#include "CameraQueries.h"
#include "Exchange.h"
#include "MediaStream.h"
#include "TalkFeed.h"
#include "flowrelay/link/PeerLink.h"
#include "flowrelay/link/TlsLink.h"

namespace TRB {

struct RelayAddress;

/// What a handle stands for: its link to the relay or the LAN, and the stream, queries, messages and talk that use
/// it. A stream in a P2P channel mode tries a P2P link to the camera first, set up by signals over the relay link, and
/// takes the relay when that fails or is lost; everything else always goes over the relay.
/// The public functions are thread-safe; they do their link work by posting to the event loop.
/// Must not be destroyed on the event loop or inside one of its own callbacks (close() may be called there).
class Session final : private Link::Listener, private PeerClient::Carrier {
public:
    static bool isComplete(const TsConnectParam& param, int flags);
    /// For the links set up from now on. Any thread.
    static void setP2PSetupTimeout(Milliseconds timeout);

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

    /// Sets the P2P link up ahead of a stream. False without a P2P client.
    bool prepareP2P();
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
    bool mayUseP2P(EuChannelMode mode) const;

    // Loop thread.
    void locate();
    void sendPending();
    /// The link that the stream's orders take now; null while they must wait.
    Link* streamPath();
    void setUpPeerLink();
    void onPeerLinkUp();
    void onPeerLinkDown();
    void carrySignal(const relay::P2PSignal& signal) override;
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
    std::unique_ptr<PeerLink> m_peerLink;
    bool m_wantsP2P = false; ///< The stream's mode asks for a P2P link.
    bool m_triedP2P = false; ///< Since the stream started.
    std::string m_lanHost = m_param.servername;
    int m_lanPort = m_param.port;
};

} // namespace TRB
