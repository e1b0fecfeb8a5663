/*
 * Checks how long a reply with ICE servers stays usable: which lifetime is taken from its entries,
 * and how many milliseconds later a refresh is due.
 */
#include "flowrelay/p2p/tunnel/client/IceReply.h"
#include "base/Json.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <limits>

using namespace TRBP2P;

namespace test {
namespace {

TEST(IceReply, RefreshesAtFourFifthsOfTheLifetimeAndNeverInThePast) {
    constexpr int kLongest = std::numeric_limits<int>::max();
    // 2684354 * 800 is 2147483200, which still fits an int; one second more would give 2147484000,
    // so the delay stops at the largest int.
    const std::pair<int, int> cases[] = {
        {300, 240000}, {1, 800}, {2684354, 2147483200}, {2684355, kLongest}, {kLongest, kLongest},
    };
    for (const auto& [lifetime, delay] : cases)
        EXPECT_EQ(iceRefreshDelayMs(lifetime), delay) << lifetime;
}

TEST(IceReply, TakesTheSmallestLifetimeThatWasGiven) {
    // Entries with no lifetime or a negative one are passed over, but 0 counts as given.
    const std::pair<const char*, int> cases[] = {
        {R"({"uris": [{"lifetime": 600}, {"lifetime": 300}]})", 300},
        {R"({"uris": [{"address": "a"}, {"lifetime": 500}, {"lifetime": 0}]})", 0},
        {R"({"uris": [{"lifetime": -5}, {"lifetime": 500}]})", 500},
        {R"({"uris": []})", 0},
    };
    for (const auto& [text, lifetime] : cases) {
        std::string fault;
        const auto read = readIceReply(zr::parseJson(text), fault);
        ASSERT_TRUE(read) << text << ": " << fault;
        EXPECT_EQ(read->lifetimeSeconds, lifetime) << text;
    }
}

} // namespace
} // namespace test
