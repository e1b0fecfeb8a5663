// Candidates in the signalling messages: what is written and what is refused.
#include "flowrelay/p2p/ice/Candidate.h"

#include <gtest/gtest.h>

#include <json/reader.h>
#include <json/value.h>

using namespace TRBP2P;

namespace {

// The parser's verdict is not checked, so the texts given here have to be well-formed JSON.
Json::Value parse(const std::string& text) {
    Json::Value value;
    Json::Reader().parse(text, value);
    return value;
}

TEST(Candidate, WritesTheSignallingForm) {
    candidate local;
    local.address = TRBBase::socketAddress(TRBBase::IPAddress::fromText("198.51.100.2"), 40000);
    local.preference = 0.9f;
    local.username = "abcDEF";
    local.password = "";
    local.type = STUN_PORT_TYPE;
    local.generation = 2;
    Json::Value written;
    writeCandidate(local, &written);
    EXPECT_EQ(written["address"], "198.51.100.2");
    EXPECT_EQ(written["port"].asUInt(), 40000u);
    // The preference is a float, and 0.9 has no exact float form, so the double that comes back is
    // only close to 0.9.
    EXPECT_NEAR(written["preference"].asDouble(), 0.9, 1e-6);
    EXPECT_EQ(written["protocol"], "udp");
    EXPECT_EQ(written["generation"].asUInt(), 2u);
    EXPECT_EQ(written["type"], "stun");
    EXPECT_FALSE(written.isMember("password")) << "an empty password is left out";

    // Reads the written form back with loopback refused. The password member is absent by now, so
    // this also shows that a candidate without one is accepted.
    candidate read;
    EXPECT_EQ(readCandidate(written, false, &read), "");
    EXPECT_TRUE(read.isEquivalent(local));
}

TEST(Candidate, RefusesWithTheReasonsThePeerExpects) {
    // The port placeholder stands outside quotes, so a case decides its JSON type: 4000 gives a
    // number, and "4000" with its own quotes gives a string.
    const std::string good = R"({"address":"%A%","port":%P%,"preference":1.0,"username":"%U%","protocol":"udp",
                                 "generation":0,"password":"pw","type":"local"})";
    const auto make = [&](const std::string& address, const std::string& port, const std::string& user) {
        std::string text = good;
        text.replace(text.find("%A%"), 3, address);
        text.replace(text.find("%P%"), 3, port);
        text.replace(text.find("%U%"), 3, user);
        return parse(text);
    };
    struct Case {
        Json::Value value;
        std::string reason;
    };
    const Case cases[] = {
        {Json::Value(), "candidate missing required elem"},
        {parse(R"({"address":"198.51.100.2","port":4000})"), "candidate missing required elem"},
        {parse(R"(["198.51.100.2", 4000])"), "candidate missing required elem"},
        {make("198.51.100.2", "\"4000\"", "u"), "candidate missing required elem"},
        {make("198.51.100.2", "65536", "u"), "candidate missing required elem"},
        {parse(R"({"address":"198.51.100.2","port":4000,"preference":1e300,"username":"u","protocol":"udp",
                   "generation":0})"),
         "candidate missing required elem"},
        {make("camera.example.org", "4000", "u"), "candidate address is unset"},
        {make("0.0.0.0", "4000", "u"), "candidate address is unset"},
        {make("127.0.0.1", "4000", "u"), "candidate address is loopback"},
        {make("::1", "4000", "u"), "candidate address is loopback"},
        {make("198.51.100.2", "22", "u"), "candidate port is reserved"},
        {make("198.51.100.2", "0", "u"), "candidate port is reserved"},
        {make("192.168.1.5", "443", "u"), "candidate uses a web port on a private address"},
        {make("10.0.0.5", "80", "u"), "candidate uses a web port on a private address"},
        {make("198.51.100.2", "4000", "ab:cd"), "candidate user name is not base64"},
        {make("198.51.100.2", "443", "Ab+/09"), ""},
        {make("192.168.1.5", "4000", "Ab"), ""},
    };
    for (const Case& each : cases) {
        candidate read;
        EXPECT_EQ(readCandidate(each.value, false, &read), each.reason) << each.value.toStyledString();
    }
    // The same address is refused in the table above; only the flag differs.
    candidate local;
    EXPECT_EQ(readCandidate(make("127.0.0.1", "4000", "u"), true, &local), "") << "local addresses when allowed";
}

TEST(Candidate, ConvertsProtocolTextsExactly) {
    // Starts at a value other than the expected one, so the check shows that the call really wrote
    // it.
    protocolType proto = PROTO_UDP;
    EXPECT_TRUE(stringToProto("ssltcp", &proto));
    EXPECT_EQ(proto, PROTO_SSLTCP);
    // Matching is exact: upper case is refused just like an unknown protocol.
    EXPECT_FALSE(stringToProto("UDP", &proto));
    EXPECT_FALSE(stringToProto("sctp", &proto));
    EXPECT_STREQ(protoToString(PROTO_TCP), "tcp");
}

} // namespace
