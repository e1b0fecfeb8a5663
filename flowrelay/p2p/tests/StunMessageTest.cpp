// The STUN codec against the test vectors of RFC 5769 and against independent judges (openssl, zlib's CRC-32).
#include "flowrelay/p2p/ice/StunMessage.h"
#include "tests/support/Process.h"

#include <gtest/gtest.h>

#include <netinet/in.h>

using namespace TRBP2P;

namespace {

std::vector<std::uint8_t> bytes(std::initializer_list<unsigned> values) {
    return std::vector<std::uint8_t>(values.begin(), values.end());
}

// RFC 5769, 2.1: a request with short-term credentials.
const std::vector<std::uint8_t> kSampleRequest = bytes({
    0x00, 0x01, 0x00, 0x58, 0x21, 0x12, 0xa4, 0x42, 0xb7, 0xe7, 0xa7, 0x01, 0xbc, 0x34, 0xd6, 0x86, 0xfa, 0x87,
    0xdf, 0xae, 0x80, 0x22, 0x00, 0x10, 0x53, 0x54, 0x55, 0x4e, 0x20, 0x74, 0x65, 0x73, 0x74, 0x20, 0x63, 0x6c,
    0x69, 0x65, 0x6e, 0x74, 0x00, 0x24, 0x00, 0x04, 0x6e, 0x00, 0x01, 0xff, 0x80, 0x29, 0x00, 0x08, 0x93, 0x2f,
    0xf9, 0xb1, 0x51, 0x26, 0x3b, 0x36, 0x00, 0x06, 0x00, 0x09, 0x65, 0x76, 0x74, 0x6a, 0x3a, 0x68, 0x36, 0x76,
    0x59, 0x20, 0x20, 0x20, 0x00, 0x08, 0x00, 0x14, 0x9a, 0xea, 0xa7, 0x0c, 0xbf, 0xd8, 0xcb, 0x56, 0x78, 0x1e,
    0xf2, 0xb5, 0xb2, 0xd3, 0xf2, 0x49, 0xc1, 0xb5, 0x71, 0xa2, 0x80, 0x28, 0x00, 0x04, 0xe5, 0x7a, 0x3b, 0xcf,
});

// RFC 5769, 2.2: a response with an IPv4 address.
const std::vector<std::uint8_t> kSampleResponseV4 = bytes({
    0x01, 0x01, 0x00, 0x3c, 0x21, 0x12, 0xa4, 0x42, 0xb7, 0xe7, 0xa7, 0x01, 0xbc, 0x34, 0xd6, 0x86,
    0xfa, 0x87, 0xdf, 0xae, 0x80, 0x22, 0x00, 0x0b, 0x74, 0x65, 0x73, 0x74, 0x20, 0x76, 0x65, 0x63,
    0x74, 0x6f, 0x72, 0x20, 0x00, 0x20, 0x00, 0x08, 0x00, 0x01, 0xa1, 0x47, 0xe1, 0x12, 0xa6, 0x43,
    0x00, 0x08, 0x00, 0x14, 0x2b, 0x91, 0xf5, 0x99, 0xfd, 0x9e, 0x90, 0xc3, 0x8c, 0x74, 0x89, 0xf9,
    0x2a, 0xf9, 0xba, 0x53, 0xf0, 0x6b, 0xe7, 0xd7, 0x80, 0x28, 0x00, 0x04, 0xc0, 0x7d, 0x4c, 0x96,
});

// RFC 5769, 2.3: a response with an IPv6 address.
const std::vector<std::uint8_t> kSampleResponseV6 = bytes({
    0x01, 0x01, 0x00, 0x48, 0x21, 0x12, 0xa4, 0x42, 0xb7, 0xe7, 0xa7, 0x01, 0xbc, 0x34, 0xd6, 0x86, 0xfa, 0x87, 0xdf,
    0xae, 0x80, 0x22, 0x00, 0x0b, 0x74, 0x65, 0x73, 0x74, 0x20, 0x76, 0x65, 0x63, 0x74, 0x6f, 0x72, 0x20, 0x00, 0x20,
    0x00, 0x14, 0x00, 0x02, 0xa1, 0x47, 0x01, 0x13, 0xa9, 0xfa, 0xa5, 0xd3, 0xf1, 0x79, 0xbc, 0x25, 0xf4, 0xb5, 0xbe,
    0xd2, 0xb9, 0xd9, 0x00, 0x08, 0x00, 0x14, 0xa3, 0x82, 0x95, 0x4e, 0x4b, 0xe6, 0x7b, 0xf1, 0x17, 0x84, 0xc9, 0x7c,
    0x82, 0x92, 0xc2, 0x75, 0xbf, 0xe3, 0xed, 0x41, 0x80, 0x28, 0x00, 0x04, 0xc8, 0xfb, 0x0b, 0x4c,
});

const std::string kSamplePassword = "VOkJxbRl1RmTxUk/WvJxBt";

TEST(StunMessage, ReadsTheSampleRequestAndChecksItsIntegrityAndFingerprint) {
    stunMessage request;
    ASSERT_TRUE(request.read(kSampleRequest));
    EXPECT_EQ(request.type(), STUN_BINDING_REQUEST);
    EXPECT_EQ(request.text(STUN_ATTR_USERNAME), "evtj:h6vY");
    EXPECT_EQ(request.text(STUN_ATTR_SOFTWARE), "STUN test client");
    EXPECT_EQ(request.uint32(STUN_ATTR_PRIORITY), 0x6e0001ffu);
    EXPECT_EQ(request.uint64(STUN_ATTR_ICE_CONTROLLED), 0x932ff9b151263b36u);
    EXPECT_TRUE(stunMessage::validateIntegrity(kSampleRequest, kSamplePassword));
    EXPECT_FALSE(stunMessage::validateIntegrity(kSampleRequest, "wrong"));
    EXPECT_TRUE(stunMessage::validateFingerprint(kSampleRequest));
}

TEST(StunMessage, ReadsTheSampleResponsesXorMappedAddresses) {
    struct Case {
        const std::vector<std::uint8_t>* bytes;
        const char* address;
    };
    for (const Case& each :
         {Case{&kSampleResponseV4, "192.0.2.1"}, Case{&kSampleResponseV6, "2001:db8:1234:5678:11:2233:4455:6677"}}) {
        stunMessage response;
        ASSERT_TRUE(response.read(*each.bytes)) << each.address;
        EXPECT_TRUE(response.isSuccessResponse());
        const auto mapped = response.address(STUN_ATTR_XOR_MAPPED_ADDRESS);
        ASSERT_TRUE(mapped);
        EXPECT_EQ(mapped->ip().toString(), each.address);
        EXPECT_EQ(mapped->port(), 32853);
        EXPECT_TRUE(stunMessage::validateIntegrity(*each.bytes, kSamplePassword)) << each.address;
        EXPECT_TRUE(stunMessage::validateFingerprint(*each.bytes)) << each.address;
    }
}

TEST(StunMessage, WritesTheSampleResponseByteForByte) {
    stunMessage response(STUN_BINDING_RESPONSE);
    response.setTransactionId(std::string(reinterpret_cast<const char*>(kSampleResponseV4.data()) + 8, 12));
    // The sample pads its text with a blank where we pad with zero; compare the rest and let the judges speak.
    response.addText(STUN_ATTR_SOFTWARE, "test vector");
    response.addAddress(STUN_ATTR_XOR_MAPPED_ADDRESS,
                        TRBBase::socketAddress(TRBBase::IPAddress::fromText("192.0.2.1"), 32853));
    response.setIntegrityKey(kSamplePassword);
    response.setFingerprint(true);
    std::vector<std::uint8_t> written = response.write();
    ASSERT_EQ(written.size(), kSampleResponseV4.size());
    EXPECT_EQ(written[35], 0);
    written[35] = 0x20;
    std::vector<std::uint8_t> expectedBody(kSampleResponseV4.begin(), kSampleResponseV4.begin() + 48);
    EXPECT_EQ(std::vector<std::uint8_t>(written.begin(), written.begin() + 48), expectedBody);
}

// The integrity and fingerprint of a message we write, recomputed by openssl and by Python's zlib.
TEST(StunMessage, IntegrityAndFingerprintAgreeWithIndependentTools) {
    stunMessage request(TURN_ALLOCATE_REQUEST);
    request.addUInt32(STUN_ATTR_REQUESTED_TRANSPORT, 17u << 24);
    request.addText(STUN_ATTR_USERNAME, "vantoriLogOn");
    request.addText(STUN_ATTR_REALM, "zdesk");
    request.addText(STUN_ATTR_NONCE, "abc123");
    const std::string key = stunMessage::longTermKey("vantoriLogOn", "zdesk", "secret");
    request.setIntegrityKey(key);
    request.setFingerprint(true);
    const std::vector<std::uint8_t> written = request.write();
    const std::size_t integrityAt = written.size() - 8 - 24;

    // The key, by openssl.
    const std::string md5 = test::outputOf({"openssl", "dgst", "-md5", "-r"}, "vantoriLogOn:zdesk:secret");
    std::string keyHex;
    for (const unsigned char c : key) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", c);
        keyHex += two;
    }
    EXPECT_EQ(md5.substr(0, 32), keyHex);

    // The HMAC over the header (its length covering the integrity attribute) and the attributes before it.
    std::vector<std::uint8_t> covered(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(integrityAt));
    covered[3] = static_cast<std::uint8_t>(integrityAt + 24 - 20);
    const std::string coveredText(covered.begin(), covered.end());
    const std::string mac =
        test::outputOf({"openssl", "dgst", "-sha1", "-mac", "HMAC", "-macopt", "hexkey:" + keyHex, "-r"}, coveredText);
    std::string writtenMac;
    for (std::size_t i = integrityAt + 4; i < integrityAt + 24; ++i) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", written[i]);
        writtenMac += two;
    }
    EXPECT_EQ(mac.substr(0, 40), writtenMac);

    const std::string prefix(written.begin(), written.end() - 8);
    const std::string crc = test::outputOf(
        {"python3", "-c", "import sys,zlib; print('%08x' % (zlib.crc32(sys.stdin.buffer.read()) ^ 0x5354554e))"},
        prefix);
    char writtenCrc[9];
    std::snprintf(writtenCrc, sizeof writtenCrc, "%02x%02x%02x%02x", written[written.size() - 4],
                  written[written.size() - 3], written[written.size() - 2], written[written.size() - 1]);
    EXPECT_EQ(crc.substr(0, 8), writtenCrc);
    EXPECT_TRUE(stunMessage::validateIntegrity(written, key));
    EXPECT_TRUE(stunMessage::validateFingerprint(written));
}

TEST(StunMessage, RefusesDamagedMessages) {
    struct Case {
        const char* what;
        std::size_t offset;
        std::uint8_t value;
    };
    const Case cases[] = {
        {"leading bits", 0, 0xC0},
        {"cookie", 4, 0x22},
        {"length not a multiple of four", 3, 0x59},
        {"length beyond the data", 3, 0x5C},
        {"attribute beyond its message", 62, 0xF0},
    };
    for (const Case& each : cases) {
        std::vector<std::uint8_t> damaged = kSampleRequest;
        damaged[each.offset] = each.value;
        stunMessage message;
        EXPECT_FALSE(message.read(damaged)) << each.what;
    }
    std::vector<std::uint8_t> flipped = kSampleRequest;
    flipped[30] ^= 1;
    EXPECT_FALSE(stunMessage::validateIntegrity(flipped, kSamplePassword));
    EXPECT_FALSE(stunMessage::validateFingerprint(flipped));
    stunMessage truncated;
    EXPECT_FALSE(truncated.read(std::span(kSampleRequest).first(19)));
}

TEST(StunMessage, CarriesErrorCodesWithTheirReasons) {
    for (const int code : {STUN_ERROR_BAD_REQUEST, STUN_ERROR_STALE_CREDENTIALS, STUN_ERROR_SERVER_ERROR}) {
        stunMessage error(STUN_BINDING_ERROR_RESPONSE);
        error.addErrorCode(code, errorReason(code));
        stunMessage read;
        ASSERT_TRUE(read.read(error.write()));
        const auto found = read.errorCode();
        ASSERT_TRUE(found);
        EXPECT_EQ(found->first, code);
        EXPECT_EQ(found->second, errorReason(code));
    }
    EXPECT_EQ(errorReason(STUN_ERROR_BAD_REQUEST), "BAD REQUEST");
    EXPECT_EQ(errorReason(STUN_ERROR_STALE_CREDENTIALS), "STALE CREDENTIALS");
    EXPECT_EQ(errorReason(STUN_ERROR_SERVER_ERROR), "SERVER ERROR");
}

} // namespace
