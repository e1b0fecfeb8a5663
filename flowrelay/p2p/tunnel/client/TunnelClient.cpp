/*
 * Runs the peer-to-peer client: it opens and closes channels, carries sessions over them and keeps
 * the relay servers up to date. Public calls check their conditions and post the opening and
 * closing of channels as messages, which onMessage carries out on the main thread. The channel
 * table and its count change together under m_channelMutex, while sends find their channel through
 * the session registry. initTunnelClient must come before start, and start before createTunnel or
 * createSession. The ICE fetch is a loop on the main thread: a request, a reply or time-out, then
 * a delayed message for the next request.
 */
#include "TunnelClient.h"

#include "base/Redact.h"
#include "flowrelay/p2p/base/Log.h"
#include "flowrelay/p2p/base/Random.h"
#include "flowrelay/p2p/base/Thread.h"
#include "flowrelay/p2p/ice/PortAllocator.h"
#include "flowrelay/p2p/tunnel/channel/TunnelChannel.h"
#include "flowrelay/p2p/tunnel/channel/TunnelSession.h"
#include "flowrelay/p2p/tunnel/client/IceReply.h"
#include "flowrelay/p2p/tunnel/frame/TunnelFrame.h"
#include "flowrelay/p2p/tunnel/signal/Session.h"

#include <algorithm>
#include <json/writer.h>
#include <optional>

namespace TRBP2P {

namespace {

#define P2P_LOG_SCOPE "tunnelClient"

constexpr std::uint32_t kAllPorts = PORTALLOCATOR_ENABLE_ALL;
// Used when the caller gives a time-out of 0 or less.
constexpr int kDefaultChannelTimeoutMs = 20000;
constexpr int kIceReplyWaitMs = 10000;
constexpr int kIceRetryBaseMs = 10000;
constexpr int kIceRetryStepMs = 2000;
constexpr std::uint8_t kMostIceRetries = 6;
constexpr std::size_t kChannelIdLength = 16;
constexpr std::size_t kIceUserIdLength = 6;
// The same value as signalServer in P2PInterface.h, the type under which server messages come in;
// the two must stay equal.
constexpr std::uint8_t kServerSignal = 3;

// Packs the four magic bytes into one number. For bytes 11 22 33 44 (hex), big-endian shifts the
// first by 24 and gives 0x11223344; otherwise it is shifted by 0 and the result is 0x44332211.
std::uint32_t magicAs(bool bigEndian) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(frame::kMagic[i]) << 8 * (bigEndian ? 3 - i : i);
    return value;
}

std::string styled(const Json::Value& value) {
    return Json::StyledWriter().write(value);
}

} // namespace

// Carries a createTunnel request from the calling thread to openChannel on the main thread; the
// message owns it.
struct tunnelClient::tunnelData : TRBBase::messageData {
    std::string localId;
    std::string peerId;
    std::string channelId;
    int timeoutMs = 0;
};

tunnelClient::tunnelClient(tunnelClient** slot, std::uint16_t maxChannels)
    : m_context(slot), m_maxChannels(maxChannels),
      m_workThread(std::make_unique<TRBBase::thread>(nullptr, "HRP2P_WORK_THRD")),
      m_mainThread(std::make_unique<TRBBase::thread>(nullptr, "HRP2P_MAIN_THRD")) {
    m_mainThread->start();
    m_workThread->start();
    P2P_LOG(TRBBase::logInfo, P2P_FUNCTION("tunnelClient"), "create new P2P Client....");
}

tunnelClient::~tunnelClient() {
    // Channels that peers opened exist whatever the state; they go with the client.
    m_mainThread->send(this, MSG_RELEASEALL);
    // Queued messages and signal connections both lead back to this object, so they are cut before
    // the threads stop and the members go.
    m_mainThread->clear(this);
    disconnectAll();
    m_workThread->stop();
    m_mainThread->stop();
    // The reverse of the order in initTunnelClient: the signal task holds a raw pointer to the
    // manager, and the manager one to the allocator, so each user goes before what it uses.
    m_signalTask.reset();
    m_manager.reset();
    m_allocator.reset();
}

bool tunnelClient::initTunnelClient(const std::string& stunHost, int stunPort, const std::string& relayHost,
                                    int relayPort) {
    // Passes once per client: stopping returns to stateInitialised, never to stateCreated, so the
    // objects built below are not replaced under running channels.
    if (m_state != stateCreated) {
        P2P_LOG(TRBBase::logInfo, P2P_FUNCTION("initTunnelClient"), "client has been initialized");
        return false;
    }
    P2P_LOG(TRBBase::logInfo, P2P_FUNCTION("initTunnelClient"), "initP2PClient stun host:%s,return host:%s",
            stunHost.c_str(), relayHost.c_str());
    // A port of 0 or less selects the default, so stunPort 0 gives 19302 and, below, relayPort 0
    // gives 5000.
    const TRBBase::socketAddress stun(stunHost, static_cast<std::uint16_t>(stunPort > 0 ? stunPort : kDefaultStunPort));
    const TRBBase::socketAddress relay(relayHost,
                                       static_cast<std::uint16_t>(relayPort > 0 ? relayPort : kDefaultRelayPort));
    m_allocator = std::make_unique<defaultPortAllocator>(kAllPorts, &m_networks, stun,
                                                         std::vector<TRBBase::socketAddress>{relay});
    m_manager = std::make_unique<sessionManager>(m_allocator.get(), m_mainThread.get(), m_workThread.get(), this);
    m_signalTask = std::make_unique<signalTask>(m_context, m_manager.get());
    // Set last, so that whoever sees this state finds the allocator, manager and signal task
    // built.
    m_state = stateInitialised;
    return true;
}

void tunnelClient::startTunnelClient() {
    if (m_state != stateInitialised) {
        P2P_LOG(TRBBase::logWarn, "tunnelClient::startTunnelClient", "p2p client is not initialization status");
        return;
    }
    P2P_LOG(TRBBase::logInfo, "tunnelClient::startTunnelClient", "start get ice server");
    // Set before the fetch is posted, because handerICEServerInfo plans the next refresh only in
    // the started state.
    m_state = stateStarted;
    m_signalTask->connectOutgoing();
    m_mainThread->post(this, MSG_GETICESERVER);
}

bool tunnelClient::stopTunnelClient(bool release) {
    // Stopping a client that is not running counts as success, so a stop may be repeated.
    if (m_state != stateStarted)
        return true;
    P2P_LOG(TRBBase::logInfo, P2P_FUNCTION("stopTunnelClient"), "stop get ice server(%d)", release ? 1 : 0);
    // Changed before the release, so that createTunnel and createSession refuse from here on. It
    // is also the state from which the client can be started again.
    m_state = stateInitialised;
    // Without release, open channels and pending ICE messages stay; with it, destroyTunnel removes
    // both.
    if (release)
        m_mainThread->send(this, MSG_RELEASEALL);
    m_signalTask->disconnectOutgoing();
    return true;
}

bool tunnelClient::setSignalSender(signalSender sender) {
    if (!sender || !m_signalTask)
        return false;
    m_signalTask->setSignalSender(sender);
    return true;
}

namespace {

template <class Callback>
bool registerOnce(std::atomic<Callback>& slot, Callback callback) {
    Callback none = nullptr;
    // The exchange succeeds only while the slot is null. Of two threads registering at once one
    // wins, and a registered callback can be neither replaced nor removed.
    return callback && slot.compare_exchange_strong(none, callback);
}

} // namespace

bool tunnelClient::setChannelStatusCallback(channelStatusCallback callback) {
    return registerOnce(m_channelStatus, callback);
}
bool tunnelClient::setSessionStatusCallback(sessionStatusCallback callback) {
    return registerOnce(m_sessionStatus, callback);
}
bool tunnelClient::setSessionDataCallback(sessionDataCallback callback) {
    return registerOnce(m_sessionData, callback);
}
bool tunnelClient::setRTTCallback(roundTripCallback callback) {
    return registerOnce(m_roundTrip, callback);
}

void tunnelClient::inputSessionMessage(Json::Value message) {
    if (m_signalTask)
        m_signalTask->queueMessage(std::move(message));
}

void tunnelClient::inputServerMessage(Json::Value message) {
    {
        std::lock_guard lock(m_iceMutex);
        // The posted message carries no data, so replies wait here; each MSG_ICEREPLY takes one
        // from the front, which keeps their order of arrival.
        m_iceReplies.push_back(std::move(message));
    }
    m_mainThread->post(this, MSG_ICEREPLY, nullptr, true);
}

std::uint16_t tunnelClient::channelCount() const {
    std::lock_guard lock(m_channelMutex);
    return m_channelCount;
}

std::string tunnelClient::createTunnel(const std::string& localId, const std::string& peerId, int timeoutMs) {
    if (m_state != stateStarted) {
        P2P_LOG(TRBBase::logError, P2P_FUNCTION("createTunnel"), "client has not been started");
        return {};
    }
    std::lock_guard lock(m_channelMutex);
    if (m_maxChannels < m_channelCount) {
        P2P_LOG(TRBBase::logError, P2P_FUNCTION("createTunnel"), "create channel failed: maxChan(%u) < curChan(%u)",
                m_maxChannels, m_channelCount);
        return {};
    }
    auto data = std::make_unique<tunnelData>();
    data->localId = localId;
    data->peerId = peerId;
    data->channelId = TRBBase::randomText(kChannelIdLength);
    // Negative time-outs become 0, which openChannel reads as the default: -5 ends up as 20000 ms.
    data->timeoutMs = std::max(timeoutMs, 0);
    // Copied before the post, since moving data away leaves it null.
    std::string channelId = data->channelId;
    // Until the main thread handles this message the id is not in the table, so createSession,
    // getChannelInfo and destroyChannel do not find it yet.
    m_mainThread->post(this, MSG_OPENCHANNEL, std::move(data));
    return channelId;
}

tunnelChannel* tunnelClient::addChannel(session* made, const channelInfo& info) {
    auto* channel = new tunnelChannel(this, made, m_mainThread.get());
    std::lock_guard lock(m_channelMutex);
    // The key is the transaction id because onDestroyChannel has only the session to look the
    // channel up by. The table holds a plain pointer, which whoever takes the entry out must pass
    // to releaseChannel.
    m_channels[made->transactionId()] = {channel, info};
    ++m_channelCount;
    return channel;
}

void tunnelClient::openChannel(const tunnelData& data) {
    session* made = m_manager->createSession(data.localId, data.channelId,
                                             data.timeoutMs ? data.timeoutMs : kDefaultChannelTimeoutMs);
    // Entered in the table before initiate, which needs the channel's key; a status reported from
    // then on finds its channel.
    tunnelChannel* channel = addChannel(made, {data.channelId, data.localId, data.peerId});
    made->initiate(data.peerId, channel->localChannelKey());
}

void tunnelClient::onCreateChannel(session* made, bool create) {
    P2P_LOG(TRBBase::logInfo, P2P_FUNCTION("onCreateChannel"), "create p2p channel(%d)", create ? 1 : 0);
    // Only sessions announced with create set get a channel here; openChannel adds the channel for
    // those it starts itself.
    if (create)
        addChannel(made, {made->transactionId(), made->localId(), made->peerId()});
}

void tunnelClient::onDestroyChannel(session* gone) {
    P2P_LOG(TRBBase::logInfo, P2P_FUNCTION("onDestroyChannel"), "destroy channel(%s)", gone->transactionId().c_str());
    tunnelChannel* channel = nullptr;
    {
        std::lock_guard lock(m_channelMutex);
        const auto found = m_channels.find(gone->transactionId());
        if (found != m_channels.end()) {
            channel = found->second.channel;
            // Once the entry is gone no new lookup can reach the channel, and a second call for
            // the same session finds nothing to release.
            m_channels.erase(found);
            --m_channelCount;
        }
    }
    if (channel) {
        P2P_LOG(TRBBase::logInfo, P2P_FUNCTION("onDestroyChannel"), "enter release channel");
        // Called without the lock: m_channelMutex is not recursive, so a call from the release
        // back into a method that takes it would deadlock.
        channel->releaseChannel();
    }
}

bool tunnelClient::destroyChannel(const std::string& channelId) {
    {
        std::lock_guard lock(m_channelMutex);
        const auto found = m_channels.find(channelId);
        if (found == m_channels.end())
            return false;
        // Marked at once, under the lock that keeps the channel in the table, although the closing
        // itself follows later on the main thread.
        found->second.channel->markClosing();
    }
    // Posted rather than done here, because chanStatusHandler also comes this way: a channel
    // reporting its own failure must not be released while its call is still running.
    m_mainThread->post(this, MSG_CLOSECHANNEL, std::make_unique<TRBBase::typedMessageData<std::string>>(channelId));
    return true;
}

void tunnelClient::closeChannel(const std::string& channelId) {
    tunnelChannel* channel = nullptr;
    {
        std::lock_guard lock(m_channelMutex);
        const auto found = m_channels.find(channelId);
        if (found != m_channels.end())
            channel = found->second.channel;
    }
    if (channel)
        channel->terminate();
    // Looked up only after terminate, so a session that is gone by then is not touched again.
    if (session* gone = m_manager ? m_manager->findSession(channelId) : nullptr) {
        // Must precede the erase and the delete, since it reads the transaction id from the
        // session.
        onDestroyChannel(gone);
        m_manager->eraseSession(channelId);
        delete gone;
    }
}

void tunnelClient::destroyTunnel() {
    // Drops what is still queued for this client, openings not yet carried out and ICE timers
    // included, so no channel appears from an old request after the release.
    m_mainThread->clear(this);
    std::map<std::string, channelEntry> channels;
    {
        std::lock_guard lock(m_channelMutex);
        // Taking the whole table in one step lets the loop run without the lock, while other
        // threads already see an empty table and a count of 0.
        channels.swap(m_channels);
        m_channelCount = 0;
    }
    for (auto& [channelId, entry] : channels) {
        P2P_LOG(TRBBase::logInfo, P2P_FUNCTION("destroyTunnel"), "release channel[%s]", channelId.c_str());
        entry.channel->terminate();
        entry.channel->releaseChannel();
        if (session* gone = m_manager ? m_manager->findSession(channelId) : nullptr) {
            // Finds no entry, as the table was swapped out above, so the channel released two
            // steps earlier is not released twice.
            onDestroyChannel(gone);
            m_manager->eraseSession(channelId);
            delete gone;
        }
    }
}

bool tunnelClient::getChannelInfo(const std::string& channelId, channelInfo& info) {
    std::lock_guard lock(m_channelMutex);
    const auto found = m_channels.find(channelId);
    if (found == m_channels.end())
        return false;
    info = found->second.info;
    return true;
}

std::uint32_t tunnelClient::newSessionId() const {
    // A session id must not read as the signal frame's magic (in either byte order: data frames carry it first),
    // and 0 names no session.
    std::uint32_t id;
    do
        id = TRBBase::randomNumber();
    while (id == 0 || id == magicAs(false) || id == magicAs(true));
    return id;
}

sessionReference tunnelClient::createSession(const std::string& channelId, std::uint8_t sessionType) {
    if (m_state != stateStarted) {
        P2P_LOG(TRBBase::logError, P2P_FUNCTION("createSession"), "client has not been started");
        return {};
    }
    // The table lock is held throughout, so that the channel cannot be released meanwhile.
    std::lock_guard lock(m_channelMutex);
    const auto found = m_channels.find(channelId);
    if (found == m_channels.end())
        return {};
    tunnelChannel* channel = found->second.channel;
    // Asked before anything is made, so a refusal leaves nothing to undo.
    if (!channel->reserveSession())
        return {};
    auto made = std::make_unique<tunnelSession>(channel, sessionType);
    made->setId(newSessionId());
    // Taken before the move below, after which made is null and the channel has the session.
    const sessionReference reference{made.get(), made->id()};
    channel->addLocalSession(std::move(made));
    return reference;
}

int tunnelClient::sendSessionData(const sessionReference& reference, const std::uint8_t* data, std::size_t length,
                                  int encrypt, int timeoutMs) {
    // A successful beginUse must be matched by endUse, so no return may be added between them. The
    // table lock is not taken, as a send can wait for its whole time-out and would hold up every
    // other channel call.
    tunnelChannel* channel = m_registry.beginUse(reference);
    if (!channel)
        return tunnelChannel::sendFailed;
    const int result = channel->sendData(data, length, encrypt, reference.session, timeoutMs);
    m_registry.endUse(reference);
    return result;
}

bool tunnelClient::destroySession(const sessionReference& reference) {
    tunnelChannel* channel = m_registry.beginUse(reference);
    if (!channel)
        return false;
    // The pointer is followed only after beginUse has accepted the reference; before that it may
    // name a session that no longer exists.
    reference.session->markClosing();
    channel->destorySession(reference.session);
    m_registry.endUse(reference);
    return true;
}

void tunnelClient::chanStatusHandler(const std::string& channelId, std::uint8_t status, std::uint8_t writable,
                                     std::uint8_t initiator) {
    constexpr std::uint8_t kFailed = tunnelChannel::statusFailed;
    constexpr std::uint8_t kLost = tunnelChannel::statusLost;
    // Decides who closes the channel. A failure with initiator 0 skips this block and is closed
    // below without a callback. With initiator 1 a registered callback is told and the closing is
    // left to the application; without one, a failed or lost channel is closed here and other
    // statuses are ignored.
    if (status != kFailed || initiator) {
        if (const channelStatusCallback callback = m_channelStatus.load()) {
            // Status and writable share one byte, so the callback has to separate the bits itself.
            callback(m_context, channelId, static_cast<std::uint8_t>(status | writable));
            return;
        }
        if (status != kLost && status != kFailed)
            return;
        P2P_LOG(TRBBase::logWarn, P2P_FUNCTION("chanStatusHandler"),
                "not channel status callback,release resource internal");
    }
    destroyChannel(channelId);
}

void tunnelClient::reportSessionStatus(const std::string& channelId, const sessionReference& session,
                                       std::uint8_t status) {
    // Loaded once, so the pointer tested is the pointer called; with no callback registered the
    // status is dropped.
    if (const sessionStatusCallback callback = m_sessionStatus.load())
        callback(m_context, channelId, session, status);
}

void tunnelClient::deliverSessionData(const std::string& channelId, const sessionReference& session,
                                      const std::uint8_t* data, std::size_t length) {
    // The bytes are passed on without a copy, and lost when no callback is registered.
    if (const sessionDataCallback callback = m_sessionData.load())
        callback(m_context, channelId, session, data, length);
}

void tunnelClient::reportRoundTripTime(const std::string& channelId, int milliseconds) {
    if (const roundTripCallback callback = m_roundTrip.load())
        callback(m_context, channelId, milliseconds);
}

bool tunnelClient::channelsOverLimit() {
    std::lock_guard lock(m_channelMutex);
    // Strictly above: with a limit of 4, a count of 4 gives false and 5 gives true.
    return m_channelCount > m_maxChannels;
}

void tunnelClient::getIceServerInfo() {
    P2P_LOG(TRBBase::logInfo, P2P_FUNCTION("getIceServerInfo"), "get ice server info");
    Json::Value request(Json::objectValue);
    request["serverType"] = 3;
    request["userId"] = TRBBase::randomText(kIceUserIdLength);
    if (m_manager)
        m_manager->signalOutgoing(kServerSignal, "", "server", request);
    // Set even when no request could be sent, so that the loop goes on: either the reply or this
    // time-out leads to handerICEServerInfo.
    m_mainThread->postDelayed(kIceReplyWaitMs, this, MSG_ICETIMEOUT);
}

void tunnelClient::retryIceFetch() {
    // The wait grows with each failure in a row: 12000 ms after the first (1 * 2000 + 10000),
    // 14000 after the second, and 22000 from the sixth on. The cap also keeps the 8-bit counter
    // from wrapping.
    m_iceRetries = std::min<std::uint8_t>(m_iceRetries + 1, kMostIceRetries);
    m_mainThread->postDelayed(m_iceRetries * kIceRetryStepMs + kIceRetryBaseMs, this, MSG_GETICESERVER);
}

void tunnelClient::handerICEServerInfo(const Json::Value* reply) {
    std::string fault;
    // A null reply stands for the time-out and becomes a failed result. It therefore returns in
    // the failure branch, and the later use of *reply is reached only with a real reply.
    const std::optional<iceReply> read = reply ? readIceReply(*reply, fault) : iceReply{.failed = true};
    if (!read) {
        // As if it never came: the wait for the reply, or the refresh already set, goes on.
        P2P_LOG(TRBBase::logError, "tunnelClient::handerICEServerInfo", "malformed ice server reply: %s",
                fault.c_str());
        return;
    }
    // Either outcome ends the current wait and any fetch already planned; without this, a late
    // reply would leave two refresh timers running.
    m_mainThread->clear(this, MSG_GETICESERVER);
    m_mainThread->clear(this, MSG_ICETIMEOUT);
    if (read->failed) {
        P2P_LOG(TRBBase::logInfo, "tunnelClient::handerICEServerInfo", "get ice server error: %s",
                reply ? read->failMessage.c_str() : "timeout");
        // Replaces the earlier servers with an empty list, so a failed fetch does not leave old
        // credentials set.
        if (m_allocator)
            m_allocator->setIceServers({});
        retryIceFetch();
        return;
    }
    if (m_allocator)
        m_allocator->setIceServers(read->servers);
    // The reply holds the relay passwords.
    P2P_LOG(TRBBase::logInfo, "tunnelClient::handerICEServerInfo", "get ice servers delay:%d. result: %s",
            read->lifetimeSeconds, zr::redact(styled(*reply)).c_str());
    // A reply that arrives after a stop still updates the servers but plans no refresh.
    if (m_state != stateStarted)
        return;
    // Without a positive lifetime no refresh time can be worked out, so the servers are kept and
    // the next fetch follows the retry delays.
    if (read->lifetimeSeconds <= 0) {
        retryIceFetch();
        return;
    }
    // The next failure starts again at the shortest delay, 12000 ms.
    m_iceRetries = 0;
    m_mainThread->postDelayed(iceRefreshDelayMs(read->lifetimeSeconds), this, MSG_GETICESERVER);
}

void tunnelClient::onMessage(TRBBase::message& msg) {
    switch (msg.id) {
    case MSG_OPENCHANNEL:
        // An opening needs the manager, which exists only after initTunnelClient.
        if (const auto* data = msg.dataAs<tunnelData>(); data && m_manager)
            openChannel(*data);
        break;
    case MSG_CLOSECHANNEL:
        if (const auto* channelId = msg.dataAs<TRBBase::typedMessageData<std::string>>())
            closeChannel(channelId->data);
        break;
    case MSG_RELEASEALL: destroyTunnel(); break;
    case MSG_GETICESERVER: getIceServerInfo(); break;
    case MSG_ICEREPLY: {
        std::optional<Json::Value> reply;
        {
            std::lock_guard lock(m_iceMutex);
            if (!m_iceReplies.empty()) {
                reply = std::move(m_iceReplies.front());
                m_iceReplies.pop_front();
            }
        }
        // Handled after the lock is released, so that inputServerMessage is not held up meanwhile.
        // With an empty queue the message does nothing, and is not mistaken for a time-out.
        if (reply)
            handerICEServerInfo(&*reply);
        break;
    }
    case MSG_ICETIMEOUT: handerICEServerInfo(nullptr); break;
    default: break;
    }
}

} // namespace TRBP2P
