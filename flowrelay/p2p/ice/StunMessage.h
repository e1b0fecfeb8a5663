// STUN messages (RFC 5389) with the TURN methods and attributes of RFC 5766 and the ICE attributes of RFC 5245.
// A value type; reading takes the bytes that came from the network through one bounds-checked reader.
#pragma once

#include "flowrelay/p2p/base/SocketAddress.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace TRBP2P {

enum stunMessageType : std::uint16_t {
    STUN_BINDING_REQUEST = 0x0001,
    STUN_BINDING_INDICATION = 0x0011,
    STUN_BINDING_RESPONSE = 0x0101,
    STUN_BINDING_ERROR_RESPONSE = 0x0111,
    TURN_ALLOCATE_REQUEST = 0x0003,
    TURN_ALLOCATE_RESPONSE = 0x0103,
    TURN_ALLOCATE_ERROR_RESPONSE = 0x0113,
    TURN_REFRESH_REQUEST = 0x0004,
    TURN_REFRESH_RESPONSE = 0x0104,
    TURN_REFRESH_ERROR_RESPONSE = 0x0114,
    TURN_SEND_INDICATION = 0x0016,
    TURN_DATA_INDICATION = 0x0017,
    TURN_CREATE_PERMISSION_REQUEST = 0x0008,
    TURN_CREATE_PERMISSION_RESPONSE = 0x0108,
    TURN_CREATE_PERMISSION_ERROR_RESPONSE = 0x0118,
    TURN_CHANNEL_BIND_REQUEST = 0x0009,
    TURN_CHANNEL_BIND_RESPONSE = 0x0109,
    TURN_CHANNEL_BIND_ERROR_RESPONSE = 0x0119,
};

enum stunAttributeType : std::uint16_t {
    STUN_ATTR_MAPPED_ADDRESS = 0x0001,
    STUN_ATTR_USERNAME = 0x0006,
    STUN_ATTR_MESSAGE_INTEGRITY = 0x0008,
    STUN_ATTR_ERROR_CODE = 0x0009,
    STUN_ATTR_UNKNOWN_ATTRIBUTES = 0x000A,
    STUN_ATTR_CHANNEL_NUMBER = 0x000C,
    STUN_ATTR_LIFETIME = 0x000D,
    STUN_ATTR_XOR_PEER_ADDRESS = 0x0012,
    STUN_ATTR_DATA = 0x0013,
    STUN_ATTR_REALM = 0x0014,
    STUN_ATTR_NONCE = 0x0015,
    STUN_ATTR_XOR_RELAYED_ADDRESS = 0x0016,
    STUN_ATTR_REQUESTED_TRANSPORT = 0x0019,
    STUN_ATTR_XOR_MAPPED_ADDRESS = 0x0020,
    STUN_ATTR_PRIORITY = 0x0024,
    STUN_ATTR_USE_CANDIDATE = 0x0025,
    STUN_ATTR_SOFTWARE = 0x8022,
    STUN_ATTR_FINGERPRINT = 0x8028,
    STUN_ATTR_ICE_CONTROLLED = 0x8029,
    STUN_ATTR_ICE_CONTROLLING = 0x802A,
};

/// Error codes, with the reason texts of errorReason.
enum stunErrorCode : int {
    STUN_ERROR_TRY_ALTERNATE = 300,
    STUN_ERROR_BAD_REQUEST = 400,
    STUN_ERROR_UNAUTHORIZED = 401,
    STUN_ERROR_UNKNOWN_ATTRIBUTE = 420,
    STUN_ERROR_STALE_CREDENTIALS = 430,
    STUN_ERROR_INTEGRITY_CHECK_FAILURE = 431,
    STUN_ERROR_MISSING_USERNAME = 432,
    STUN_ERROR_USE_TLS = 433,
    STUN_ERROR_ALLOCATION_MISMATCH = 437,
    STUN_ERROR_STALE_NONCE = 438,
    STUN_ERROR_ROLE_CONFLICT = 487,
    STUN_ERROR_SERVER_ERROR = 500,
    STUN_ERROR_GLOBAL_FAILURE = 600,
};

/// The reason text that this side sends with an error code ("BAD REQUEST", "STALE CREDENTIALS", "SERVER ERROR"...);
/// empty for a code it never sends.
const std::string& errorReason(int code);

constexpr std::uint32_t kStunMagicCookie = 0x2112A442;
constexpr std::size_t kStunHeaderSize = 20;
constexpr std::size_t kStunTransactionIdSize = 12;

class stunMessage {
public:
    struct attribute {
        std::uint16_t type;
        std::vector<std::uint8_t> value;
    };

    stunMessage() = default;
    /// With a fresh random transaction id.
    explicit stunMessage(std::uint16_t type);

    std::uint16_t type() const { return m_type; }
    void setType(std::uint16_t type) { m_type = type; }
    const std::string& transactionId() const { return m_transactionId; }
    void setTransactionId(const std::string& id) { m_transactionId = id; }
    const std::vector<attribute>& attributes() const { return m_attributes; }

    bool isRequest() const { return (m_type & 0x0110) == 0x0000; }
    bool isIndication() const { return (m_type & 0x0110) == 0x0010; }
    bool isSuccessResponse() const { return (m_type & 0x0110) == 0x0100; }
    bool isErrorResponse() const { return (m_type & 0x0110) == 0x0110; }
    /// The method's response type of a request.
    static std::uint16_t responseType(std::uint16_t request) { return request | 0x0100; }
    static std::uint16_t errorResponseType(std::uint16_t request) { return request | 0x0110; }

    void addBytes(std::uint16_t type, std::span<const std::uint8_t> value);
    void addText(std::uint16_t type, const std::string& value);
    void addUInt32(std::uint16_t type, std::uint32_t value);
    void addUInt64(std::uint16_t type, std::uint64_t value);
    void addFlag(std::uint16_t type) { addBytes(type, {}); }
    /// XOR-MAPPED, XOR-PEER and XOR-RELAYED addresses are xored (RFC 5389, 15.2); MAPPED-ADDRESS is not.
    void addAddress(std::uint16_t type, const TRBBase::socketAddress& address);
    void addErrorCode(int code, const std::string& reason);

    const attribute* find(std::uint16_t type) const;
    bool has(std::uint16_t type) const { return find(type) != nullptr; }
    std::optional<std::string> text(std::uint16_t type) const;
    std::optional<std::uint32_t> uint32(std::uint16_t type) const;
    std::optional<std::uint64_t> uint64(std::uint16_t type) const;
    std::optional<TRBBase::socketAddress> address(std::uint16_t type) const;
    /// Code and reason.
    std::optional<std::pair<int, std::string>> errorCode() const;

    /// MESSAGE-INTEGRITY under `key` (the password for short-term credentials, MD5 of "user:realm:password" for
    /// long-term ones) is appended when the message is written.
    void setIntegrityKey(const std::string& key) { m_integrityKey = key; }
    /// FINGERPRINT is appended when the message is written.
    void setFingerprint(bool add) { m_fingerprint = add; }

    std::vector<std::uint8_t> write() const;
    /// False for anything that is not a well-formed STUN message.
    bool read(std::span<const std::uint8_t> data);

    /// Whether the bytes look like a STUN message (RFC 5389, 6): the leading bits, the cookie and the length.
    static bool looksLikeStun(std::span<const std::uint8_t> data);
    /// Checks the MESSAGE-INTEGRITY of a received message; false when it has none.
    static bool validateIntegrity(std::span<const std::uint8_t> data, const std::string& key);
    /// Checks the FINGERPRINT of a received message; false when it has none.
    static bool validateFingerprint(std::span<const std::uint8_t> data);
    /// The long-term credential key (RFC 5389, 15.4).
    static std::string longTermKey(const std::string& username, const std::string& realm, const std::string& password);

private:
    std::uint16_t m_type = 0;
    std::string m_transactionId;
    std::vector<attribute> m_attributes;
    std::string m_integrityKey;
    bool m_fingerprint = false;
};

/// CRC-32 of ISO 3309, as FINGERPRINT uses it before its xor.
std::uint32_t crc32(std::span<const std::uint8_t> data);

} // namespace TRBP2P
