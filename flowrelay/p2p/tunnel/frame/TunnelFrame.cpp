#include "TunnelFrame.h"

#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "flowrelay/p2p/base/Log.h"

#include <algorithm>
#include <cstring>

namespace TRBP2P::frame {

bool isSignalFrame(zr::ByteView head) {
    return head.size() >= sizeof kMagic && std::equal(std::begin(kMagic), std::end(kMagic), head.begin());
}

std::size_t headerSize(zr::ByteView head) {
    return isSignalFrame(head) ? kSignalHeaderSize : kDataHeaderSize;
}

std::size_t frameSize(zr::ByteView head) {
    const std::size_t header = headerSize(head);
    zr::ByteReader reader(head.subspan(header - 2, 2));
    return header + reader.u16be();
}

zr::Bytes signalFrame(std::uint16_t type, std::uint32_t sessionId, const attributeList& attributes) {
    zr::Bytes frame;
    zr::ByteWriter writer(frame);
    writer.bytes(kMagic).u16be(type).u32le(sessionId).u16be(0);
    for (const attribute& each : attributes) {
        const std::size_t size = std::min<std::size_t>(each.value.size(), 0xFF);
        writer.u8(each.type).u8(static_cast<std::uint8_t>(size)).bytes(zr::ByteView(each.value).first(size));
    }
    const std::size_t load = frame.size() - kSignalHeaderSize;
    frame[10] = static_cast<std::uint8_t>(load >> 8);
    frame[11] = static_cast<std::uint8_t>(load);
    return frame;
}

void writeDataHeader(std::uint8_t* out, std::uint32_t sessionId, bool encrypted, std::uint16_t length) {
    zr::Bytes header;
    zr::ByteWriter(header).u32be(sessionId).u32le(encrypted ? dataEncrypted : dataPlain).u16be(length);
    std::memcpy(out, header.data(), header.size());
}

QvmcHeader readSignalHeader(zr::ByteView frame) {
    zr::ByteReader reader(frame);
    reader.skip(sizeof kMagic);
    QvmcHeader header;
    header.type = reader.u16be();
    header.sessionId = reader.u32le();
    header.loadLen = reader.u16be();
    return header;
}

dataHeader readDataHeader(zr::ByteView frame) {
    zr::ByteReader reader(frame);
    dataHeader header;
    header.sessionId = reader.u32be();
    header.encrypted = (reader.u8() & dataEncrypted) != 0;
    reader.skip(3);
    header.length = reader.u16be();
    return header;
}

std::optional<attributeList> readAttributes(zr::ByteView frame, const char* function) {
    const QvmcHeader header = readSignalHeader(frame);
    const std::size_t end = kSignalHeaderSize + header.loadLen;
    if (frame.size() < end)
        return std::nullopt;
    attributeList attributes;
    for (std::size_t offset = kSignalHeaderSize; offset < end;) {
        if (offset + 1 >= end) {
            P2P_LOG(TRBBase::logError, function, "parse attr failed! offset[%d] >= 12 + msgHeader->loadLen[%d]",
                    static_cast<int>(offset + 1), static_cast<int>(header.loadLen));
            return std::nullopt;
        }
        const std::uint8_t size = frame[offset + 1];
        if (offset + 2 + size > end) {
            P2P_LOG(TRBBase::logError, function,
                    "parse attr failed! offset[%d] + attr.attrLen[%d] > 12 + msgHeader->loadLen[%d]",
                    static_cast<int>(offset + 2), static_cast<int>(size), static_cast<int>(header.loadLen));
            return std::nullopt;
        }
        const auto value = frame.subspan(offset + 2, size);
        attributes.push_back({frame[offset], zr::Bytes(value.begin(), value.end())});
        offset += 2 + size;
    }
    return attributes;
}

const attribute* findAttribute(const attributeList& attributes, std::uint8_t type) {
    const auto found =
        std::find_if(attributes.begin(), attributes.end(), [&](const attribute& each) { return each.type == type; });
    return found == attributes.end() ? nullptr : &*found;
}

} // namespace TRBP2P::frame
