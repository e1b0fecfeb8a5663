/*
 * Builds, serialises, parses and checks STUN messages. Attributes gather in insertion order, and
 * write() lays out the header and those attributes, then appends MESSAGE-INTEGRITY and FINGERPRINT
 * in that order, because the checksum covers the digest too. read() turns received bytes back into
 * a message but verifies neither of the two; the static validators do that on the raw bytes, since
 * both values are computed over the wire form. The transaction id must be in place before a xored
 * IPv6 address is added or decoded, because it is part of the pad.
 */
#include "flowrelay/p2p/ice/StunMessage.h"

#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "base/Crypto.h"
#include "flowrelay/p2p/base/Random.h"

#include <array>
#include <cstring>
#include <map>
#include <netinet/in.h>

namespace TRBP2P {
namespace {

constexpr std::uint32_t kFingerprintXor = 0x5354554E; // "STUN"
constexpr std::size_t kIntegritySize = 20;
constexpr std::size_t kIntegrityAttributeSize = 4 + kIntegritySize;
constexpr std::size_t kFingerprintAttributeSize = 8;
constexpr std::uint8_t kFamilyV4 = 1;
constexpr std::uint8_t kFamilyV6 = 2;

// addAddress and address both ask this function, so encoding and decoding agree on which types are
// xored. A new xored attribute type has to be added here.
bool isXored(std::uint16_t type) {
    return type == STUN_ATTR_XOR_MAPPED_ADDRESS || type == STUN_ATTR_XOR_PEER_ADDRESS ||
           type == STUN_ATTR_XOR_RELAYED_ADDRESS;
}

// Rounds up to the 4-byte boundary on which attributes start: 5 gives 8, while 8 and 0 stay as
// they are.
std::size_t padded(std::size_t length) {
    return (length + 3) & ~std::size_t{3};
}

// Patches the big-endian length field in bytes 2 and 3 of the header. The length leaves out the 20
// header bytes, so a 44-byte message carries 24.
void setLength(std::vector<std::uint8_t>& message, std::size_t bodyLength) {
    message[2] = static_cast<std::uint8_t>(bodyLength >> 8);
    message[3] = static_cast<std::uint8_t>(bodyLength);
}

// The offset of the first attribute of `type` in a well-formed message, if any.
std::optional<std::size_t> offsetOf(std::span<const std::uint8_t> data, std::uint16_t type) {
    zr::ByteReader reader(data);
    reader.skip(kStunHeaderSize);
    while (reader.ok() && reader.remaining() >= 4) {
        // Taken before the attribute header is read, so the result points at the type field and
        // counts from the start of the message, header included. The first match wins.
        const std::size_t at = reader.position();
        const std::uint16_t found = reader.u16be();
        const std::uint16_t length = reader.u16be();
        if (found == type)
            return at;
        reader.skip(padded(length));
    }
    return std::nullopt;
}

// Computes the digest over the first `upTo` bytes with the header length replaced by
// `lengthField`. The patch goes into a copy, so neither received data nor a message being written
// changes. `upTo` must take in at least the length field; the callers pass the offset of an
// attribute, which lies beyond the header.
std::string hmacOver(std::span<const std::uint8_t> data, std::size_t upTo, std::size_t lengthField,
                     const std::string& key) {
    std::vector<std::uint8_t> covered(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(upTo));
    setLength(covered, lengthField);
    return zr::crypto::hmacSha1(key, zr::asText(covered));
}

} // namespace

const std::string& errorReason(int code) {
    // Static storage keeps the returned reference valid after the call, for the fallback as well.
    // Codes of the enum without an entry here, such as 438 and 487, get that fallback.
    static const std::map<int, std::string> reasons = {
        {STUN_ERROR_BAD_REQUEST, "BAD REQUEST"},
        {STUN_ERROR_UNAUTHORIZED, "UNAUTHORIZED"},
        {STUN_ERROR_UNKNOWN_ATTRIBUTE, "UNKNOWN ATTRIBUTE"},
        {STUN_ERROR_STALE_CREDENTIALS, "STALE CREDENTIALS"},
        {STUN_ERROR_INTEGRITY_CHECK_FAILURE, "INTEGRITY CHECK FAILURE"},
        {STUN_ERROR_MISSING_USERNAME, "MISSING USERNAME"},
        {STUN_ERROR_USE_TLS, "USE TLS"},
        {STUN_ERROR_SERVER_ERROR, "SERVER ERROR"},
        {STUN_ERROR_GLOBAL_FAILURE, "GLOBAL FAILURE"},
    };
    static const std::string none;
    const auto found = reasons.find(code);
    return found == reasons.end() ? none : found->second;
}

std::uint32_t crc32(std::span<const std::uint8_t> data) {
    // Built once, on the first call. Each entry is a byte run through eight steps of the
    // bit-reversed polynomial: 128 is shifted down to 1 in seven steps, and the eighth turns it
    // into 0xEDB88320.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t value = i;
            for (int bit = 0; bit < 8; ++bit)
                value = value & 1 ? 0xEDB88320u ^ (value >> 1) : value >> 1;
            entries[i] = value;
        }
        return entries;
    }();
    // The register starts with all bits set and is inverted at the end. Empty input therefore
    // gives 0, and the ASCII text "123456789" gives 0xCBF43926.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const std::uint8_t byte : data)
        crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// The 12 bytes match kStunTransactionIdSize, the length that read() expects. The default
// constructor leaves the id empty, so such a message needs setTransactionId or read() before it is
// written.
stunMessage::stunMessage(std::uint16_t type) : m_type(type), m_transactionId(zr::crypto::randomBytes(12)) {}

void stunMessage::addBytes(std::uint16_t type, std::span<const std::uint8_t> value) {
    m_attributes.push_back({type, std::vector<std::uint8_t>(value.begin(), value.end())});
}

void stunMessage::addText(std::uint16_t type, const std::string& value) {
    addBytes(type, zr::asBytes(value));
}

void stunMessage::addUInt32(std::uint16_t type, std::uint32_t value) {
    zr::Bytes bytes;
    zr::ByteWriter(bytes).u32be(value);
    addBytes(type, bytes);
}

void stunMessage::addUInt64(std::uint16_t type, std::uint64_t value) {
    zr::Bytes bytes;
    zr::ByteWriter(bytes).u64be(value);
    addBytes(type, bytes);
}

// Value layout: a zero byte, the family, the port, then 4 or 16 address bytes. A family other than
// AF_INET6 is written as IPv4.
void stunMessage::addAddress(std::uint16_t type, const TRBBase::socketAddress& address) {
    const bool v6 = address.family() == AF_INET6;
    const bool xored = isXored(type);
    zr::Bytes bytes;
    zr::ByteWriter writer(bytes);
    writer.u8(0).u8(v6 ? kFamilyV6 : kFamilyV4);
    // The port is xored with the upper half of the cookie, 0x2112: port 3478 (0x0D96) goes out as
    // 0x2C84.
    writer.u16be(static_cast<std::uint16_t>(address.port() ^ (xored ? kStunMagicCookie >> 16 : 0)));
    // The xor pad: the cookie, then the transaction id (RFC 5389, 15.2).
    zr::Bytes pad;
    zr::ByteWriter(pad).u32be(kStunMagicCookie).text(m_transactionId);
    const auto& ip = address.ip().bytes();
    for (std::size_t i = 0; i < (v6 ? 16u : 4u); ++i)
        writer.u8(static_cast<std::uint8_t>(ip[i] ^ (xored && i < pad.size() ? pad[i] : 0)));
    addBytes(type, bytes);
}

void stunMessage::addErrorCode(int code, const std::string& reason) {
    zr::Bytes bytes;
    // The code is split into hundreds and remainder: 431 is stored as 4 and 31, after two zero
    // bytes.
    zr::ByteWriter(bytes)
        .u16be(0)
        .u8(static_cast<std::uint8_t>(code / 100))
        .u8(static_cast<std::uint8_t>(code % 100))
        .text(reason);
    addBytes(STUN_ATTR_ERROR_CODE, bytes);
}

// Returns the first attribute of a repeated type. The pointer goes into m_attributes, so adding an
// attribute or calling read() can invalidate it.
const stunMessage::attribute* stunMessage::find(std::uint16_t type) const {
    for (const attribute& each : m_attributes)
        if (each.type == type)
            return &each;
    return nullptr;
}

std::optional<std::string> stunMessage::text(std::uint16_t type) const {
    const attribute* found = find(type);
    if (!found)
        return std::nullopt;
    return std::string(found->value.begin(), found->value.end());
}

std::optional<std::uint32_t> stunMessage::uint32(std::uint16_t type) const {
    const attribute* found = find(type);
    // A value of another size counts as absent, so callers can't tell a malformed number from a
    // missing one.
    if (!found || found->value.size() != 4)
        return std::nullopt;
    return zr::ByteReader(found->value).u32be();
}

std::optional<std::uint64_t> stunMessage::uint64(std::uint16_t type) const {
    const attribute* found = find(type);
    if (!found || found->value.size() != 8)
        return std::nullopt;
    return zr::ByteReader(found->value).u64be();
}

std::optional<TRBBase::socketAddress> stunMessage::address(std::uint16_t type) const {
    const attribute* found = find(type);
    if (!found)
        return std::nullopt;
    zr::ByteReader reader(found->value);
    reader.skip(1);
    const std::uint8_t family = reader.u8();
    const bool xored = isXored(type);
    const auto port = static_cast<std::uint16_t>(reader.u16be() ^ (xored ? kStunMagicCookie >> 16 : 0));
    // An unknown family gets size 0 and is refused below. The end-of-value check then demands
    // exactly 8 bytes for IPv4 and 20 for IPv6.
    const std::size_t size = family == kFamilyV4 ? 4 : family == kFamilyV6 ? 16 : 0;
    const zr::ByteView raw = reader.bytes(size);
    if (!reader.ok() || size == 0 || !reader.atEnd())
        return std::nullopt;
    zr::Bytes pad;
    zr::ByteWriter(pad).u32be(kStunMagicCookie).text(m_transactionId);
    std::array<std::uint8_t, 16> ip{};
    // Xoring with the same pad again restores the address, provided m_transactionId is the id it
    // was encoded with. The result stays in network byte order, as in_addr and in6_addr hold it.
    for (std::size_t i = 0; i < size; ++i)
        ip[i] = static_cast<std::uint8_t>(raw[i] ^ (xored && i < pad.size() ? pad[i] : 0));
    if (size == 4) {
        in_addr v4{};
        std::memcpy(&v4, ip.data(), 4);
        return TRBBase::socketAddress(TRBBase::IPAddress(v4), port);
    }
    in6_addr v6{};
    std::memcpy(&v6, ip.data(), 16);
    return TRBBase::socketAddress(TRBBase::IPAddress(v6), port);
}

std::optional<std::pair<int, std::string>> stunMessage::errorCode() const {
    const attribute* found = find(STUN_ATTR_ERROR_CODE);
    if (!found)
        return std::nullopt;
    zr::ByteReader reader(found->value);
    reader.skip(2);
    // Only the low three bits carry the hundreds; the mask drops the reserved bits above them.
    // Bytes 4 and 31 give 431, and whatever follows is the reason, which may be empty.
    const int hundreds = reader.u8() & 0x07;
    const int rest = reader.u8();
    if (!reader.ok())
        return std::nullopt;
    return std::make_pair(hundreds * 100 + rest, std::string(reader.text(reader.remaining())));
}

std::vector<std::uint8_t> stunMessage::write() const {
    zr::Bytes out;
    zr::ByteWriter writer(out);
    // The length is a placeholder until the end, since the size isn't known yet.
    writer.u16be(m_type).u16be(0).u32be(kStunMagicCookie).text(m_transactionId);
    for (const attribute& each : m_attributes) {
        // The length field holds the unpadded size; the zeros after the value are not counted in
        // it. A 5-byte value is announced as 5 and takes 8 bytes.
        writer.u16be(each.type).u16be(static_cast<std::uint16_t>(each.value.size())).bytes(each.value);
        writer.zeros(padded(each.value.size()) - each.value.size());
    }
    if (!m_integrityKey.empty()) {
        const std::size_t at = out.size();
        // The digest covers everything before the attribute, but with a header length that already
        // includes it. Without attributes, `at` is 20 and the length used is 24.
        const std::string mac = hmacOver(out, at, at + kIntegrityAttributeSize - kStunHeaderSize, m_integrityKey);
        writer.u16be(STUN_ATTR_MESSAGE_INTEGRITY).u16be(kIntegritySize).text(mac);
    }
    if (m_fingerprint) {
        // The checksum likewise needs the final length in the header before it is computed. After
        // a 44-byte message that is 32: 24 bytes of body so far and 8 for FINGERPRINT.
        setLength(out, out.size() + kFingerprintAttributeSize - kStunHeaderSize);
        const std::uint32_t crc = crc32(out) ^ kFingerprintXor;
        writer.u16be(STUN_ATTR_FINGERPRINT).u16be(4).u32be(crc);
    }
    setLength(out, out.size() - kStunHeaderSize);
    return out;
}

bool stunMessage::looksLikeStun(std::span<const std::uint8_t> data) {
    zr::ByteReader reader(data);
    const std::uint16_t type = reader.u16be();
    const std::uint16_t length = reader.u16be();
    const std::uint32_t cookie = reader.u32be();
    // The size must match exactly, so trailing bytes after the message are refused as well as
    // truncated ones.
    return reader.ok() && (type & 0xC000) == 0 && length % 4 == 0 && cookie == kStunMagicCookie &&
           data.size() == kStunHeaderSize + length;
}

bool stunMessage::read(std::span<const std::uint8_t> data) {
    if (!looksLikeStun(data))
        return false;
    zr::ByteReader reader(data);
    const std::uint16_t type = reader.u16be();
    // Skips the length and the cookie, which looksLikeStun has checked.
    reader.skip(6);
    const std::string transactionId(reader.text(kStunTransactionIdSize));
    std::vector<attribute> attributes;
    while (reader.ok() && !reader.atEnd()) {
        const std::uint16_t attributeType = reader.u16be();
        const std::uint16_t length = reader.u16be();
        const zr::ByteView value = reader.bytes(length);
        // Padding belongs to the message, so an attribute whose padding runs past the end makes
        // the whole read fail.
        reader.skip(padded(length) - length);
        if (reader.ok())
            attributes.push_back({attributeType, std::vector<std::uint8_t>(value.begin(), value.end())});
    }
    if (!reader.ok())
        return false;
    // Members change only after the whole message has parsed, so a failed read leaves the object
    // as it was. The key and the fingerprint flag are reset because they belong to the message
    // previously being built.
    m_type = type;
    m_transactionId = transactionId;
    m_attributes = std::move(attributes);
    m_integrityKey.clear();
    m_fingerprint = false;
    return true;
}

bool stunMessage::validateIntegrity(std::span<const std::uint8_t> data, const std::string& key) {
    if (!looksLikeStun(data))
        return false;
    const std::optional<std::size_t> at = offsetOf(data, STUN_ATTR_MESSAGE_INTEGRITY);
    if (!at || *at + kIntegrityAttributeSize > data.size())
        return false;
    zr::ByteReader reader(data.subspan(*at + 2));
    if (reader.u16be() != kIntegritySize)
        return false;
    // The header length is recomputed as if the message ended with this attribute. A FINGERPRINT
    // that follows was added after the digest and would otherwise make the comparison fail.
    const std::string mac = hmacOver(data, *at, *at + kIntegrityAttributeSize - kStunHeaderSize, key);
    return reader.text(kIntegritySize) == mac;
}

bool stunMessage::validateFingerprint(std::span<const std::uint8_t> data) {
    if (!looksLikeStun(data))
        return false;
    const std::optional<std::size_t> at = offsetOf(data, STUN_ATTR_FINGERPRINT);
    // FINGERPRINT is the last attribute.
    if (!at || *at + kFingerprintAttributeSize != data.size())
        return false;
    zr::ByteReader reader(data.subspan(*at + 2));
    if (reader.u16be() != 4)
        return false;
    // No length patch is needed here: FINGERPRINT comes last, so the received header length
    // already counts it.
    return reader.u32be() == (crc32(data.first(*at)) ^ kFingerprintXor);
}

// The result serves as the key for setIntegrityKey and validateIntegrity.
std::string stunMessage::longTermKey(const std::string& username, const std::string& realm,
                                     const std::string& password) {
    return zr::crypto::md5(username + ":" + realm + ":" + password);
}

} // namespace TRBP2P
