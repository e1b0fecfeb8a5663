// A datagram that a port takes for STUN (RFC 5389, 5766): the test that tells it from the other datagrams, the
// message, every attribute that the connectivity checks and the TURN client read from it, and both of its checks.
#include "flowrelay/p2p/ice/StunMessage.h"

using namespace TRBP2P;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    (void)stunMessage::looksLikeStun(bytes);
    stunMessage message;
    if (!message.read(bytes))
        return 0;
    for (const auto type : {STUN_ATTR_USERNAME, STUN_ATTR_REALM, STUN_ATTR_NONCE, STUN_ATTR_SOFTWARE})
        (void)message.text(type);
    for (const auto type : {STUN_ATTR_MAPPED_ADDRESS, STUN_ATTR_XOR_MAPPED_ADDRESS, STUN_ATTR_XOR_PEER_ADDRESS,
                            STUN_ATTR_XOR_RELAYED_ADDRESS})
        (void)message.address(type);
    for (const auto type : {STUN_ATTR_PRIORITY, STUN_ATTR_LIFETIME, STUN_ATTR_CHANNEL_NUMBER})
        (void)message.uint32(type);
    for (const auto type : {STUN_ATTR_ICE_CONTROLLED, STUN_ATTR_ICE_CONTROLLING})
        (void)message.uint64(type);
    (void)message.errorCode();
    (void)stunMessage::validateIntegrity(bytes, stunMessage::longTermKey("user", "realm", "password"));
    (void)stunMessage::validateFingerprint(bytes);
    (void)message.write();
    return 0;
}
