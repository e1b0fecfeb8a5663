#include "flowrelay/p2p/tunnel/frame/TunnelFrame.h"

#include <gtest/gtest.h>

namespace test {
namespace {

namespace frame = TRBP2P::frame;

TEST(TunnelFrame, WritesSignalFramesWithTheirMixedByteOrders) {
    const zr::Bytes written = frame::signalFrame(
        frame::msgSynWithAck, 0x11223344, {{frame::attrCipherKinds, {0x00, 0x01}}, {frame::attrSessionType, {3}}});
    // Magic, type 257 big-endian, id least significant byte first, 7 attribute bytes big-endian, then the attributes.
    const zr::Bytes expected = {'Q',  'V',  'M',  'C',  0x01, 0x01, 0x44, 0x33, 0x22, 0x11,
                                0x00, 0x07, 0x01, 0x02, 0x00, 0x01, 0x04, 0x01, 0x03};
    EXPECT_EQ(written, expected);
    EXPECT_TRUE(frame::isSignalFrame(written));
    EXPECT_EQ(frame::frameSize(written), expected.size());

    const frame::QvmcHeader header = frame::readSignalHeader(written);
    EXPECT_EQ(header.type, frame::msgSynWithAck);
    EXPECT_EQ(header.sessionId, 0x11223344u);
    const auto attributes = frame::readAttributes(written, "test");
    ASSERT_TRUE(attributes);
    ASSERT_EQ(attributes->size(), 2u);
    EXPECT_EQ(frame::findAttribute(*attributes, frame::attrSessionType)->value, zr::Bytes{3});
}

TEST(TunnelFrame, WritesDataHeadersWithABigEndianIdAndALittleEndianFlagWord) {
    std::uint8_t header[frame::kDataHeaderSize];
    frame::writeDataHeader(header, 0x11223344, true, 0x0190);
    const zr::Bytes expected = {0x11, 0x22, 0x33, 0x44, 0x01, 0x00, 0x00, 0x00, 0x01, 0x90};
    EXPECT_EQ(zr::Bytes(std::begin(header), std::end(header)), expected);
    EXPECT_FALSE(frame::isSignalFrame(expected));
    EXPECT_EQ(frame::frameSize(expected), 10u + 0x190);
    const frame::dataHeader read = frame::readDataHeader(expected);
    EXPECT_EQ(read.sessionId, 0x11223344u);
    EXPECT_TRUE(read.encrypted);
    EXPECT_EQ(read.length, 0x190);
}

TEST(TunnelFrame, RefusesAttributesThatRunPastTheFrame) {
    struct Case {
        const char* name;
        zr::Bytes attributes;
        bool ok;
    };
    const Case cases[] = {
        {"none", {}, true},
        {"exact", {0x03, 0x02, 'a', 'b'}, true},
        {"value too long", {0x03, 0x05, 'a', 'b'}, false},
        {"length byte missing", {0x01, 0x01, 0x00, 0x02}, false},
        {"zero-length value", {0x02, 0x00}, true},
    };
    for (const Case& each : cases) {
        zr::Bytes bytes = frame::signalFrame(frame::msgSyn, 9);
        bytes.insert(bytes.end(), each.attributes.begin(), each.attributes.end());
        bytes[10] = 0;
        bytes[11] = static_cast<std::uint8_t>(each.attributes.size());
        EXPECT_EQ(frame::readAttributes(bytes, "test").has_value(), each.ok) << each.name;
    }
    // A frame shorter than its header says is refused too.
    zr::Bytes cut = frame::signalFrame(frame::msgSyn, 9, {{frame::attrSessionType, {1}}});
    cut.pop_back();
    EXPECT_FALSE(frame::readAttributes(cut, "test"));
}

} // namespace
} // namespace test
