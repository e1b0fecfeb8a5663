/*
 * Gives callers plain functions over a tunnelClient that sits in a cell of theirs. Apart from
 * creation, a call resolves the cell to its client, checks the arguments it can judge alone,
 * forwards to the client and turns the outcome into a status byte or, for sends, a byte count. All
 * lasting state belongs to the client, and the cell is the link to it. createP2PClient fills the
 * cell and destroyP2PClient empties it; in between, initP2PClient must come before setSignalSender
 * and startP2PClient, which need the objects it builds.
 */
#include "P2PInterface.h"

#include "base/Json.h"
#include "flowrelay/p2p/base/Log.h"

#include <json/value.h>

namespace TRBP2P {

namespace {

constexpr std::uint8_t kOk = 0;
constexpr std::uint8_t kFailed = 0xFF;

// Null both for a null slot and for a cell without a client, so one test covers a wrong pointer
// and a client already destroyed.
tunnelClient* clientOf(clientSlot* slot) {
    return slot ? *slot : nullptr;
}

std::uint8_t result(bool ok) {
    return ok ? kOk : kFailed;
}

bool validChannelId(const std::string& channelId, const char* function) {
    if (!channelId.empty())
        return true;
    P2P_LOG(TRBBase::logError, function, "TRBP2PClient channel Id is invalid");
    return false;
}

// Judges only the shape of the reference: {null, 0}, as a refused createSession returns, fails
// here, while a reference whose session has since ended passes and is left to the client's
// registry.
bool validSession(const sessionReference& session, const char* function) {
    if (session.session && session.id != 0)
        return true;
    P2P_LOG(TRBBase::logError, function, "TRBP2PClient session Id is invalid");
    return false;
}

} // namespace

// The client keeps the slot's address and hands it to the callbacks, so the cell must stay in
// place for as long as the client lives.
std::uint8_t createP2PClient(clientSlot* slot, std::uint16_t maxChannels) {
    P2P_LOG(TRBBase::logError, "TRBP2P::createP2PClient", "createP2PClient >>> build:[%s %s]", __DATE__, __TIME__);
    initLog();
    if (!slot)
        return kFailed;
    // Read as signed, the limit must lie in 1 to 32767: 0 fails, and 40000 turns into -25536 and
    // fails too.
    if (static_cast<std::int16_t>(maxChannels) < 1) {
        P2P_LOG(TRBBase::logError, "TRBP2P::createP2PClient", "max channel should been > 0");
        return kFailed;
    }
    *slot = new tunnelClient(slot, maxChannels);
    return kOk;
}

std::uint8_t initP2PClient(clientSlot* slot, const std::string& stunHost, int stunPort, const std::string& relayHost,
                           int relayPort) {
    tunnelClient* client = clientOf(slot);
    if (!client)
        return kFailed;
    client->initTunnelClient(stunHost, stunPort, relayHost, relayPort);
    return kOk;
}

// Every registration passes the slot's client one function of the caller.
template <class Function>
std::uint8_t handTo(clientSlot* slot, bool (tunnelClient::*set)(Function), Function function) {
    tunnelClient* client = clientOf(slot);
    return result(client && (client->*set)(function));
}

// Fails until initP2PClient has run, since the object that takes the sender is built there; the
// four callbacks need only a client.
std::uint8_t setSignalSender(clientSlot* slot, signalSender sender) {
    return handTo(slot, &tunnelClient::setSignalSender, sender);
}

std::uint8_t setChannelStatusCallback(clientSlot* slot, channelStatusCallback callback) {
    return handTo(slot, &tunnelClient::setChannelStatusCallback, callback);
}

std::uint8_t setSessionStatusCallback(clientSlot* slot, sessionStatusCallback callback) {
    return handTo(slot, &tunnelClient::setSessionStatusCallback, callback);
}

std::uint8_t setSessionDataCallback(clientSlot* slot, sessionDataCallback callback) {
    return handTo(slot, &tunnelClient::setSessionDataCallback, callback);
}

std::uint8_t setRTTCallback(clientSlot* slot, roundTripCallback callback) {
    return handTo(slot, &tunnelClient::setRTTCallback, callback);
}

std::uint8_t startP2PClient(clientSlot* slot) {
    tunnelClient* client = clientOf(slot);
    if (!client)
        return kFailed;
    // A start from the wrong state is logged by the client and not reported back, so 0 says only
    // that there was a client to ask.
    client->startTunnelClient();
    return kOk;
}

// Parsing happens on the caller's thread, so that bad text can be answered with 0xFF at once; the
// client then only queues the parsed value.
std::uint8_t inputSignalMessage(clientSlot* slot, std::uint8_t type, const char* text, std::size_t length) {
    tunnelClient* client = clientOf(slot);
    if (!client)
        return kFailed;
    // A text nested too deep is refused rather than thrown at; a message is never null.
    Json::Value message = text ? zr::parseJson({text, length}) : Json::Value();
    if (message.isNull())
        return kFailed;
    // signalIgnored and unknown types match neither branch: their text is parsed, dropped and
    // answered with 0.
    if (type == signalSession)
        client->inputSessionMessage(std::move(message));
    else if (type == signalServer)
        client->inputServerMessage(std::move(message));
    return kOk;
}

std::uint8_t createP2PChannel(clientSlot* slot, const std::string& localId, const std::string& peerId, const void*,
                              int timeoutMs, std::string& channelId) {
    tunnelClient* client = clientOf(slot);
    if (!client)
        return kFailed;
    if (peerId.empty()) {
        P2P_LOG(TRBBase::logError, "TRBP2P::createP2PChannel", "TRBP2PClient peerId is invalid");
        return kFailed;
    }
    if (localId.empty()) {
        P2P_LOG(TRBBase::logError, "TRBP2P::createP2PChannel", "TRBP2PClient localId is invalid");
        return kFailed;
    }
    // The id comes back before the channel is open, because the client posts the opening to its
    // main thread. A refusal overwrites channelId with an empty text.
    channelId = client->createTunnel(localId, peerId, timeoutMs);
    return result(!channelId.empty());
}

std::uint8_t getChannelInfo(clientSlot* slot, const std::string& channelId, std::string& transId, std::string& localId,
                            std::string& peerId) {
    tunnelClient* client = clientOf(slot);
    if (!client || !validChannelId(channelId, "TRBP2P::getChannelInfo"))
        return kFailed;
    channelInfo info;
    // The client fills a local record, so the caller's three strings are written only after a hit;
    // transId then receives the channel id.
    if (client->getChannelInfo(channelId, info)) {
        transId = info.channelId;
        localId = info.localId;
        peerId = info.peerId;
    }
    return kOk;
}

std::uint8_t destroyP2PChannel(clientSlot* slot, const std::string& channelId) {
    tunnelClient* client = clientOf(slot);
    if (!client || !validChannelId(channelId, "TRBP2P::destroyP2PChannel"))
        return kFailed;
    // Success means that the channel was found and its closing queued, not that it is closed
    // already.
    return result(client->destroyChannel(channelId));
}

std::uint8_t createP2PSession(clientSlot* slot, const std::string& channelId, int, std::uint8_t sessionType,
                              sessionReference& session) {
    tunnelClient* client = clientOf(slot);
    if (!client || !validChannelId(channelId, "TRBP2P::createP2PSession"))
        return kFailed;
    // The caller's reference is overwritten on refusal too, with {null, 0}.
    session = client->createSession(channelId, sessionType);
    return result(session.session != nullptr);
}

int sendSessionData(clientSlot* slot, const sessionReference& session, const std::uint8_t* data, std::size_t length,
                    int encrypt, int timeoutMs) {
    tunnelClient* client = clientOf(slot);
    if (!client)
        return -1;
    if (!validSession(session, "TRBP2P::sendSessionData"))
        return -1;
    if (!data || length == 0) {
        P2P_LOG(TRBBase::logError, "TRBP2P::sendSessionData", "TRBP2PClient send sessionData data is invalid");
        return -1;
    }
    return client->sendSessionData(session, data, length, encrypt, timeoutMs);
}

std::uint8_t destroyP2PSession(clientSlot* slot, sessionReference& session) {
    tunnelClient* client = clientOf(slot);
    if (!client || !validSession(session, "TRBP2P::destroyP2PSession"))
        return kFailed;
    // The copy keeps the pointer and id for the lookup while the caller's own reference is wiped.
    // A second destroy through the same variable therefore fails in validSession.
    const sessionReference named = session;
    session = {};
    // A reference that names no live session any more has nothing left to close.
    client->destroySession(named);
    return kOk;
}

std::uint8_t stopP2PClient(clientSlot* slot, std::uint8_t release) {
    tunnelClient* client = clientOf(slot);
    if (!client)
        return kFailed;
    client->stopTunnelClient(release != 0);
    return kOk;
}

// Emptying the cell first makes later calls through it find no client, and a second destroy do
// nothing. Calls that read the cell before that still hold the pointer, so the caller must let
// them finish first.
void destroyP2PClient(clientSlot* slot) {
    tunnelClient* client = clientOf(slot);
    if (!client)
        return;
    *slot = nullptr;
    client->stopTunnelClient(true);
    // The destructor still logs while it releases channels, so releaseLog has to come after it.
    delete client;
    releaseLog();
}

} // namespace TRBP2P
