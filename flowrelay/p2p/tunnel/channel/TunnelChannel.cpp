/*
 * Routes bytes between one pseudo-TCP stream and many tunnel sessions: received bytes are cut into
 * frames and routed by session id, while sent data and signals are framed into one shared buffer,
 * m_output. A session sits in m_pending until it opens, then in m_established, and in m_closing
 * until it is deleted on the channel's thread. m_stateMutex covers state, stream and output
 * buffer; m_mapMutex covers the maps and the count. The registry lets application threads use a
 * session while its deletion waits for them. releaseChannel must be the last call, as it deletes
 * the object.
 */
#include "TunnelChannel.h"

#include "base/Json.h"
#include "flowrelay/p2p/base/Clock.h"
#include "flowrelay/p2p/base/Log.h"
#include "flowrelay/p2p/base/Random.h"
#include "flowrelay/p2p/base/Thread.h"
#include "flowrelay/p2p/tunnel/channel/TunnelSession.h"
#include "flowrelay/p2p/tunnel/stream/PseudoTcpChannel.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <json/value.h>
#include <thread>

namespace TRBP2P {

namespace {

#define P2P_LOG_SCOPE "tunnelChannel"

using TRBBase::encrypt;

constexpr std::size_t kChannelKeyLength = 8;
constexpr int kRoundMs = 20;
// Can be used up only while no buffer for the answer can be had; otherwise sendSessSignalImpl
// returns in the round that stores the frame.
constexpr int kBareTimeoutMs = 5000;
// A remainder of up to kLargestChunk bytes goes out whole and a larger one is cut at kChunk, so a
// cut leaves at least 21505 - 20480 = 1025 bytes for the next frame, not a tiny tail.
constexpr std::size_t kLargestChunk = 21504;
constexpr std::size_t kChunk = 20480;
// Used twice in handleRecvData: as the least free room offered to a read, and as the most bytes an
// unfinished frame may still lack before the channel is given up.
constexpr std::size_t kMostNeeded = 65536;
constexpr std::uint8_t kSessionTypeNeedsWritable = 1;
// Failure mark of sendDataImpl alone, compared as 255; callers turn it into sendFailed (-1) or a
// posted MSG_CLOSED.
constexpr std::uint8_t kSendFailed = 0xFF;

void pause() {
    std::this_thread::sleep_for(std::chrono::milliseconds(kRoundMs));
}

} // namespace

// --- the registry of sessions that application threads name ---

std::multimap<std::uint32_t, sessionRegistry::entry>::iterator sessionRegistry::find(std::uint32_t id,
                                                                                     const tunnelSession* session) {
    // Several channels may use the same id, so the pointer picks the entry among those sharing it.
    // It is compared and not followed, so it may belong to a session already deleted. The caller
    // holds m_mutex.
    const auto [first, last] = m_sessions.equal_range(id);
    const auto found = std::find_if(first, last, [&](const auto& each) { return each.second.session == session; });
    return found == last ? m_sessions.end() : found;
}

// Keeps one entry per pair of id and channel: a new session under an id this channel already
// registered replaces the old pointer, while the same id on another channel gets its own entry.
void sessionRegistry::add(tunnelSession* session, std::uint32_t id, tunnelChannel* channel) {
    std::lock_guard lock(m_mutex);
    const auto [first, last] = m_sessions.equal_range(id);
    const auto same = std::find_if(first, last, [&](const auto& each) { return each.second.channel == channel; });
    if (same != last)
        same->second.session = session;
    else
        m_sessions.emplace(id, entry{session, channel});
}

void sessionRegistry::remove(tunnelSession* session, std::uint32_t id) {
    std::lock_guard lock(m_mutex);
    if (const auto found = find(id, session); found != m_sessions.end())
        m_sessions.erase(found);
}

// Null means the session is no longer registered, and then endUse must not be called. Otherwise
// the session stays alive until the matching endUse.
tunnelChannel* sessionRegistry::beginUse(const sessionReference& reference) {
    std::lock_guard lock(m_mutex);
    const auto found = find(reference.id, reference.session);
    if (found == m_sessions.end())
        return nullptr;
    // Counted while the registry lock is still held. deleteSession removes the entry first and
    // waits for uses afterwards, so a use either began before the removal and is waited for, or
    // finds no entry.
    reference.session->beginUse();
    return found->second.channel;
}

// Needs no lock: the use still counted here keeps deleteSession waiting, so the session exists
// until this call.
void sessionRegistry::endUse(const sessionReference& reference) {
    reference.session->endUse();
}

// --- the channel ---

tunnelChannel::tunnelChannel(channelOwner* owner, channelSession* session, TRBBase::thread* thread)
    : m_owner(owner), m_session(session), m_thread(thread), m_localKey(TRBBase::randomText(kChannelKeyLength)),
      m_channelId(session->transactionId()) {
    session->signalState.connect(this, &tunnelChannel::onSessionMsgInfo);
    session->signalConnectionState.connect(this, &tunnelChannel::onConnectState);
    session->signalWritable.connect(this, &tunnelChannel::onWritable);
    session->signalRoundTripTime.connect(this, &tunnelChannel::onRoundTripTime);
}

// Slots and queued messages are cut off first, so that neither can reach the object while its
// members are being destroyed.
tunnelChannel::~tunnelChannel() {
    disconnectAll();
    m_thread->clear(this);
    P2P_LOG(TRBBase::logInfo, P2P_FUNCTION("~tunnelChannel"), "destruct tunnelChannel...");
}

std::string tunnelChannel::channelId() const {
    std::lock_guard lock(m_stateMutex);
    return m_session ? m_channelId : std::string();
}

std::uint8_t tunnelChannel::state() const {
    std::lock_guard lock(m_stateMutex);
    return m_state;
}

void tunnelChannel::onSessionMsgInfo(channelSession* session, int event, const Json::Value& message) {
    P2P_LOG(TRBBase::logInfo, P2P_FUNCTION("onSessionMsgInfo"), "onSession Message info,session state(%d) #####  ###",
            event);
    // The answering side gets the peer's key with the request, the asking side with the accept.
    // That is why the branch below reads the key for stateAcceptReceived and not for
    // stateAccepted, where it is already stored.
    if (event == channelSession::stateRequestReceived) {
        m_remoteKey = zr::JsonMembers(message).text("chanEncryKey");
        // The answer is posted, so accept or reject is called from onMessage and not from inside
        // the session's own signal.
        m_thread->post(this, m_owner->channelsOverLimit() ? MSG_REFUSE : MSG_ACCEPT);
    } else if (event == channelSession::stateAccepted || event == channelSession::stateAcceptReceived) {
        if (event == channelSession::stateAcceptReceived)
            m_remoteKey = zr::JsonMembers(message).text("chanEncryKey");
        auto* stream = new pseudoTcpChannel(m_thread, session, TRBBase::timeMs);
        {
            // Stored before the signal is connected and connect() runs, because onChannelEvent
            // drops events whose stream is not m_stream.
            std::lock_guard lock(m_stateMutex);
            m_stream = stream;
        }
        stream->signalEvent.connect(this, &tunnelChannel::onChannelEvent);
        stream->connect();
    }
}

void tunnelChannel::onConnectState(channelSession*, int next) {
    changeState(next);
}

// Moves the state forward and tells the owner. Pairs of state and event not listed below change
// nothing, and no branch leaves connClosed, so a closed channel cannot come back and its end is
// not reported twice.
void tunnelChannel::changeState(int next) {
    std::uint8_t status = 0;
    bool report = false;
    std::uint8_t writable = 0;
    {
        std::lock_guard lock(m_stateMutex);
        const std::uint8_t current = m_state;
        P2P_LOG(TRBBase::logInfo, P2P_FUNCTION("onConnectState"), "channel(%s) has new state(%d),current state %d",
                m_channelId.c_str(), next, current);
        std::uint8_t after = current;
        // A working transport is only half the way: the channel counts as connected once the
        // stream on top of it opens and MSG_CONNECTED brings connConnected here.
        if (current == connNew && next == channelSession::connectionConnected) {
            after = connConnecting;
        } else if (current == connNew && next == channelSession::connectionFailed) {
            after = connClosed;
            status = statusFailed;
            report = true;
        } else if ((current == connNew || current == connConnecting) && next == connConnected) {
            after = connConnected;
            status = m_session && m_session->isInitiator() ? statusConnectedInitiated : statusConnectedAnswered;
            report = true;
        } else if ((current == connConnecting || current == connConnected) &&
                   (next == channelSession::connectionFailed || next == channelSession::connectionInterrupted)) {
            after = connClosed;
            // The same event reads differently by state: an interruption while connecting gives
            // statusFailed (0x50), one after the channel was connected gives statusLost (0x60).
            status = current == connConnected ? statusLost : statusFailed;
            report = true;
        }
        m_state = after;
        if (after == connClosed)
            m_closed = true;
        // onWritable stays silent before the channel is connected, so the value it stored
        // meanwhile is passed on with the connected status.
        if (after == connConnected)
            writable = m_writableState;
    }
    // Reported after the lock is released: m_stateMutex is not recursive, and an owner that called
    // state() or channelId() from its handler would otherwise block forever.
    if (report) {
        const std::uint8_t initiator = m_session && m_session->isInitiator() ? 1 : 0;
        if (m_owner)
            m_owner->chanStatusHandler(m_channelId, status, writable, initiator);
    }
}

void tunnelChannel::onWritable(channelSession* session, bool writable) {
    // 1 is writable and 2 is not; the initial 0 means nothing has been heard yet, so the first
    // signal always counts as a change.
    const std::uint8_t next = writable ? 1 : 2;
    // The exchange stores the new value and yields the old one in a single step, so a repeated
    // signal is not reported again.
    const bool changed = m_writableState.exchange(next) != next;
    if (changed && state() == connConnected && m_owner)
        m_owner->chanStatusHandler(m_channelId, statusWritability, next, session->isInitiator() ? 1 : 0);
}

void tunnelChannel::onRoundTripTime(channelSession*, int milliseconds) {
    if (m_owner)
        m_owner->reportRoundTripTime(m_channelId, milliseconds);
}

void tunnelChannel::onChannelEvent(pseudoTcpChannel* channel, int events, int error) {
    {
        std::lock_guard lock(m_stateMutex);
        // An event of a stream that has been replaced or dropped must not touch the current one.
        if (channel != m_stream)
            return;
    }
    if (events & pseudoTcpChannel::SE_OPEN) {
        m_thread->send(this, MSG_CONNECTED);
    } else if (events & pseudoTcpChannel::SE_READ) {
        if (!handleRecvData())
            m_thread->post(this, MSG_CLOSED);
    } else if (events & pseudoTcpChannel::SE_CLOSE) {
        P2P_LOG(TRBBase::logNotice, P2P_FUNCTION("onChannelEvent"), "channel(%s) TCP STATE CLOSE", m_channelId.c_str());
        (void)error;
        {
            // Senders see the closed flag and the missing stream at once, before MSG_CLOSED is
            // handled; m_state stays as it was so that the handler can still tell lost from
            // failed.
            std::lock_guard lock(m_stateMutex);
            m_closed = true;
            m_stream = nullptr;
        }
        m_thread->post(this, MSG_CLOSED);
    } else if (events & pseudoTcpChannel::SE_WRITE) {
        P2P_LOG(TRBBase::logNotice, P2P_FUNCTION("onChannelEvent"), "channel event se_write.");
        // Zero time gives a single write without a pause, so the channel's thread does not sleep
        // here. This is also how bytes left behind by a timed-out send get out.
        int noWait = 0;
        if (sendDataImpl(nullptr, noWait) == kSendFailed)
            m_thread->post(this, MSG_CLOSED);
    }
}

void tunnelChannel::onMessage(TRBBase::message& msg) {
    switch (msg.id) {
    case MSG_CONNECTED: changeState(connConnected); break;
    // Several places may post this message for one failure. The status comes from the state before
    // the change, so the first one reports and later ones find connClosed and stay quiet.
    case MSG_CLOSED: {
        std::uint8_t status = 0;
        {
            std::lock_guard lock(m_stateMutex);
            P2P_LOG(TRBBase::logInfo, P2P_FUNCTION("onMessage"), "channel(%s) has new state(%d),current state %d",
                    m_channelId.c_str(), connClosed, m_state);
            if (m_state == connNew || m_state == connConnecting)
                status = statusFailed;
            else if (m_state == connConnected)
                status = statusLost;
            m_state = connClosed;
            m_closed = true;
        }
        if (status)
            reportStatus(status);
        break;
    }
    case MSG_SENDSYN: {
        const auto* id = msg.dataAs<TRBBase::typedMessageData<std::uint32_t>>();
        if (!id)
            break;
        // The message carries an id and not a pointer, because the session may have left m_pending
        // before the message is handled; then there is nothing to send.
        tunnelSession* session = nullptr;
        {
            std::lock_guard lock(m_mapMutex);
            const auto found = m_pending.find(id->data);
            if (found != m_pending.end())
                session = found->second.get();
        }
        if (!session)
            break;
        // With the channel not connected, or the syn not sent, the application is told that its
        // session failed.
        if (state() == connConnected && session->sendSyn())
            break;
        if (m_owner)
            m_owner->reportSessionStatus(m_channelId, {session, session->id()}, tunnelSession::statusFailed);
        break;
    }
    case MSG_RELEASESESSION:
        if (const auto* id = msg.dataAs<TRBBase::typedMessageData<std::uint32_t>>())
            releaseSession(id->data);
        break;
    case MSG_ACCEPT:
        if (m_session)
            m_session->accept(m_localKey);
        break;
    case MSG_REFUSE:
        if (m_session)
            m_session->reject("too more channels");
        break;
    default: break;
    }
}

void tunnelChannel::reportStatus(std::uint8_t status) {
    if (m_owner)
        m_owner->chanStatusHandler(m_channelId, status, 0, m_session && m_session->isInitiator() ? 1 : 0);
}

// --- receiving ---

bool tunnelChannel::handleRecvData() {
    // Reads once, handles the complete frames and keeps an unfinished one at the front of
    // m_receive for the next read. False means the channel has to be closed; having no stream or
    // no data is not an error.
    pseudoTcpChannel* stream = nullptr;
    {
        std::lock_guard lock(m_stateMutex);
        stream = m_stream;
    }
    if (!stream)
        return true;
    // The buffer grows behind the bytes already kept and does not shrink here: with 1000 bytes
    // kept and 200 needed, it is at least 1000 + 65536 = 66536 bytes long.
    if (m_receive.size() < m_received + std::max(m_needed, kMostNeeded))
        m_receive.resize(m_received + std::max(m_needed, kMostNeeded));
    std::size_t count = 0;
    const auto result = stream->read(m_receive.data() + m_received, m_receive.size() - m_received, &count);
    if (result == pseudoTcpChannel::SR_ERROR) {
        P2P_LOG(TRBBase::logError, P2P_FUNCTION("handleRecvData"), "channel(%s) recv error", m_channelId.c_str());
        return false;
    }
    if (result == pseudoTcpChannel::SR_BLOCK)
        return true;
    m_received += count;

    std::size_t position = 0;
    while (true) {
        const zr::ByteView rest(m_receive.data() + position, m_received - position);
        // With too few bytes to compare against the magic, the frame kind is still open, so the
        // data header size serves as the first goal.
        const std::size_t header =
            rest.size() >= sizeof frame::kMagic ? frame::headerSize(rest) : frame::kDataHeaderSize;
        if (rest.size() < header) {
            m_needed = header - rest.size();
            break;
        }
        const std::size_t size = frame::frameSize(rest);
        if (rest.size() < size) {
            m_needed = size - rest.size();
            break;
        }
        std::size_t consumed = handleSessionData(rest.first(size));
        if (consumed == 0 || consumed > rest.size()) {
            // Only this frame is lost: its length is known, so the frames behind it stay in step.
            P2P_LOG(TRBBase::logError, P2P_FUNCTION("handleRecvData"), "channel(%s) handleSessionData error, ret[%d]",
                    m_channelId.c_str(), static_cast<int>(consumed));
            consumed = size;
        }
        position += consumed;
        m_needed = frame::kDataHeaderSize;
    }
    // Checked after the loop, so complete frames in front of the oversized one have already been
    // handled.
    if (m_needed > kMostNeeded) {
        P2P_LOG(TRBBase::logError, P2P_FUNCTION("handleRecvData"),
                "channel(%s) expect received data length(%u) > maxLen(%u)", m_channelId.c_str(),
                static_cast<unsigned>(m_needed), static_cast<unsigned>(kMostNeeded));
        return false;
    }
    // The unfinished frame moves to the front, where the next read continues it. Source and target
    // may overlap, hence memmove.
    std::memmove(m_receive.data(), m_receive.data() + position, m_received - position);
    m_received -= position;
    return true;
}

std::size_t tunnelChannel::handleSessionData(zr::ByteView bytes) {
    return frame::isSignalFrame(bytes) ? handleSessionSignal(bytes) : handleDataFrame(bytes);
}

// Returns the frame's full size, or 0 when its attributes cannot be read. The session is chosen
// under the map lock but called after it, because a session reports back through
// notifySessionStatus, which takes that lock itself.
std::size_t tunnelChannel::handleSessionSignal(zr::ByteView bytes) {
    const frame::QvmcHeader header = frame::readSignalHeader(bytes);
    auto attributes = frame::readAttributes(bytes, P2P_FUNCTION("handleSessionSignal"));
    if (!attributes)
        return 0;
    const std::size_t consumed = frame::kSignalHeaderSize + header.loadLen;

    tunnelSession* session = nullptr;
    bool rejectIt = false;
    {
        std::lock_guard lock(m_mapMutex);
        auto in = [&](sessionMap& map) -> tunnelSession* {
            const auto found = map.find(header.sessionId);
            return found == map.end() ? nullptr : found->second.get();
        };
        switch (header.type) {
        case frame::msgSyn:
            // A syn for an id in use is out of turn for that session.
            session = in(m_pending) ? in(m_pending) : in(m_established);
            if (session)
                break;
            // The count covers sessions opened by either side, as reserveSession uses it too.
            // Sessions in m_closing no longer count. With 20 counted, the peer's next syn is
            // answered with a reject.
            if (m_sessionCount < kSessionLimit) {
                ++m_sessionCount;
                auto made = std::make_unique<tunnelSession>(this, tunnelSession::kSessionTypeDefault);
                session = made.get();
                m_pending[header.sessionId] = std::move(made);
                // Registered while the map lock is held, so the order is map lock first, registry
                // lock second; addLocalSession keeps the same order.
                if (m_owner)
                    m_owner->sessions().add(session, header.sessionId, this);
            } else {
                rejectIt = true;
            }
            break;
        // A fin for an id that is not established is dropped without an answer.
        case frame::msgFin: session = in(m_established); break;
        case frame::msgSynAck:
        // An answer to a syn makes sense only for a session still waiting in m_pending; for any
        // other id the peer gets a reject.
        case frame::msgSynWithAck:
            session = in(m_pending);
            rejectIt = !session;
            break;
        default: session = in(m_pending) ? in(m_pending) : in(m_established); break;
        }
    }
    if (rejectIt)
        answerBare(frame::msgReject, header.sessionId);
    else if (session)
        session->handleSignalMsg(header, *attributes);
    return consumed;
}

std::size_t tunnelChannel::handleDataFrame(zr::ByteView bytes) {
    const frame::dataHeader header = frame::readDataHeader(bytes);
    const std::size_t consumed = frame::kDataHeaderSize + header.length;
    // The pointer stays usable after the lock is released, since releaseSession and releaseChannel
    // delete sessions on this same thread.
    tunnelSession* session = nullptr;
    if (header.sessionId != 0) {
        std::lock_guard lock(m_mapMutex);
        const auto found = m_established.find(header.sessionId);
        if (found != m_established.end())
            session = found->second.get();
    }
    if (!session) {
        // Covers id 0, unknown ids and sessions that are still pending or already closing. The
        // frame counts as consumed, so reading goes on behind it.
        answerBare(frame::msgReset, header.sessionId);
        return consumed;
    }
    const zr::ByteView payload = bytes.subspan(frame::kDataHeaderSize, header.length);
    if (!header.encrypted) {
        deliver(session, payload.data(), payload.size());
        return consumed;
    }
    // The head of a send is at most 128 bytes, so its cipher text fits twice the head size; anything else, or a
    // frame for a session that agreed no cipher, is not ours to open.
    const std::size_t room = 2 * kHeadSize;
    const bool openable = session->receiveCipherKind() == encrypt::cipherAes128Cbc &&
                          session->receiveCipher().prepared(encrypt::directionDecrypt) && !payload.empty() &&
                          payload.size() % encrypt::kBlockSize == 0 && payload.size() <= room;
    // Two heads of 128 bytes plus one spare cipher block; the buffer is a member, so its memory is
    // reused from frame to frame.
    m_decrypted.assign(room + encrypt::kBlockSize, 0);
    const long plain =
        openable ? session->receiveCipher().decryptData(payload.data(), payload.size(), m_decrypted.data()) : -1;
    if (plain < 0) {
        P2P_LOG(TRBBase::logError, P2P_FUNCTION("handleSessionData"), "session(%u) encrypted frame of %u bytes refused",
                header.sessionId, static_cast<unsigned>(payload.size()));
        // A frame that cannot be opened is dropped alone; session and channel carry on.
        return consumed;
    }
    deliver(session, m_decrypted.data(), static_cast<std::size_t>(plain));
    return consumed;
}

void tunnelChannel::deliver(tunnelSession* session, const std::uint8_t* data, std::size_t length) {
    if (m_owner)
        m_owner->deliverSessionData(m_channelId, {session, session->id()}, data, length);
}

// Answers for an id that has no session object, so the frame goes out without one. The result is
// ignored, as sendData itself starts the closing on a stream error.
void tunnelChannel::answerBare(std::uint16_t type, std::uint32_t id) {
    const zr::Bytes bare = frame::signalFrame(type, id);
    sendData(bare.data(), bare.size(), 0, nullptr, kBareTimeoutMs);
}

// --- sending ---

int tunnelChannel::sendData(const std::uint8_t* data, std::size_t length, int encrypt, tunnelSession* session,
                            int timeoutMs) {
    {
        std::lock_guard lock(m_stateMutex);
        if (m_state != connConnected || m_closed || !m_stream)
            return sendFailed;
    }
    int result;
    // Without a session there is no cipher to use, so a request to encrypt is turned down instead
    // of sending the bytes in the clear.
    if (!session)
        result = encrypt ? sendNoSession : sendSessSignalImpl(data, length, timeoutMs);
    else
        result = sendUseDataImpl(session, data, length, encrypt, timeoutMs);
    if (result == sendFailed) {
        bool closeNow = false;
        {
            std::lock_guard lock(m_stateMutex);
            // Of several senders that fail together, the first to set m_closed posts the message.
            // It is posted because this may be an application thread, while the state change
            // belongs on the channel's thread.
            closeNow = !m_closed;
            m_closed = true;
        }
        if (closeNow) {
            P2P_LOG(TRBBase::logError, P2P_FUNCTION("sendData"), "channel(%s) send data error", m_channelId.c_str());
            m_thread->post(this, MSG_CLOSED);
        }
    }
    return result;
}

bool tunnelChannel::sessionOpen(tunnelSession* session) const {
    return session->getState() == tunnelSession::stateOpen;
}

// The caller holds m_stateMutex and has checked m_stream. A blocked stream counts as success and
// leaves the bytes in place, so callers look at unconsumed() to learn whether everything went out.
bool tunnelChannel::writeUnsent(const char* function) {
    std::size_t count = 0;
    const auto result = m_stream->write(m_output.data.get() + m_output.readPosition, m_output.unconsumed(), &count);
    if (result == pseudoTcpChannel::SR_ERROR) {
        P2P_LOG(TRBBase::logError, function, "data send error,need close p2p channel[%s]", m_channelId.c_str());
        return false;
    }
    if (result == pseudoTcpChannel::SR_SUCCESS) {
        m_output.readPosition += count;
        if (m_output.unconsumed() == 0)
            m_output.readPosition = m_output.end = 0;
    }
    return true;
}

// Empties m_output into the stream within the time left. 0 covers drained, closed and out of time
// alike, so the caller has to check the buffer. The time is passed by reference, so all chunks of
// one send share one budget.
int tunnelChannel::sendDataImpl(tunnelSession* session, int& timeoutMs) {
    while (true) {
        {
            std::lock_guard lock(m_stateMutex);
            if (m_closed || !m_stream || m_output.unconsumed() == 0)
                return 0;
            if (!writeUnsent(P2P_FUNCTION("sendDataImpl")))
                return kSendFailed;
            if (m_output.unconsumed() == 0)
                return 0;
        }
        // With 50 ms the value goes 30, 10, 0: three writes with two pauses between them. The lock
        // is not held during a pause, so the channel's thread and other senders can go on.
        timeoutMs -= std::min(timeoutMs, kRoundMs);
        if (timeoutMs > 0)
            pause();
        if ((session && !sessionOpen(session)) || timeoutMs <= 0)
            return 0;
    }
}

// Needs m_stateMutex held and m_output drained, as the frame is written from the start of the
// buffer. Sets `taken` to the caller's bytes used, which for an encrypted head differs from the
// payload size.
bool tunnelChannel::frameNextChunk(tunnelSession* session, const std::uint8_t* data, std::size_t length,
                                   std::size_t framed, bool encryptHead, std::size_t& taken) {
    const std::size_t rest = length - framed;
    std::size_t payload;
    // An encrypted send of 300 bytes becomes two frames: the first 128 bytes as cipher text, then
    // the other 172 in the clear.
    if (encryptHead) {
        taken = std::min(rest, kHeadSize);
        payload = encrypt::encryptedSize(taken);
    } else {
        taken = rest <= kLargestChunk ? rest : kChunk;
        payload = taken;
    }
    const std::size_t size = frame::kDataHeaderSize + payload;
    if (m_output.capacity < size && TRBBase::compactResize(m_output, size) != 0)
        return false;
    std::uint8_t* out = m_output.data.get();
    if (encryptHead) {
        const std::size_t sealed =
            session->sendCipher().encryptData(data + framed, taken, out + frame::kDataHeaderSize);
        // Written after the encryption, because the header carries the length that the cipher
        // actually produced.
        frame::writeDataHeader(out, session->id(), true, static_cast<std::uint16_t>(sealed));
        m_output.end = frame::kDataHeaderSize + sealed;
    } else {
        frame::writeDataHeader(out, session->id(), false, static_cast<std::uint16_t>(taken));
        std::memcpy(out + frame::kDataHeaderSize, data + framed, taken);
        m_output.end = size;
    }
    m_output.readPosition = 0;
    return true;
}

// Alternates between flushing the buffer and framing the next chunk. The result counts bytes
// framed, not bytes that left: if time runs out on a 30000-byte send with its first chunk partly
// written, 20480 is returned and the rest of that chunk goes out later. The caller must continue
// behind those bytes and not repeat them.
int tunnelChannel::sendUseDataImpl(tunnelSession* session, const std::uint8_t* data, std::size_t length, int encrypt,
                                   int timeoutMs) {
    // Other session types ignore the writable state, and the initial value 0 does not refuse
    // either.
    if (session->sessionType() == kSessionTypeNeedsWritable && m_writableState == 2)
        return sendRefused;
    std::size_t framed = 0;
    bool first = true;
    while (true) {
        {
            std::lock_guard lock(m_stateMutex);
            if (m_closed)
                break;
        }
        if (!sessionOpen(session))
            break;
        if (sendDataImpl(session, timeoutMs) == kSendFailed)
            return sendFailed;
        // Tested after the flush, so the last chunk also gets its share of the time; a send of
        // zero bytes ends here with 0.
        if (framed == length)
            break;
        std::lock_guard lock(m_stateMutex);
        // Looked at under the same lock as the framing, so unsent bytes in the buffer cannot be
        // overwritten.
        if (m_output.unconsumed() != 0)
            break; // the time ran out with the last chunk unsent
        // Just the first chunk of a send can be encrypted, and only when the session agreed a
        // cipher; otherwise the request is quietly ignored.
        const bool encryptHead = first && encrypt && session->sendCipherKind() != TRBBase::encrypt::cipherNone;
        std::size_t taken = 0;
        if (!frameNextChunk(session, data, length, framed, encryptHead, taken))
            return sendFailed;
        framed += taken;
        first = false;
    }
    // A session that closes before the first byte is framed gives an error; one that closes midway
    // gives the count reached so far.
    if (framed == 0 && !sessionOpen(session))
        return sendSessionClosed;
    if (framed < length)
        P2P_LOG(TRBBase::logError, P2P_FUNCTION("sendUseDataImpl"), "p2psession(%u) send data timeout.", session->id());
    return static_cast<int>(framed);
}

// Returns `length` once the whole frame is in the buffer, even if the stream has not taken it yet,
// and 0 if the channel closed or time ran out before that. A timeout of 0 or less sends nothing.
int tunnelChannel::sendSessSignalImpl(const std::uint8_t* signal, std::size_t length, int timeoutMs) {
    {
        std::lock_guard lock(m_stateMutex);
        // Room for the next frames too; without the memory for it the frame still gets the room it needs below.
        if (m_output.capacity < length && m_output.unconsumed() == 0)
            (void)TRBBase::compactResize(m_output, 2 * length);
    }
    bool appended = false;
    while (timeoutMs > 0) {
        {
            std::lock_guard lock(m_stateMutex);
            if (m_closed || !m_stream)
                break;
            // The frame goes in behind the unsent bytes once a buffer that holds both could be had.
            if (!appended &&
                TRBBase::compactResize(m_output, std::max(m_output.capacity, m_output.unconsumed() + length)) == 0) {
                // Appending behind the unsent bytes keeps a signal frame out of the middle of a
                // data frame that is partly written.
                std::memcpy(m_output.data.get() + m_output.end, signal, length);
                m_output.end += length;
                appended = true;
            }
            if (m_output.unconsumed() > 0 && !writeUnsent(P2P_FUNCTION("sendSessSignalImpl")))
                return sendFailed;
        }
        if (appended)
            return static_cast<int>(length);
        // The last round skips the pause, as no further try would follow it.
        if (timeoutMs > kRoundMs)
            pause();
        timeoutMs -= kRoundMs;
    }
    return 0;
}

// --- sessions ---

bool tunnelChannel::reserveSession() {
    std::lock_guard lock(m_mapMutex);
    // Test and increment share one lock, so two threads cannot both take the last place. The place
    // is taken before the session exists; addLocalSession does not count again, and moveToClosing
    // gives it back.
    if (m_sessionCount >= kSessionLimit)
        return false;
    ++m_sessionCount;
    return true;
}

void tunnelChannel::addLocalSession(std::unique_ptr<tunnelSession> session) {
    const std::uint32_t id = session->id();
    {
        std::lock_guard lock(m_mapMutex);
        if (m_owner)
            m_owner->sessions().add(session.get(), id, this);
        m_pending[id] = std::move(session);
    }
    // Posted after the session is in m_pending, where the MSG_SENDSYN handler looks for it.
    m_thread->post(this, MSG_SENDSYN, std::make_unique<TRBBase::typedMessageData<std::uint32_t>>(id));
}

// Gives the session's place back at once, although the object lives on in m_closing. A session
// that is already there is not found in the two maps, so a second call neither moves it nor lowers
// the count again.
void tunnelChannel::moveToClosing(tunnelSession* session) {
    std::lock_guard lock(m_mapMutex);
    for (sessionMap* map : {&m_pending, &m_established}) {
        const auto found =
            std::find_if(map->begin(), map->end(), [&](auto& each) { return each.second.get() == session; });
        if (found != map->end()) {
            m_closing[found->first] = std::move(found->second);
            map->erase(found);
            if (m_sessionCount > 0)
                --m_sessionCount;
            return;
        }
    }
}

bool tunnelChannel::destorySession(tunnelSession* session) {
    // On a closed channel the session stays in its map, and releaseChannel deletes it with the
    // others.
    if (state() == connClosed)
        return true;
    moveToClosing(session);
    P2P_LOG(TRBBase::logInfo, P2P_FUNCTION("destorySession"), "channel(%s) will release session(%u)",
            m_channelId.c_str(), session->id());
    // Only the id travels: the deletion waits for running sends, so it is left to the channel's
    // thread instead of blocking the caller.
    m_thread->post(this, MSG_RELEASESESSION, std::make_unique<TRBBase::typedMessageData<std::uint32_t>>(session->id()));
    return true;
}

void tunnelChannel::notifySessionStatus(tunnelSession* session, std::uint8_t status) {
    P2P_LOG(TRBBase::logInfo, P2P_FUNCTION("notifySessionStatus"), "channel(%s) session(%u) has new status(%u)",
            m_channelId.c_str(), session->id(), status);
    if (status == tunnelSession::statusOpenedByPeer || status == tunnelSession::statusOpenedHere) {
        std::lock_guard lock(m_mapMutex);
        const auto found = m_pending.find(session->id());
        // The session may have been destroyed by the application in the meantime; then it stays
        // where it is and the owner hears nothing.
        if (found == m_pending.end() || found->second.get() != session) {
            P2P_LOG(TRBBase::logError, P2P_FUNCTION("notifySessionStatus"), "session(%u) not found from undone list!!",
                    session->id());
            return;
        }
        // Moved before the owner is told, because data frames are delivered to sessions in
        // m_established only.
        m_established[session->id()] = std::move(found->second);
        m_pending.erase(found);
    } else if (status == tunnelSession::statusFailed && !session->locallyOpened()) {
        destorySession(session); // the application never heard of it
        return;
    } else {
        // The object is kept, as the owner receives a reference to it below; its deletion follows
        // when destorySession posts the release.
        moveToClosing(session);
    }
    if (m_owner)
        m_owner->reportSessionStatus(m_channelId, {session, session->id()}, status);
}

// Removal from the registry comes before the wait, otherwise new uses could keep starting. Call it
// with no lock held: a thread being waited for may need one of them to finish. The session is
// destroyed on return.
void tunnelChannel::deleteSession(std::unique_ptr<tunnelSession> session) {
    if (m_owner)
        m_owner->sessions().remove(session.get(), session->id());
    // An application thread inside a send leaves within a round once the session is stopped or the channel closed.
    session->waitUnused();
}

void tunnelChannel::releaseSession(std::uint32_t id) {
    std::unique_ptr<tunnelSession> session;
    {
        std::lock_guard lock(m_mapMutex);
        const auto found = m_closing.find(id);
        // A repeated release for the same id finds nothing and ends here.
        if (found == m_closing.end())
            return;
        session = std::move(found->second);
        m_closing.erase(found);
    }
    P2P_LOG(TRBBase::logInfo, P2P_FUNCTION("releaseSession"), "channel(%s) begin release session(%u)",
            m_channelId.c_str(), id);
    // Must come before deleteSession: a send in progress leaves its loop when the session is no
    // longer open, and the wait depends on that.
    session->stopSession();
    deleteSession(std::move(session));
    P2P_LOG(TRBBase::logInfo, P2P_FUNCTION("releaseSession"), "channel(%s) end release session(%u)",
            m_channelId.c_str(), id);
}

// Setting the state as well means that a later MSG_CLOSED reports no status and destorySession
// leaves the sessions to releaseChannel.
void tunnelChannel::markClosing() {
    std::lock_guard lock(m_stateMutex);
    m_closed = true;
    m_state = connClosed;
}

void tunnelChannel::terminate() {
    P2P_LOG(TRBBase::logInfo, P2P_FUNCTION("terminate"), "channel(%s) terminate", m_channelId.c_str());
    if (m_session)
        m_session->terminate("");
}

// The order matters: cut off events and messages, mark the channel closed so that senders leave,
// detach from the session, delete the tunnel sessions, and free the buffers last.
void tunnelChannel::releaseChannel() {
    P2P_LOG(TRBBase::logInfo, P2P_FUNCTION("releaseChannel"), "release channel(%s)", m_channelId.c_str());
    pseudoTcpChannel* stream = nullptr;
    {
        std::lock_guard lock(m_stateMutex);
        stream = m_stream;
    }
    if (stream)
        stream->signalEvent.disconnect(this);
    // Queued release messages are lost here, which is why m_closing is emptied along with the
    // other maps below.
    m_thread->clear(this);
    P2P_LOG(TRBBase::logInfo, P2P_FUNCTION("releaseChannel"), "clear stream thread message");
    {
        std::lock_guard lock(m_stateMutex);
        m_stream = nullptr;
        m_closed = true;
    }
    P2P_LOG(TRBBase::logInfo, P2P_FUNCTION("releaseChannel"), "begin disconnect stream thread event callback");
    if (m_session) {
        m_session->signalState.disconnect(this);
        m_session->signalConnectionState.disconnect(this);
        m_session->signalWritable.disconnect(this);
        m_session->signalRoundTripTime.disconnect(this);
    }
    {
        std::lock_guard lock(m_stateMutex);
        m_session = nullptr;
    }
    P2P_LOG(TRBBase::logInfo, P2P_FUNCTION("releaseChannel"), "end disconnect stream thread event callback");
    // Taken out of the maps under the lock but deleted after it, because deleteSession waits for
    // application threads that may be asking for the map lock.
    std::vector<std::unique_ptr<tunnelSession>> sessions;
    {
        std::lock_guard lock(m_mapMutex);
        for (sessionMap* map : {&m_pending, &m_established, &m_closing}) {
            for (auto& each : *map)
                sessions.push_back(std::move(each.second));
            map->clear();
        }
        m_sessionCount = 0;
    }
    for (auto& session : sessions)
        deleteSession(std::move(session));
    {
        // Freed after the sessions are gone, when no send through them can still be using the
        // buffer.
        std::lock_guard lock(m_stateMutex);
        m_output = {};
    }
    m_receive.clear();
    m_decrypted.clear();
    P2P_LOG(TRBBase::logInfo, P2P_FUNCTION("releaseChannel"), "release channel over");
    // Nothing may touch a member after this line, and the caller's pointer is dead as well.
    delete this;
}

} // namespace TRBP2P
