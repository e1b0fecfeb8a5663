// The data side of one P2P connection: once its signalling session has agreed, it runs a pseudo-TCP stream over the
// session's transport channel and carries up to 20 tunnel sessions in the frames of TunnelFrame.h.
//
// Threads: the signalling slots, the stream events and the channel's messages run on its thread (the client's main
// thread). Application threads call sendData and destorySession, and take only the state and map locks. The client
// creates the channel and releases it (releaseChannel) on the channel's thread; the channel deletes itself there.
#pragma once

#include "flowrelay/p2p/base/MessageQueue.h"
#include "flowrelay/p2p/base/PacketBuffer.h"
#include "flowrelay/p2p/base/Signal.h"
#include "flowrelay/p2p/tunnel/channel/ChannelPeers.h"
#include "flowrelay/p2p/tunnel/frame/TunnelFrame.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace TRBBase {
class thread;
}

namespace TRBP2P {

class pseudoTcpChannel;
class tunnelSession;

class tunnelChannel : public TRBBase::messageHandler, public evtlink::hasSlots {
public:
    enum connectionState : std::uint8_t { connNew = 0, connConnecting = 1, connConnected = 2, connClosed = 4 };
    enum : std::uint8_t {
        statusConnectedAnswered = 0x10,
        statusConnectedInitiated = 0x20,
        statusFailed = 0x50,
        statusLost = 0x60,
        statusWritability = 0
    };
    enum : std::uint32_t {
        MSG_CONNECTED = 1,
        MSG_CLOSED = 2,
        MSG_SENDSYN = 3,
        MSG_RELEASESESSION = 4,
        MSG_ACCEPT = 5,
        MSG_REFUSE = 6
    };
    /// sendData's failures.
    enum : int { sendFailed = -1, sendRefused = -2, sendSessionClosed = -3, sendNoSession = -4 };
    static constexpr std::size_t kSessionLimit = 20;
    static constexpr std::size_t kHeadSize = 128;

    tunnelChannel(channelOwner* owner, channelSession* session, TRBBase::thread* thread);

    /// With a session, that session's data (the head encrypted when `encrypt` is set and the session agreed a
    /// cipher); without one, a complete signal frame. Blocks up to `timeoutMs`, in rounds of 20 ms. The bytes of the
    /// caller taken, or a negative code above. Any thread.
    int sendData(const std::uint8_t* data, std::size_t length, int encrypt, tunnelSession* session, int timeoutMs);
    /// The application destroys a session. Any thread.
    bool destorySession(tunnelSession* session);
    /// From the channel's sessions, on its thread.
    void notifySessionStatus(tunnelSession* session, std::uint8_t status);

    /// A session that this side opens: counted when there is room (false otherwise), then entered; the syn goes out
    /// on the channel's thread. Any thread.
    bool reserveSession();
    void addLocalSession(std::unique_ptr<tunnelSession> session);

    /// Marks the channel closing: nothing more is sent. Any thread.
    void markClosing();
    /// Asks the signalling session to end the connection.
    void terminate();
    /// Detaches from session and client and deletes the channel. Its thread only.
    void releaseChannel();

    /// The signalling session's id text, empty once detached.
    std::string channelId() const;
    const std::string& localChannelKey() const { return m_localKey; }
    const std::string& remoteChannelKey() const { return m_remoteKey; }
    std::uint8_t state() const;

    void onMessage(TRBBase::message& msg) override;

private:
    using sessionMap = std::map<std::uint32_t, std::unique_ptr<tunnelSession>>;

    ~tunnelChannel() override;

    void onSessionMsgInfo(channelSession* session, int event, const Json::Value& message);
    void onConnectState(channelSession* session, int next);
    void onWritable(channelSession* session, bool writable);
    void onRoundTripTime(channelSession* session, int milliseconds);
    void onChannelEvent(pseudoTcpChannel* channel, int events, int error);

    void changeState(int next);
    void closeOnError();
    void reportStatus(std::uint8_t status);

    bool handleRecvData();
    std::size_t handleSessionData(zr::ByteView frame);
    std::size_t handleSessionSignal(zr::ByteView frame);
    std::size_t handleDataFrame(zr::ByteView frame);
    void answerBare(std::uint16_t type, std::uint32_t id);
    void deliver(tunnelSession* session, const std::uint8_t* data, std::size_t length);

    /// Writes what the output buffer holds into the stream, under the state lock; false on a stream error.
    bool writeUnsent(const char* function);
    int sendDataImpl(tunnelSession* session, int& timeoutMs);
    int sendUseDataImpl(tunnelSession* session, const std::uint8_t* data, std::size_t length, int encrypt,
                        int timeoutMs);
    int sendSessSignalImpl(const std::uint8_t* frame, std::size_t length, int timeoutMs);
    bool frameNextChunk(tunnelSession* session, const std::uint8_t* data, std::size_t length, std::size_t framed,
                        bool encryptHead, std::size_t& taken);
    bool sessionOpen(tunnelSession* session) const;

    void moveToClosing(tunnelSession* session);
    void releaseSession(std::uint32_t id);
    void deleteSession(std::unique_ptr<tunnelSession> session);

    channelOwner* m_owner;
    channelSession* m_session;
    TRBBase::thread* const m_thread;
    const std::string m_localKey;
    std::string m_remoteKey;
    std::string m_channelId;
    std::atomic<std::uint8_t> m_writableState{0}; // written on the worker thread, read by senders

    mutable std::mutex m_stateMutex; // guards the members below, to m_output
    bool m_closed = false;
    std::uint8_t m_state = connNew;
    pseudoTcpChannel* m_stream = nullptr;
    TRBBase::packetBuffer m_output;

    mutable std::mutex m_mapMutex; // guards the maps and the count
    sessionMap m_pending;
    sessionMap m_established;
    sessionMap m_closing;
    std::size_t m_sessionCount = 0;

    // The channel's thread only.
    std::vector<std::uint8_t> m_receive;
    std::size_t m_received = 0;
    std::size_t m_needed = frame::kDataHeaderSize;
    std::vector<std::uint8_t> m_decrypted;
};

} // namespace TRBP2P
