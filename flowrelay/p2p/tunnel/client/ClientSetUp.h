// Both ends' way to bring a client up: the log, then the client, its servers, the sender and the callbacks, then the
// start, in the order that P2PInterface.h asks for.
#pragma once

#include "flowrelay/p2p/base/Log.h"
#include "flowrelay/p2p/tunnel/client/P2PInterface.h"

namespace TRBP2P {

struct clientCallbacks {
    logSink log = nullptr;
    signalSender sender = nullptr;
    channelStatusCallback channelStatus = nullptr;
    sessionStatusCallback sessionStatus = nullptr;
    sessionDataCallback sessionData = nullptr;
    roundTripCallback roundTrip = nullptr;
};

/// Fills the slot with a started client. False, with the slot empty, when none could be made.
bool setUpP2PClient(clientSlot* slot, std::uint16_t maxChannels, const std::string& stunHost, int stunPort,
                    const std::string& relayHost, int relayPort, const clientCallbacks& callbacks);

} // namespace TRBP2P
