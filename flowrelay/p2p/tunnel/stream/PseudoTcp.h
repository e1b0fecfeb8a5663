// A reliable, ordered byte stream over an unreliable datagram path: TCP's ideas (RFC 793, 5681, 6298, 7323) with a
// header and handshake of our own, so that both peers must run this engine.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>

namespace TRBP2P {

class pseudoTcp;

/// What the engine needs of its owner. Called from inside the engine's entry points, so under the owner's lock.
class ipseudoTcpNotify {
public:
    enum WriteResult { WR_SUCCESS = 0, WR_TOO_LARGE = 1, WR_FAIL = 2 };

    virtual ~ipseudoTcpNotify() = default;
    virtual void onTcpOpen(pseudoTcp* tcp) = 0;
    virtual void onTcpReadable(pseudoTcp* tcp) = 0;
    virtual void onTcpWriteable(pseudoTcp* tcp) = 0;
    virtual void onTcpClosed(pseudoTcp* tcp, int error) = 0;
    /// Carries one segment to the peer; losing it is fine, the engine retransmits.
    virtual WriteResult tcpWritePacket(pseudoTcp* tcp, const std::uint8_t* data, std::size_t length) = 0;
};

/// One end of a pseudo-TCP connection. Owns no socket, thread or timer: the owner hands it every datagram, calls
/// notifyClock when the delay that getNextClock asked for has passed, and asks again after every call.
/// Not thread-safe: the owner serialises every call.
class pseudoTcp {
public:
    enum TcpState : std::uint32_t { TCP_LISTEN, TCP_SYN_SENT, TCP_SYN_RECEIVED, TCP_ESTABLISHED, TCP_CLOSED };
    /// Option flags of the constructor.
    static constexpr std::uint32_t kNoNagle = 0x01;
    static constexpr std::uint32_t kNoAckDelay = 0x10;

    /// Milliseconds of a clock that wraps at 2^32; the library clock in the product, a simulated one in tests.
    using Clock = std::function<std::uint32_t()>;

    pseudoTcp(ipseudoTcpNotify* notify, std::uint32_t optionFlags, Clock clock);
    ~pseudoTcp();
    pseudoTcp(const pseudoTcp&) = delete;
    pseudoTcp& operator=(const pseudoTcp&) = delete;

    void setNoDelayMode(std::uint32_t flags);

    /// Active open; -1 with EINVAL unless listening.
    int connect();
    /// Bytes queued (perhaps fewer than offered), or -1 with error() set.
    int send(const std::uint8_t* data, std::size_t length);
    /// Bytes delivered, or -1 with error() set (EWOULDBLOCK when nothing is there yet).
    int recv(std::uint8_t* buffer, std::size_t length);
    void close(bool force);

    /// One received datagram; false when it was dropped.
    bool notifyPacket(const std::uint8_t* data, std::size_t length);
    void notifyClock(std::uint32_t now);
    /// Whether the engine still wants a clock, and after how many milliseconds (negative means at once).
    bool getNextClock(std::uint32_t now, long& timeout);
    void notifyMTU(std::uint16_t mtu);

    TcpState state() const { return mState; }
    int error() const { return mError; }

    static constexpr std::uint32_t kHeaderSize = 24;
    static constexpr std::uint32_t kRecvBufferSize = 122880;
    static constexpr std::uint32_t kSendBufferSize = 92160;

private:
    enum SendFlags { sfNone, sfDelayedAck, sfImmediateAck };
    enum Shutdown : std::uint8_t { SD_NONE, SD_GRACEFUL, SD_FORCEFUL };

    struct Segment {
        std::uint32_t conv = 0;
        std::uint32_t seq = 0;
        std::uint32_t ack = 0;
        std::uint8_t flags = 0;
        std::uint16_t wnd = 0;
        std::uint32_t tsval = 0;
        std::uint32_t tsecr = 0;
        const std::uint8_t* data = nullptr;
        std::uint32_t len = 0;
    };
    struct SendSegment {
        std::uint32_t seq;
        std::uint32_t len;
        bool ctrl;
        std::uint8_t xmit;
    };
    struct RecvSegment {
        std::uint32_t seq;
        std::uint32_t len;
    };
    using SendList = std::list<SendSegment>;

    bool process(Segment& seg);
    void takeAcknowledgement(const Segment& seg, bool connectSegment, std::uint32_t now, bool& closed);
    void takeDuplicateAcknowledgement(const Segment& seg, bool& closed);
    void takePayload(Segment& seg, SendFlags& flags, bool& newData);
    void trimToWindow(Segment& seg) const;
    void parseOptions(const std::uint8_t* data, std::uint32_t length);
    void applyOption(std::uint8_t kind, const std::uint8_t* data, std::uint32_t length);
    void queueConnectMessage();
    std::uint32_t queue(const std::uint8_t* data, std::uint32_t length, bool ctrl);
    void attemptSend(SendFlags flags);
    bool transmit(SendList::iterator seg, std::uint32_t now);
    ipseudoTcpNotify::WriteResult packet(std::uint32_t seq, std::uint8_t flags, const std::uint8_t* data,
                                         std::uint32_t length);
    void sendBareAck() { packet(mSndNxt, 0, nullptr, 0); }
    void closedown(int error);
    void adjustMTU();
    std::uint32_t receivedExtent() const;
    std::uint32_t now() const;

    ipseudoTcpNotify* mNotify;
    Clock mClock;

    std::uint32_t mConv = 0;
    TcpState mState = TCP_LISTEN;
    Shutdown mShutdown = SD_NONE;
    int mError = 0;
    std::uint32_t mOptions;
    bool mUseNagling = true;
    std::uint32_t mAckDelay = 100;
    bool mSupportWndScale = true;
    std::uint8_t mRcvWndScale = 0;
    std::uint8_t mSndWndScale = 0;
    bool mReadEnable = true;
    bool mWriteEnable = false;

    std::array<std::uint8_t, kRecvBufferSize> mRecvBuffer;
    std::uint32_t mRecvLen = 0;
    std::uint32_t mRcvNxt = 0;
    std::uint32_t mRcvWnd = kRecvBufferSize;
    std::list<RecvSegment> mRecvList;

    std::array<std::uint8_t, kSendBufferSize> mSendBuffer;
    std::uint32_t mSendLen = 0;
    SendList mSendList;
    std::uint32_t mSndUna = 0;
    std::uint32_t mSndNxt = 0;
    std::uint32_t mSndWnd = 1;

    std::uint32_t mMss;
    std::uint32_t mMssLevel = 0;
    std::uint32_t mMtuAdvise = 65535;
    std::uint32_t mCwnd;
    std::uint32_t mSsthresh = kRecvBufferSize;
    std::uint8_t mDupAcks = 0;
    std::uint32_t mRecover = 0;

    std::uint32_t mRxRto = 500;
    std::uint32_t mRxSrtt = 0;
    std::uint32_t mRxRttVar = 0;
    std::uint32_t mRtoBase = 0;
    std::uint32_t mTimeAck = 0;
    std::uint32_t mTsRecent = 0;
    std::uint32_t mTsLastAck = 0;
    std::uint32_t mLastSend;
    std::uint32_t mLastRecv;

    // One segment on its way out; a datagram never exceeds it.
    std::array<std::uint8_t, 65536> mPacket;
};

} // namespace TRBP2P
