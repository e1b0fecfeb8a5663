#include "ClientSetUp.h"

namespace TRBP2P {

bool setUpP2PClient(clientSlot* slot, std::uint16_t maxChannels, const std::string& stunHost, int stunPort,
                    const std::string& relayHost, int relayPort, const clientCallbacks& callbacks) {
    initLog();
    setLogLevel(TRBBase::logInfo);
    setLogCallback(callbacks.log);
    if (createP2PClient(slot, maxChannels) != 0)
        return false;
    initP2PClient(slot, stunHost, stunPort, relayHost, relayPort);
    setSignalSender(slot, callbacks.sender);
    setChannelStatusCallback(slot, callbacks.channelStatus);
    setSessionStatusCallback(slot, callbacks.sessionStatus);
    setSessionDataCallback(slot, callbacks.sessionData);
    setRTTCallback(slot, callbacks.roundTrip);
    startP2PClient(slot);
    return true;
}

} // namespace TRBP2P
