// One logical conversation inside a tunnel channel: a three-frame handshake (syn, synwithack, synack) that exchanges
// an 8-letter session key each way, encrypted under the channel keys, and picks the cipher kind; then data; then fin,
// reset or reject.
//
// The channel owns its sessions. The handshake and stopSession run on the channel's thread; application threads read
// the state while they send, and move it from open to closing when they destroy the session. An application thread
// inside a send holds the session in use (beginUse), and the channel deletes a session only once no use is left.
#pragma once

#include "flowrelay/p2p/tunnel/cipher/Encrypt.h"
#include "flowrelay/p2p/tunnel/frame/TunnelFrame.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace TRBP2P {

class tunnelChannel;

class tunnelSession {
public:
    enum state : std::uint8_t {
        stateIdle = 0,
        stateSynSent = 1,
        stateSynReceived = 2,
        stateOpen = 4,
        stateClosing = 5,
        stateStopped = 6,
    };
    /// Session-status values for the application.
    enum status : std::uint8_t { statusOpenedByPeer = 1, statusOpenedHere = 2, statusFailed = 3, statusClosed = 5 };
    static constexpr std::uint8_t kSessionTypeDefault = 3;
    static constexpr std::size_t kKeyLength = 8;

    tunnelSession(tunnelChannel* channel, std::uint8_t sessionType);
    virtual ~tunnelSession();
    tunnelSession(const tunnelSession&) = delete;
    tunnelSession& operator=(const tunnelSession&) = delete;

    std::uint32_t id() const { return m_id; }
    void setId(std::uint32_t id) { m_id = id; }
    std::uint8_t sessionType() const { return m_sessionType; }
    bool locallyOpened() const { return m_locallyOpened; }

    std::uint8_t getState() const;
    /// Moves open to closing (the application destroys it); other states stay.
    void markClosing();

    /// Opens the session from this side: the syn. False unless idle or when it could not be sent.
    bool sendSyn();
    /// One signal frame for this session.
    void handleSignalMsg(const frame::QvmcHeader& header, frame::attributeList& attributes);
    void stopSession();

    /// The send cipher kind and cipher (encryption of the head of each send); the receive side's for incoming frames.
    std::uint8_t sendCipherKind() const { return m_sendKind; }
    std::uint8_t receiveCipherKind() const { return m_receiveKind; }
    TRBBase::encrypt& sendCipher() { return m_sendCipher; }
    TRBBase::encrypt& receiveCipher() { return m_receiveCipher; }

    /// An application thread's send holds the session in use; waitUnused returns once none does.
    void beginUse();
    void endUse();
    void waitUnused();

private:
    void handleSessionAttr(const frame::QvmcHeader& header, frame::attributeList& attributes);
    void createSessionSynAttr(frame::attributeList& attributes);
    void readCipherKinds(const frame::attribute& offered);
    void readRemoteKey(const frame::attribute& sealed);
    void setUpSendCipher();
    void setUpReceiveCipher();
    /// The reply through the channel; false when it could not be sent.
    bool sendSignal(std::uint16_t type, const frame::attributeList& attributes = {});
    void setState(std::uint8_t next);

    tunnelChannel* const m_channel;
    bool m_locallyOpened = false;
    std::uint8_t m_sessionType;
    std::uint8_t m_sendKind = TRBBase::encrypt::cipherNone;
    std::uint8_t m_receiveKind = TRBBase::encrypt::cipherNone;
    std::uint32_t m_id = 0;
    std::string m_localKey;
    std::string m_remoteKey;
    TRBBase::encrypt m_sendCipher;
    TRBBase::encrypt m_receiveCipher;

    mutable std::mutex m_mutex; // guards m_state and m_uses
    std::condition_variable m_unused;
    std::uint8_t m_state = stateIdle;
    int m_uses = 0;
};

} // namespace TRBP2P
