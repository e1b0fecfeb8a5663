#pragma once

#include "base/Locked.h"
#include "src/ui/Zerano/devices/DeviceInfo.h"
#include "tests/signin/SignIn.h"
#include "tests/support/Wait.h"

#include <gmock/gmock.h>

#include <mutex>

/// What other threads report, for the test's thread to look at.
template <typename Item>
class Inbox {
public:
    void add(Item item) {
        const std::lock_guard lock(m_mutex);
        m_items.push_back(std::move(item));
    }
    std::vector<Item> items() const { return zr::copyLocked(m_mutex, m_items); }
    /// Waits until the matcher accepts what has come.
    testing::AssertionResult comesTo(const testing::Matcher<std::vector<Item>>& matcher) const {
        if (test::waitUntil([&] { return matcher.Matches(items()); }))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "got " << testing::PrintToString(items());
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Item> m_items;
};

/// The player front end, started and signed in to a stand-in, with its websocket session up.
class SignedInTest : public testing::Test {
protected:
    SignedInTest();
    /// Also fails the test if a token has reached a log.
    ~SignedInTest() override;

    void startPlayerEnv();
    /// The record that a tile would hold.
    ZR_DEVICE_INFO fetch(const std::string& deviceId);
    /// The stand-in's requests to this path, once there are at least `count`.
    Json::Value awaitRequests(const std::string& path, unsigned count) const;
    void setStalled(const std::string& deviceId, bool stalled) const;

    test::StandIn standIn{{"--cameras", "4"}};
    const std::string cameraId = test::demo::cameraId(1);

private:
    std::vector<std::string> m_secrets;
};
