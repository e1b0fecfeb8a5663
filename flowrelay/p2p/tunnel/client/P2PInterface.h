// The P2P library as the stream transport of the same library uses it: free functions on a client slot, a cell that
// the caller owns and that createP2PClient fills. Results are 0 for success and 0xFF for failure, except where said.
//
// The order the caller follows: initLog, setLogLevel, setLogCallback (Log.h); createP2PClient; initP2PClient; the
// sender and the four callbacks, once each; startP2PClient; then channels, sessions and data; at the end
// stopP2PClient(1) and destroyP2PClient. Any of the caller's threads may call; callbacks come from the library's two
// threads, and must neither block (a send waits up to its time-out) nor stop or destroy the client.
#pragma once

#include "flowrelay/p2p/tunnel/client/TunnelClient.h"

#include <cstdint>
#include <string>

namespace TRBP2P {

using clientSlot = tunnelClient*;

/// Signal types between the library and the caller.
enum signalType : std::uint8_t { signalSession = 1, signalIgnored = 2, signalServer = 3 };

std::uint8_t createP2PClient(clientSlot* slot, std::uint16_t maxChannels);
std::uint8_t initP2PClient(clientSlot* slot, const std::string& stunHost, int stunPort, const std::string& relayHost,
                           int relayPort);
std::uint8_t setSignalSender(clientSlot* slot, signalSender sender);
std::uint8_t setChannelStatusCallback(clientSlot* slot, channelStatusCallback callback);
std::uint8_t setSessionStatusCallback(clientSlot* slot, sessionStatusCallback callback);
std::uint8_t setSessionDataCallback(clientSlot* slot, sessionDataCallback callback);
std::uint8_t setRTTCallback(clientSlot* slot, roundTripCallback callback);
std::uint8_t startP2PClient(clientSlot* slot);
/// 0xFF only when the text is no JSON.
std::uint8_t inputSignalMessage(clientSlot* slot, std::uint8_t type, const char* text, std::size_t length);
std::uint8_t createP2PChannel(clientSlot* slot, const std::string& localId, const std::string& peerId,
                              const void* options, int timeoutMs, std::string& channelId);
/// 0 and the texts unchanged when no channel has that id.
std::uint8_t getChannelInfo(clientSlot* slot, const std::string& channelId, std::string& transId, std::string& localId,
                            std::string& peerId);
std::uint8_t destroyP2PChannel(clientSlot* slot, const std::string& channelId);
std::uint8_t createP2PSession(clientSlot* slot, const std::string& channelId, int unused, std::uint8_t sessionType,
                              sessionReference& session);
/// The bytes taken, or negative (-1 for a reference that names no live session).
int sendSessionData(clientSlot* slot, const sessionReference& session, const std::uint8_t* data, std::size_t length,
                    int encrypt, int timeoutMs);
std::uint8_t destroyP2PSession(clientSlot* slot, sessionReference& session);
std::uint8_t stopP2PClient(clientSlot* slot, std::uint8_t release);
void destroyP2PClient(clientSlot* slot);

} // namespace TRBP2P
