// The frames that a tunnel channel writes into its stream, back to back. A frame that begins with the magic is a
// signal frame (12-byte header, then attributes); any other is a data frame (10-byte header, then payload).
//
//     signal: "QVMC" | type u16 BE | session id u32 LE | attribute bytes u16 BE | {type u8, length u8, value}...
//     data:   session id u32 BE | flags u32 LE (bit 0: encrypted) | payload length u16 BE | payload
//
// The two kinds order their session ids differently; both peers of the system do so.
#pragma once

#include "base/Bytes.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace TRBP2P::frame {

inline constexpr std::uint8_t kMagic[4] = {'Q', 'V', 'M', 'C'};
inline constexpr std::size_t kSignalHeaderSize = 12;
inline constexpr std::size_t kDataHeaderSize = 10;
inline constexpr std::size_t kMaxPayload = 0xFFFF;

enum messageType : std::uint16_t {
    msgSyn = 1,
    msgFin = 2,
    msgReset = 3,
    msgReject = 4,
    msgSynAck = 256,
    msgSynWithAck = 257,
};

enum attributeType : std::uint8_t {
    attrCipherKinds = 1,
    attrChosenCipher = 2,
    attrSessionKey = 3,
    attrSessionType = 4,
};

enum dataFlags : std::uint32_t { dataPlain = 0, dataEncrypted = 1 };

struct attribute {
    std::uint8_t type;
    zr::Bytes value; // at most 255 bytes
};
using attributeList = std::vector<attribute>;

struct QvmcHeader {
    std::uint16_t type = 0;
    std::uint32_t sessionId = 0;
    std::uint16_t loadLen = 0;
};

struct dataHeader {
    std::uint32_t sessionId = 0;
    bool encrypted = false;
    std::uint16_t length = 0;
};

/// Whether the bytes begin with the magic; false for fewer than four.
bool isSignalFrame(zr::ByteView head);
/// The header size of the frame that `head` begins (at least four bytes of it).
std::size_t headerSize(zr::ByteView head);
/// The whole size of a frame whose complete header `head` holds.
std::size_t frameSize(zr::ByteView head);

/// A signal frame; attributes longer than 255 bytes are cut.
zr::Bytes signalFrame(std::uint16_t type, std::uint32_t sessionId, const attributeList& attributes = {});
/// Writes a data-frame header into `out` (kDataHeaderSize bytes).
void writeDataHeader(std::uint8_t* out, std::uint32_t sessionId, bool encrypted, std::uint16_t length);

QvmcHeader readSignalHeader(zr::ByteView frame);
dataHeader readDataHeader(zr::ByteView frame);

/// The attributes of a complete signal frame, or nothing when one runs past the frame's attribute bytes (logged under
/// `function`, which names the caller).
std::optional<attributeList> readAttributes(zr::ByteView frame, const char* function);

/// The first attribute of the type, or null.
const attribute* findAttribute(const attributeList& attributes, std::uint8_t type);

} // namespace TRBP2P::frame
