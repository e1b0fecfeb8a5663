#include "tests/e2e/client/Zdesk.h"

#include <gmock/gmock.h>

namespace test {

void PrintTo(const Rect& rect, std::ostream* out) {
    *out << rect.x << ',' << rect.y << ' ' << rect.width << 'x' << rect.height;
}

} // namespace test

namespace {

using namespace test;
using namespace testing;

constexpr char kSystemPage[] = "WgtPageFramePlus webView";
constexpr char kTile[] = "WgtPageFramePlus WgtVideoItem";

/// What the pages in the client's own window may ask of it: they share one bridge, but each speaks for itself.
class PageHosts : public Test {
protected:
    PageHosts() { m_client.signIn(); }

    void openSystemPage() {
        m_client.click("pBtn_PersonMgr");
        m_client.waitForElement(".pin.device", kSystemPage);
    }

    size_t logged(const std::string& line) {
        const std::string log = m_client.log();
        size_t count = 0;
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
            ++count;
        return count;
    }

    /// Runs the calls in the system page and waits until the client has logged that it ignored each of them.
    void sendIgnored(const std::string& function, const std::vector<std::string>& arguments, const std::string& line) {
        const size_t before = logged(line);
        for (const std::string& argument : arguments)
            m_client.evaluate(function + "(" + argument + ")", kSystemPage);
        EXPECT_TRUE(waitUntil([&] { return logged(line) == before + arguments.size(); })) << function;
    }

    /// The host of the main window's pages, among all visible hosts.
    Rect mainHost() {
        for (const Widget& host : m_client.findAll("WgtPageFramePlus")) {
            if (host.name == "WgtPageFramePlus")
                return host.area;
        }
        ADD_FAILURE() << "the main window's page host is not shown";
        return {};
    }

    StandIn m_service{{"--cameras", "1"}};
    Zdesk m_client;
};

TEST_F(PageHosts, MalformedPlayAndMoveRequestsAreLoggedAndIgnored) {
    openSystemPage();
    sendIgnored("QtBridge_PlayVideo",
                {"'{'", "'[]'", "JSON.stringify({deviceId: 'cam'})",
                 "JSON.stringify({deviceName: 'x', deviceId: 5, deviceType: 1, token: ''})",
                 "JSON.stringify({deviceName: 'x', deviceId: 'cam', deviceType: '1', token: ''})"},
                "ignoring a malformed play request");
    EXPECT_FALSE(m_client.shows(kTile));

    // The keys in another order and an empty token are fine.
    m_client.evaluate("QtBridge_MoveVideoWnd(JSON.stringify({height: 180, width: 320, y: 50, x: 40}));"
                      "QtBridge_PlayVideo(JSON.stringify({token: '', deviceType: 1, deviceId: '" +
                          demo::cameraId(1) + "', deviceName: 'x'}))",
                      kSystemPage);
    const Rect page = m_client.waitFor(kSystemPage).area;
    const Rect wanted{page.x + 40, page.y + 50, 320, 180};
    EXPECT_TRUE(waitUntil([&] { return m_client.waitFor(kTile).area == wanted; }));
    const Image first = m_client.picture(kTile);
    EXPECT_TRUE(waitUntil([&] { return m_client.picture(kTile) != first; }));

    sendIgnored("QtBridge_MoveVideoWnd",
                {"'{'", "'[40, 50, 320, 180]'", "JSON.stringify({x: 0, y: 0, width: 10})",
                 "JSON.stringify({x: '0', y: 0, width: 10, height: 10})",
                 "JSON.stringify({x: 0, y: 0, width: -5, height: 10})"},
                "ignoring a malformed move request");
    EXPECT_EQ(m_client.waitFor(kTile).area, wanted);
}

TEST_F(PageHosts, APageInTheWindowCannotCloseIt) {
    openSystemPage();
    // The bridge hands on the calls in order, so once the tile shows the close has been dealt with.
    m_client.evaluate("QtBridge_CloseDialog(); QtBridge_ShowVideoWnd()", kSystemPage);
    m_client.waitFor(kTile);
    EXPECT_TRUE(m_client.shows(kSystemPage));
}

TEST_F(PageHosts, OnlyThePageThatAsksTakesTheWholeScreenAndGivesItBack) {
    // The add-device window keeps its two hosts, with their pages, once it has been open.
    m_client.reveal("pBtn_AddDevice");
    m_client.click("pBtn_AddDevice");
    m_client.click("WgtSetTimeZone pBtn_Confirm");
    m_client.setProperty("tabWgt_AddDevice", "currentIndex", 1);
    m_client.waitForElement("#store", "wgt_WiredAdd webView");
    m_client.click("WgtZrAddDevice pBtn_Close");
    m_client.waitUntilGone("WgtZrAddDevice");

    openSystemPage();
    const Rect normal = mainHost();
    const auto pressFullScreen = [&] { m_client.evaluate("document.querySelector('#full').click()", kSystemPage); };
    pressFullScreen();
    EXPECT_TRUE(waitUntil([&] { return mainHost() == Rect{0, 0, 1920, 1080}; }));
    for (const char* other : {"wgt_WiredAdd", "wgt_WirelessAdd"})
        EXPECT_FALSE(m_client.property(other, "fullScreen").asBool()) << other;
    EXPECT_FALSE(m_client.shows("WgtZrAddDevice"));

    pressFullScreen();
    EXPECT_TRUE(waitUntil([&] { return mainHost() == normal; }));
}

} // namespace
