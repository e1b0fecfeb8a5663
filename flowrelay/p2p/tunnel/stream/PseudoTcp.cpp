#include "PseudoTcp.h"

#include "base/ByteReader.h"
#include "flowrelay/p2p/base/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace TRBP2P {

namespace {

constexpr std::uint8_t kFlagCtl = 0x02;
constexpr std::uint8_t kFlagRst = 0x04;

constexpr std::uint8_t kCtlConnect = 0;
constexpr std::uint8_t kOptionEnd = 0;
constexpr std::uint8_t kOptionNoop = 1;
constexpr std::uint8_t kOptionMss = 2;
constexpr std::uint8_t kOptionWindowScale = 3;
// RFC 7323, 2.3: a larger shift would let the window pass 2^30.
constexpr std::uint8_t kMaxWindowShift = 14;

// Path MTU steps, largest first, and what a datagram spends outside our payload (IP, UDP, TURN, our header).
constexpr std::uint32_t kPacketSizes[] = {65535, 32000, 17914, 8166, 4352, 2002, 1492, 1006, 508, 296, 0};
constexpr std::uint32_t kPacketOverhead = 116;
constexpr std::uint32_t kMaxPacket = 65536;

constexpr std::uint32_t kMinRto = 150;
constexpr std::uint32_t kMaxRto = 20000;
constexpr std::uint32_t kMaxRtoBeforeOpen = 500;
constexpr std::uint32_t kDefaultAckDelay = 100;
constexpr long kIdleClock = 4000;
constexpr long kClosedClock = 60000;
constexpr std::int32_t kProbeGiveUp = 15000;
constexpr std::uint8_t kMaxTransmits = 15;
constexpr std::uint8_t kMaxTransmitsBeforeOpen = 30;

// Sequence numbers and times wrap at 2^32: order them by their signed distance (RFC 1982).
std::int32_t distance(std::uint32_t from, std::uint32_t to) {
    return static_cast<std::int32_t>(to - from);
}
bool precedes(std::uint32_t a, std::uint32_t b) {
    return distance(a, b) > 0;
}
bool follows(std::uint32_t a, std::uint32_t b) {
    return distance(b, a) > 0;
}

// 0 marks an unset time, so a time that happens to fall on the clock's wrap is moved by a millisecond.
std::uint32_t timeStamp(std::uint32_t now) {
    return now == 0 ? 1 : now;
}

std::uint8_t shiftFor(std::uint32_t bufferSize) {
    std::uint8_t shift = 0;
    while ((bufferSize >> shift) >= 65536)
        ++shift;
    return shift;
}

} // namespace

pseudoTcp::pseudoTcp(ipseudoTcpNotify* notify, std::uint32_t optionFlags, Clock clock)
    : mNotify(notify), mClock(std::move(clock)), mOptions(optionFlags) {
    mRcvWndScale = shiftFor(kRecvBufferSize);
    mMss = kPacketSizes[9] - kPacketOverhead;
    mCwnd = 2 * mMss;
    mLastSend = mLastRecv = now();
    P2P_LOG(TRBBase::logInfo, "TRBP2P::pseudoTcp::pseudoTcp", "construct pseudoTcp (%p) #####",
            static_cast<void*>(this));
    setNoDelayMode(mOptions);
}

pseudoTcp::~pseudoTcp() {
    P2P_LOG(TRBBase::logInfo, "TRBP2P::pseudoTcp::~pseudoTcp", "destroy pseudoTcp (%p) #####",
            static_cast<void*>(this));
}

std::uint32_t pseudoTcp::now() const {
    return mClock();
}

void pseudoTcp::setNoDelayMode(std::uint32_t flags) {
    mUseNagling = (flags & kNoNagle) == 0;
    mAckDelay = (flags & kNoAckDelay) ? 0 : kDefaultAckDelay;
    P2P_LOG(TRBBase::logInfo, "TRBP2P::pseudoTcp::setNoDelayMode", "use delay mode: mUseNagling(%d),mAckDelay %u",
            mUseNagling ? 1 : 0, mAckDelay);
}

int pseudoTcp::connect() {
    if (mState != TCP_LISTEN) {
        mError = EINVAL;
        return -1;
    }
    mState = TCP_SYN_SENT;
    P2P_LOG(TRBBase::logInfo, "TRBP2P::pseudoTcp::connect", "state: TCP_SYN_SENT");
    queueConnectMessage();
    attemptSend(sfNone);
    return 0;
}

int pseudoTcp::send(const std::uint8_t* data, std::size_t length) {
    if (mState != TCP_ESTABLISHED) {
        mError = ENOTCONN;
        return -1;
    }
    if (mSendLen == kSendBufferSize) {
        mWriteEnable = true;
        mError = EWOULDBLOCK;
        return -1;
    }
    const auto offered = static_cast<std::uint32_t>(std::min<std::size_t>(length, kSendBufferSize));
    const std::uint32_t queued = queue(data, offered, false);
    attemptSend(sfNone);
    return static_cast<int>(queued);
}

int pseudoTcp::recv(std::uint8_t* buffer, std::size_t length) {
    if (mState != TCP_ESTABLISHED) {
        mError = ENOTCONN;
        return -1;
    }
    if (mRecvLen == 0) {
        if (!mReadEnable)
            sendBareAck();
        mReadEnable = true;
        mError = EWOULDBLOCK;
        return -1;
    }
    const auto read = static_cast<std::uint32_t>(std::min<std::size_t>(length, mRecvLen));
    const std::uint32_t extent = receivedExtent();
    std::memcpy(buffer, mRecvBuffer.data(), read);
    mRecvLen -= read;
    if (mRcvWnd == 0 && read > 0)
        attemptSend(sfImmediateAck);
    mRcvWnd += read;
    // Out-of-order data sits behind the in-order data at its distance from mRcvNxt, so it moves along.
    std::memmove(mRecvBuffer.data(), mRecvBuffer.data() + read, extent - read);

    const std::uint32_t freeSpace = kRecvBufferSize - mRecvLen;
    if (freeSpace >= mRcvWnd && freeSpace - mRcvWnd >= std::min(mMss, kRecvBufferSize / 2)) {
        const bool wasClosed = mRcvWnd == 0;
        mRcvWnd = freeSpace;
        if (wasClosed)
            attemptSend(sfImmediateAck);
    }
    return static_cast<int>(read);
}

std::uint32_t pseudoTcp::receivedExtent() const {
    std::uint32_t extent = mRecvLen;
    for (const RecvSegment& entry : mRecvList) {
        const std::int32_t end = distance(mRcvNxt, entry.seq + entry.len);
        if (end > 0)
            extent = std::max(extent, mRecvLen + static_cast<std::uint32_t>(end));
    }
    return std::min(extent, kRecvBufferSize);
}

void pseudoTcp::close(bool force) {
    P2P_LOG(TRBBase::logDebug, "TRBP2P::pseudoTcp::close", "pseudo tcp close(%s)", force ? "true" : "false");
    mShutdown = force ? SD_FORCEFUL : SD_GRACEFUL;
}

bool pseudoTcp::notifyPacket(const std::uint8_t* data, std::size_t length) {
    if (length >= kMaxPacket) {
        P2P_LOG(TRBBase::logWarn, "TRBP2P::pseudoTcp::notifyPacket", "packet too large");
        return false;
    }
    if (length < kHeaderSize)
        return false;
    zr::ByteReader reader({data, length});
    Segment seg;
    seg.conv = reader.u32be();
    seg.seq = reader.u32be();
    seg.ack = reader.u32be();
    reader.skip(1); // control, always 0
    seg.flags = reader.u8();
    seg.wnd = reader.u16be();
    seg.tsval = reader.u32be();
    seg.tsecr = reader.u32be();
    seg.data = data + kHeaderSize;
    seg.len = static_cast<std::uint32_t>(length - kHeaderSize);
    return process(seg);
}

bool pseudoTcp::process(Segment& seg) {
    static constexpr const char* kFunction = "TRBP2P::pseudoTcp::process";
    if (seg.conv != mConv) {
        P2P_LOG(TRBBase::logError, kFunction, "wrong conversation");
        return false;
    }
    const std::uint32_t time = now();
    mLastRecv = time;
    if (mState == TCP_CLOSED) {
        P2P_LOG(TRBBase::logError, kFunction, "closed");
        return false;
    }
    if (seg.flags & kFlagRst) {
        closedown(ECONNRESET);
        return false;
    }

    bool connectSegment = false;
    if (seg.flags & kFlagCtl) {
        if (seg.len == 0) {
            P2P_LOG(TRBBase::logError, kFunction, "missing control code");
            return false;
        }
        if (seg.data[0] != kCtlConnect) {
            P2P_LOG(TRBBase::logWarn, kFunction, "Unknown control code:%c", seg.data[0]);
            return false;
        }
        connectSegment = true;
        parseOptions(seg.data + 1, seg.len - 1);
        if (mState == TCP_LISTEN) {
            mState = TCP_SYN_RECEIVED;
            P2P_LOG(TRBBase::logError, kFunction, "state: TCP_SYN_RECEIVED");
            queueConnectMessage();
        } else if (mState == TCP_SYN_SENT) {
            mState = TCP_ESTABLISHED;
            P2P_LOG(TRBBase::logError, kFunction, "state: TCP_ESTABLISHED");
            adjustMTU();
            mNotify->onTcpOpen(this);
        }
    }

    // RFC 7323, 4.3: echo the timestamp of the segment that holds the byte we last acknowledged.
    if (mTsLastAck - seg.seq < seg.len)
        mTsRecent = seg.tsval;

    bool closed = false;
    if (follows(seg.ack, mSndUna) && !follows(seg.ack, mSndNxt))
        takeAcknowledgement(seg, connectSegment, time, closed);
    else if (seg.ack == mSndUna)
        takeDuplicateAcknowledgement(seg, closed);
    if (closed)
        return false;

    SendFlags flags = sfNone;
    if (seg.seq != mRcvNxt)
        flags = sfImmediateAck;
    else if (seg.len != 0)
        flags = mAckDelay ? sfDelayedAck : sfImmediateAck;

    trimToWindow(seg);
    bool newData = false;
    takePayload(seg, flags, newData);

    attemptSend(flags);
    if (newData && mReadEnable) {
        mReadEnable = false;
        mNotify->onTcpReadable(this);
    }
    return true;
}

void pseudoTcp::takeAcknowledgement(const Segment& seg, bool connectSegment, std::uint32_t time, bool& closed) {
    // RFC 6298, 2.
    if (seg.tsecr != 0) {
        const std::int32_t rtt = distance(seg.tsecr, time);
        if (rtt >= 0) {
            const auto sample = static_cast<std::uint32_t>(rtt);
            if (mRxSrtt == 0) {
                mRxSrtt = sample;
                mRxRttVar = sample / 2;
            } else {
                const std::uint32_t deviation = sample > mRxSrtt ? sample - mRxSrtt : mRxSrtt - sample;
                mRxRttVar = (3 * mRxRttVar + deviation) / 4;
                mRxSrtt = (7 * mRxSrtt + sample) / 8;
            }
            mRxRto = std::clamp(mRxSrtt + std::max<std::uint32_t>(1, 4 * mRxRttVar), kMinRto, kMaxRto);
        }
    }
    mSndWnd = static_cast<std::uint32_t>(seg.wnd) << mSndWndScale;

    const std::uint32_t acked = seg.ack - mSndUna;
    mSndUna = seg.ack;
    mRtoBase = mSndUna == mSndNxt ? 0 : timeStamp(time);

    mSendLen -= acked;
    std::memmove(mSendBuffer.data(), mSendBuffer.data() + acked, mSendLen);
    // A segment acknowledged in part keeps only its unacknowledged tail, and so starts later: its sequence stays
    // its offset in the send buffer.
    for (std::uint32_t left = acked; left > 0 && !mSendList.empty();) {
        SendSegment& front = mSendList.front();
        if (front.len > left) {
            front.seq += left;
            front.len -= left;
            left = 0;
        } else {
            left -= front.len;
            mSendList.pop_front();
        }
    }

    if (mDupAcks >= 3) {
        if (!precedes(mSndUna, mRecover)) {
            // RFC 5681, 3.2: leave fast recovery.
            mCwnd = std::min(mSsthresh, mSndNxt - mSndUna + mMss);
            mDupAcks = 0;
        } else {
            // RFC 6582: a partial acknowledgement retransmits the next hole.
            if (!mSendList.empty() && !transmit(mSendList.begin(), time)) {
                closedown(ECONNABORTED);
                closed = true;
                return;
            }
            mCwnd += mMss - std::min(acked, mCwnd);
        }
    } else {
        mDupAcks = 0;
        if (mCwnd < mSsthresh)
            mCwnd += mMss;
        else
            mCwnd += std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::uint64_t{mMss} * mMss / mCwnd));
    }

    if (mState == TCP_SYN_RECEIVED && !connectSegment) {
        mState = TCP_ESTABLISHED;
        P2P_LOG(TRBBase::logInfo, "TRBP2P::pseudoTcp::process", "state: TCP_ESTABLISHED");
        adjustMTU();
        mNotify->onTcpOpen(this);
    }
    if (mWriteEnable && mSendLen < kSendBufferSize * 3 / 4) {
        mWriteEnable = false;
        mNotify->onTcpWriteable(this);
    }
}

void pseudoTcp::takeDuplicateAcknowledgement(const Segment& seg, bool& closed) {
    mSndWnd = static_cast<std::uint32_t>(seg.wnd) << mSndWndScale;
    if (seg.len != 0)
        return;
    if (mSndUna == mSndNxt) {
        mDupAcks = 0;
        return;
    }
    if (mDupAcks < 255)
        ++mDupAcks;
    if (mDupAcks == 3) {
        // RFC 5681, 3.2: fast retransmit.
        if (!mSendList.empty() && !transmit(mSendList.begin(), now())) {
            closedown(ECONNABORTED);
            closed = true;
            return;
        }
        mRecover = mSndNxt;
        mSsthresh = std::max((mSndNxt - mSndUna) / 2, 2 * mMss);
        mCwnd = mSsthresh + 3 * mMss;
    } else if (mDupAcks > 3) {
        mCwnd += mMss;
    }
}

void pseudoTcp::trimToWindow(Segment& seg) const {
    if (precedes(seg.seq, mRcvNxt)) {
        const std::uint32_t old = mRcvNxt - seg.seq;
        if (old < seg.len) {
            seg.seq += old;
            seg.data += old;
            seg.len -= old;
        } else {
            seg.len = 0;
        }
    }
    if (seg.len == 0)
        return;
    // Plain comparison: a sequence far ahead (or one 2^31 away) must not slip into the buffer.
    const std::uint32_t freeSpace = kRecvBufferSize - mRecvLen;
    const std::uint32_t end = seg.seq + seg.len - mRcvNxt;
    if (end > freeSpace) {
        const std::uint32_t excess = end - freeSpace;
        seg.len = excess < seg.len ? seg.len - excess : 0;
    }
}

void pseudoTcp::takePayload(Segment& seg, SendFlags& flags, bool& newData) {
    if (seg.len == 0)
        return;
    if ((seg.flags & kFlagCtl) || mShutdown != SD_NONE) {
        if (seg.seq == mRcvNxt)
            mRcvNxt += seg.len;
        return;
    }
    const std::uint32_t offset = seg.seq - mRcvNxt;
    std::memcpy(mRecvBuffer.data() + mRecvLen + offset, seg.data, seg.len);
    if (seg.seq != mRcvNxt) {
        auto place = std::find_if(mRecvList.begin(), mRecvList.end(),
                                  [&](const RecvSegment& entry) { return entry.seq > seg.seq; });
        mRecvList.insert(place, {seg.seq, seg.len});
        return;
    }
    mRecvLen += seg.len;
    mRcvNxt += seg.len;
    mRcvWnd -= std::min(mRcvWnd, seg.len);
    newData = true;
    for (auto entry = mRecvList.begin(); entry != mRecvList.end() && !follows(entry->seq, mRcvNxt);) {
        const std::uint32_t end = entry->seq + entry->len;
        if (follows(end, mRcvNxt)) {
            flags = sfImmediateAck;
            const std::uint32_t gained = end - mRcvNxt;
            mRecvLen += gained;
            mRcvNxt += gained;
            mRcvWnd -= std::min(mRcvWnd, gained);
        }
        entry = mRecvList.erase(entry);
    }
}

void pseudoTcp::parseOptions(const std::uint8_t* data, std::uint32_t length) {
    zr::ByteReader reader({data, length});
    bool sawWindowScale = false;
    while (!reader.atEnd()) {
        const std::uint8_t kind = reader.u8();
        if (kind == kOptionEnd)
            break;
        if (kind == kOptionNoop)
            continue;
        const std::uint8_t size = reader.atEnd() ? 0 : reader.u8();
        if (size > reader.remaining()) {
            P2P_LOG(TRBBase::logError, "TRBP2P::pseudoTcp::parseOptions", "Invalid option length received.");
            return;
        }
        applyOption(kind, reader.bytes(size).data(), size);
        sawWindowScale |= kind == kOptionWindowScale;
    }
    if (!sawWindowScale) {
        P2P_LOG(TRBBase::logWarn, "TRBP2P::pseudoTcp::parseOptions", "peer doesn't support window scaling");
        if (mRcvWndScale > 0)
            mSndWndScale = 0;
    }
}

void pseudoTcp::applyOption(std::uint8_t kind, const std::uint8_t* data, std::uint32_t length) {
    static constexpr const char* kFunction = "TRBP2P::pseudoTcp::applyOption";
    if (kind == kOptionMss) {
        P2P_LOG(TRBBase::logWarn, kFunction, "peer specified MSS option which is not supported.");
    } else if (kind == kOptionWindowScale) {
        if (length == 1)
            mSndWndScale = std::min(data[0], kMaxWindowShift);
        else
            P2P_LOG(TRBBase::logWarn, kFunction, "Invalid window scale option received.");
    }
}

void pseudoTcp::queueConnectMessage() {
    std::uint8_t message[4] = {kCtlConnect};
    std::uint32_t length = 1;
    if (mSupportWndScale) {
        message[length++] = kOptionWindowScale;
        message[length++] = 1;
        message[length++] = mRcvWndScale;
    }
    mSndWnd = length;
    queue(message, length, true);
}

std::uint32_t pseudoTcp::queue(const std::uint8_t* data, std::uint32_t length, bool ctrl) {
    length = std::min(length, kSendBufferSize - mSendLen);
    if (!mSendList.empty() && mSendList.back().ctrl == ctrl && mSendList.back().xmit == 0)
        mSendList.back().len += length;
    else
        mSendList.push_back({mSndUna + mSendLen, length, ctrl, 0});
    std::memcpy(mSendBuffer.data() + mSendLen, data, length);
    mSendLen += length;
    return length;
}

void pseudoTcp::attemptSend(SendFlags flags) {
    const std::uint32_t time = now();
    if (distance(mLastSend, time) > static_cast<std::int32_t>(mRxRto))
        mCwnd = mMss; // RFC 5681, 4.1: restart after idle
    while (true) {
        std::uint32_t cwnd = mCwnd;
        if (mDupAcks == 1 || mDupAcks == 2)
            cwnd += mDupAcks * mMss; // RFC 3042, limited transmit
        const std::uint32_t window = std::min(mSndWnd, cwnd);
        const std::uint32_t inFlight = mSndNxt - mSndUna;
        const std::uint32_t usable = inFlight < window ? window - inFlight : 0;
        std::uint32_t available = std::min(mSendLen - inFlight, mMss);
        if (available > usable)
            available = 4 * usable < window ? 0 : usable; // RFC 813: no silly windows

        if (available == 0) {
            if (flags == sfNone)
                return;
            if (flags == sfImmediateAck || mTimeAck != 0)
                sendBareAck();
            else
                mTimeAck = timeStamp(time);
            return;
        }
        if (mUseNagling && follows(mSndNxt, mSndUna) && available < mMss)
            return;

        auto seg = std::find_if(mSendList.begin(), mSendList.end(), [](const SendSegment& s) { return s.xmit == 0; });
        if (seg == mSendList.end())
            return;
        if (seg->len > available) {
            mSendList.insert(std::next(seg), {seg->seq + available, seg->len - available, seg->ctrl, 0});
            seg->len = available;
        }
        if (!transmit(seg, time)) {
            P2P_LOG(TRBBase::logDebug, "TRBP2P::pseudoTcp::attemptSend", "transmit failed");
            closedown(ECONNABORTED);
            return;
        }
        flags = sfNone;
    }
}

bool pseudoTcp::transmit(SendList::iterator seg, std::uint32_t time) {
    static constexpr const char* kFunction = "TRBP2P::pseudoTcp::transmit";
    if (seg->xmit >= (mState == TCP_ESTABLISHED ? kMaxTransmits : kMaxTransmitsBeforeOpen)) {
        P2P_LOG(TRBBase::logDebug, kFunction, "too many retransmits");
        return false;
    }
    std::uint32_t length = std::min(seg->len, mMss);
    while (true) {
        const std::uint32_t offset = seg->seq - mSndUna;
        const auto result = packet(seg->seq, seg->ctrl ? kFlagCtl : 0, mSendBuffer.data() + offset, length);
        if (result == ipseudoTcpNotify::WR_SUCCESS)
            break;
        if (result == ipseudoTcpNotify::WR_FAIL) {
            P2P_LOG(TRBBase::logDebug, kFunction, "packet failed");
            return false;
        }
        while (true) {
            if (kPacketSizes[mMssLevel + 1] == 0) {
                P2P_LOG(TRBBase::logDebug, kFunction, "MTU too small");
                return false;
            }
            mMss = kPacketSizes[++mMssLevel] - kPacketOverhead;
            mCwnd = 2 * mMss;
            if (mMss < length) {
                length = mMss;
                break;
            }
        }
    }
    if (length < seg->len) {
        P2P_LOG(TRBBase::logDebug, kFunction, "mss reduced to %u ", length);
        mSendList.insert(std::next(seg), {seg->seq + length, seg->len - length, seg->ctrl, seg->xmit});
        seg->len = length;
    }
    if (seg->xmit == 0)
        mSndNxt += seg->len;
    ++seg->xmit;
    if (mRtoBase == 0)
        mRtoBase = timeStamp(time);
    return true;
}

ipseudoTcpNotify::WriteResult pseudoTcp::packet(std::uint32_t seq, std::uint8_t flags, const std::uint8_t* data,
                                                std::uint32_t length) {
    const std::uint32_t time = now();
    std::uint8_t* out = mPacket.data();
    auto put32 = [&](std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            *out++ = static_cast<std::uint8_t>(value >> shift);
    };
    put32(mConv);
    put32(seq);
    put32(mRcvNxt);
    *out++ = 0;
    *out++ = flags;
    const auto window = static_cast<std::uint16_t>(mRcvWnd >> mRcvWndScale);
    *out++ = static_cast<std::uint8_t>(window >> 8);
    *out++ = static_cast<std::uint8_t>(window);
    put32(time);
    put32(mTsRecent);
    mTsLastAck = mRcvNxt;
    if (length > 0)
        std::memcpy(out, data, length);

    const auto result = mNotify->tcpWritePacket(this, mPacket.data(), length + kHeaderSize);
    if (result != ipseudoTcpNotify::WR_SUCCESS && length != 0)
        return result;
    mTimeAck = 0;
    if (length > 0)
        mLastSend = time;
    return ipseudoTcpNotify::WR_SUCCESS;
}

void pseudoTcp::closedown(int error) {
    mSendLen = 0;
    P2P_LOG(TRBBase::logInfo, "TRBP2P::pseudoTcp::closedown", "state: TCP_CLOSED");
    mState = TCP_CLOSED;
    mNotify->onTcpClosed(this, error);
}

void pseudoTcp::adjustMTU() {
    for (mMssLevel = 0; kPacketSizes[mMssLevel + 1] > 0; ++mMssLevel) {
        if (kPacketSizes[mMssLevel] <= mMtuAdvise)
            break;
    }
    mMss = mMtuAdvise - kPacketOverhead;
    mSsthresh = std::max(mSsthresh, 2 * mMss);
    mCwnd = std::max(mCwnd, mMss);
}

void pseudoTcp::notifyMTU(std::uint16_t mtu) {
    mMtuAdvise = mtu;
    if (mState == TCP_ESTABLISHED)
        adjustMTU();
}

void pseudoTcp::notifyClock(std::uint32_t time) {
    if (mState == TCP_CLOSED)
        return;
    if (mRtoBase != 0 && distance(time, mRtoBase + mRxRto) <= 0 && !mSendList.empty()) {
        if (!transmit(mSendList.begin(), time)) {
            closedown(ECONNABORTED);
            return;
        }
        mSsthresh = std::max((mSndNxt - mSndUna) / 2, 2 * mMss);
        mCwnd = mMss;
        const std::uint32_t limit = mState < TCP_ESTABLISHED ? kMaxRtoBeforeOpen : kMaxRto;
        mRxRto = std::min(limit, 2 * mRxRto);
        mRtoBase = timeStamp(time);
    }
    if (mSndWnd == 0 && distance(time, mLastSend + mRxRto) <= 0) {
        if (distance(mLastRecv, time) >= kProbeGiveUp) {
            closedown(ECONNABORTED);
            return;
        }
        packet(mSndNxt - 1, 0, nullptr, 0); // RFC 793, 3.7: probe the closed window
        mLastSend = time;
        mRxRto = std::min(kMaxRto, 2 * mRxRto);
    }
    if (mTimeAck != 0 && distance(time, mTimeAck + mAckDelay) <= 0)
        sendBareAck();
}

bool pseudoTcp::getNextClock(std::uint32_t time, long& timeout) {
    if (mShutdown == SD_FORCEFUL)
        return false;
    if (mShutdown == SD_GRACEFUL && (mState != TCP_ESTABLISHED || (mSendLen == 0 && mTimeAck == 0)))
        return false;
    if (mState == TCP_CLOSED) {
        timeout = kClosedClock;
        return true;
    }
    timeout = kIdleClock;
    if (mTimeAck != 0)
        timeout = std::min<long>(timeout, distance(time, mTimeAck + mAckDelay));
    if (mRtoBase != 0)
        timeout = std::min<long>(timeout, distance(time, mRtoBase + mRxRto));
    if (mSndWnd == 0)
        timeout = std::min<long>(timeout, distance(time, mLastSend + mRxRto));
    return true;
}

} // namespace TRBP2P
