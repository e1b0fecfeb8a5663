#include "adapters/host/Folders.h"
#include "src/core/ZrPageLink/ZrPageLink.h"
#include "src/net/UserSession.h"
#include "src/ui/Zerano/assets/Assets.h"
#include "src/ui/Zerano/web/LoadingIndicator.h"
#include "src/ui/Zerano/web/PageUrl.h"
#include "src/ui/Zerano/web/PageView.h"
#include "src/ui/Zerano/web/WgtHeartbeat.h"
#include "src/ui/Zerano/web/WgtPageFrame.h"
#include "tests/standin/StandIn.h"

#include <QApplication>
#include <QSignalSpy>
#include <gmock/gmock.h>

namespace {

using namespace std::chrono_literals;
using testing::EndsWith;
using testing::HasSubstr;

class Pages : public testing::Test {
protected:
    void SetUp() override { zr::InstallAssets("en"); }

    test::StandIn m_service{{"--cameras", "1"}};
};

TEST_F(Pages, AQueryJoinsEveryKindOfPath) {
    const auto url = [](zr::_H5URL_TYPE_E type) { return PageUrl(type).add("a", "1&b=李").toString().toStdString(); };
    EXPECT_EQ(url(zr::H5URL_TYPE_LOGIN), m_service.url() + "/pc/login?a=1%26b%3D%E6%9D%8E");
    EXPECT_THAT(url(zr::H5URL_TYPE_HEARTBEAT), HasSubstr("heartbeat?a="));
    EXPECT_THAT(url(zr::H5URL_TYPE_ADD_DEVICE_WIRED), HasSubstr("?tab=wired&a="));
}

TEST_F(Pages, TheEventListOfASharedCameraOpensWithItsShareTokenAndPlaysAnEvent) {
    const Json::Value camera = m_service.device(test::demo::kSharedCamera);
    SetShareToken(test::demo::kShareId, camera["shareToken"].asString());
    WgtPageFrame frame(nullptr);
    EXPECT_EQ(frame.windowTitle(), "Halvio管理版");
    frame.findChild<LoadingIndicator*>()->SetTimeout(1h);
    frame.ShowEventListWidget(test::demo::kSharedCamera, "the record's token", "门口 & 100%", test::demo::kShareId);
    frame.show();

    QSignalSpy plays(JsBridgeInst(), &ZrPageLink::signalEventListPlay);
    auto* view = frame.findChild<PageView*>();
    ASSERT_TRUE(QSignalSpy(view, &PageView::signalLoadFinish).wait(60'000));
    view->RunScript("setInterval(() => document.querySelector('tbody button')?.click(), 100)");
    ASSERT_TRUE(plays.wait(60'000));
    EXPECT_EQ(plays[0][2], test::demo::kSharedCamera);
    const Json::Value form = m_service.requests("/pc/homepage/event-list")[0]["form"];
    EXPECT_EQ(form["deviceName"], "门口 & 100%");
    EXPECT_EQ(form["gb_flag"], "false");

    QSignalSpy agents(JsBridgeInst(), &ZrPageLink::signalWebPlayVideo);
    view->RunScript("QtBridge_PlayVideo(navigator.userAgent)");
    ASSERT_TRUE(agents.wait(60'000));
    EXPECT_THAT(agents[0][0].toString().toStdString(), EndsWith(" Zdesk_PC@1.1000.3.45"));
}

TEST_F(Pages, APageOfAnUnknownAuthorityIsNeverAskedForAndEndsInAMessage) {
    std::filesystem::remove(zr::extraCertificateFile());
    WgtPageFrame frame(nullptr);
    QSignalSpy closed(&frame, &WgtPageFrame::signalClose);
    frame.findChild<LoadingIndicator*>()->SetTimeout(3s);
    frame.ShowLoginWidget();
    frame.show();

    QString message;
    QTimer reader;
    reader.callOnTimeout([&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            message = box->findChild<QLabel*>("lab_Desc")->text();
            box->close();
        }
    });
    reader.start(20ms);
    ASSERT_TRUE(test::waitUntil([&] { return !closed.isEmpty(); }));
    EXPECT_THAT(message.toStdString(), HasSubstr("Load login window failed, please check"));
    EXPECT_TRUE(m_service.requests("/pc/*").empty());
}

TEST_F(Pages, TheHeartbeatRepeatsUnseen) {
    QWidget window;
    window.show();
    WgtHeartbeat heartbeat(&window, 1s);
    heartbeat.Start();
    ASSERT_TRUE(test::waitUntil([&] { return m_service.requests("/pc/heartbeat").size() >= 2; }));
    EXPECT_EQ(m_service.requests("/pc/heartbeat")[0]["form"]["version"], "1.1000.3.45");
    EXPECT_FALSE(heartbeat.isVisible());
}

} // namespace
