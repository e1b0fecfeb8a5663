#include "adapters/host/Folders.h"
#include "base/Files.h"
#include "src/core/ZrPageLink/PageApi.h"
#include "src/core/ZrPageLink/ZrPageLink.h"
#include "src/core/ZrSettingsHub/CityConfig.h"
#include "src/core/ZrSettingsHub/LocalConfig.h"
#include "src/ui/Zerano/web/PageView.h"
#include "tests/support/Wait.h"

#include <QMetaMethod>
#include <QSignalSpy>
#include <QWidget>
#include <gmock/gmock.h>

Q_DECLARE_METATYPE(std::string)

namespace {

using testing::HasSubstr;
using testing::Not;

class Bridge : public testing::Test {
protected:
    void SetUp() override {
        qputenv("TZ", "Asia/Shanghai");
        qRegisterMetaType<std::string>();
        QMetaType::registerConverter<std::string, QString>(&QString::fromStdString);
        const QMetaObject& signalList = ZrPageLink::staticMetaObject;
        for (int index = signalList.methodOffset(); index < signalList.methodCount(); ++index)
            m_spies.emplace(signalList.method(index).name(),
                            std::make_unique<QSignalSpy>(JsBridgeInst(), signalList.method(index)));

        // The functions must be there for a page's very first script.
        QSignalSpy loaded(&m_view, &PageView::signalLoadFinish);
        ASSERT_TRUE(m_view.Load("data:text/html,<script>QtBridge_FocusMainWnd()</script>"));
        ASSERT_TRUE(test::waitUntil([&] { return !loaded.isEmpty(); }));
        ASSERT_EQ(signalsOf(""), "signalFocusMainWnd() signalLoadFinish() ");
    }

    /// Runs the script in the page, and lists the signals since the last call by name, with their texts and numbers.
    std::string signalsOf(const QString& script) {
        QSignalSpy& marker = *m_spies.at("signalDeleteOrg");
        m_view.RunScript(script +
                         R"(; QtBridge_UpdatePage('{"action": "DeleteOrg", "params": "{\\"storeId\\": \\"end\\"}"}'))");
        EXPECT_TRUE(test::waitUntil([&] { return marker.removeOne({"end"}); })) << script.toStdString();

        QString list;
        for (auto& [name, spy] : m_spies) {
            while (!spy->isEmpty())
                list += name + '(' + QVariant(spy->takeFirst()).toStringList().join('|') + ") ";
        }
        return list.toStdString();
    }

    static std::string clientLog() {
        std::string text;
        for (const auto& file : std::filesystem::directory_iterator(zr::GetLogFolder()))
            text += zr::readFile(file).value_or("");
        return text;
    }

    QWidget m_host;
    PageView m_view{&m_host};
    std::map<QByteArray, std::unique_ptr<QSignalSpy>> m_spies;
};

TEST_F(Bridge, EveryCallHasItsEffect) {
    InitializeCityConfig(false);
    localConfigInstance()->SetCurAddDeviceIndex(3);
    JsBridgeInst()->SetInternetProbe([] { return false; });
    const std::pair<const char*, std::string> cases[] = {
        {R"(QtBridge_LoginResultCallBack('{"username":"李","password":"s3cret"}'))",
         R"(signalLoginResult(true) signalLoginSuccess({"username":"李","password":"s3cret"}) )"},
        {"QtBridge_CloseDialog()", "signalCloseWidget() "},
        {"QtBridge_OpenPage({url: 'https://a/b'})", "signalOpenURL(https://a/b) "},
        {"QtBridge_ReLogin('')", "signalReLogin() "},
        {"QtBridge_EventListPlayVideoCallBack({deviceId: 'cam', start_time: 1700000000000, end_time: 1700000030000, event_type: 2})",
         "signalEventListPlay(2023-11-15 06:13:20|2023-11-15 06:13:50|cam||2) "},
        {R"(QtBridge_Download('"https://a/f"'))", "signalDownLoadFile(https://a/f|) "},
        {R"(QtBridge_Download('"https://a/f"', 'n.csv'))", "signalDownLoadFile(https://a/f|n.csv) "},
        {"QtBridge_LoadFinish(7)", "signalLoadFinish() "},
        {"QtBridge_PlayVideo('x'.repeat(50000))", "signalWebPlayVideo(" + std::string(50000, 'x') + ") "},
        {"QtBridge_StopVideo()", "signalWebStopVideo() "},
        {"QtBridge_MoveVideoWnd({x: 1})", R"(signalWebMoveVideoWnd({"x":1}) )"},
        {"QtBridge_ShowVideoWnd()", "signalWebShowVideoWnd() "},
        {"QtBridge_HideVideoWnd()", "signalWebHideVideoWnd() "},
        {"QtBridge_ShowFullScreen()", "signalShowFullScreen() "},
        {"QtBridge_ShowNormal()", "signalShowNormal() "},
        {"QtBridge_EditFaceInfo('face')", "signalEditFaceInfo(face) "},
        {"QtBridge_AddFaceInfo('face')", "signalEditFaceInfo() "},
        {"QtBridge_UpdatePage({action: 'ChangeOrgName', params: JSON.stringify({storeId: 12, storeName: '北区'})})",
         "signalChangeOrgName(12|北区) "},
        {"QtBridge_UpdatePage({action: 'DeleteOrg', params: '{}'})", "signalDeleteOrg() "},
        {"QtBridge_FocusMainWnd()", "signalFocusMainWnd() "},
        {"QtBridge_PlayVideo(QtBridge_GetTimezone())",
         std::string("signalWebPlayVideo(") + GetTotalCityItems()[3].value + ") "},
        {"QtBridge_PlayVideo(QtBridge_IsConnectToInternet() === 0)", "signalWebPlayVideo(true) "},
        {"QtBridge_ShowNetworkNotConnectTip()", "signalShowNetworkNotConnectTip() "},
        {"QtBridge_LogInfo('one'); QtBridge_LogWarn('two'); QtBridge_LogError('{three}')", ""},
        {"QtBridge_CoordinatePicker('here')", "signalCoordinatePicker(here) "},
        {"QtBridge_PlayVideoFormMap({deviceId: 'cam'})", "signalPlayVideoFormMap(cam) "},
        {"QtBridge_GetTreeNodeChildren({storeId: 5})", "signalJsReflushNodeChildren(5) "},
        {"QtBridge_GetTreeNodeDeviceList({storeId: 5})", ""},
    };
    for (const auto& [script, expected] : cases)
        EXPECT_EQ(signalsOf(script), expected);

    for (const char* line : {"##Web##,one", "##Web##,two", "##Web##,{three}"})
        EXPECT_THAT(clientLog(), HasSubstr(line));
    EXPECT_THAT(clientLog(), Not(HasSubstr("s3cret")));
}

TEST_F(Bridge, MalformedArgumentsDoNothing) {
    EXPECT_EQ(signalsOf(R"(
        for (const call of [QtBridge_LoginResultCallBack, QtBridge_OpenPage, QtBridge_EventListPlayVideoCallBack,
                            QtBridge_UpdatePage, QtBridge_PlayVideoFormMap, QtBridge_GetTreeNodeChildren])
            for (const argument of [undefined, null, 5, '', '{', '[]'])
                call(argument);
        QtBridge_Download();
        QtBridge_OpenPage({});
        QtBridge_PlayVideoFormMap({deviceId: 1.5});
        QtBridge_GetTreeNodeChildren({storeId: true});
        QtBridge_UpdatePage({action: 'changeorgname', params: '{}'});
        QtBridge_UpdatePage({action: 'ChangeOrgName', params: {storeId: 1}});
        QtBridge_UpdatePage({action: 'ChangeOrgName', params: 'text'}))"),
              "");
}

TEST_F(Bridge, ReLoginNeedsAPauseOfTenSeconds) {
    for (const auto& [time, accepted] : {std::pair{100, true}, {109, false}, {118, false}, {128, true}}) {
        JsBridgeInst()->SetClock([now = time] { return now; });
        EXPECT_EQ(signalsOf("QtBridge_ReLogin()"), accepted ? "signalReLogin() " : "") << time;
    }
}

TEST_F(Bridge, OnlyTheCallingViewIsAskedToCloseAndMayGoAtOnce) {
    QSignalSpy ours(&m_view, &PageView::signalCloseWidget);
    QPointer<QWidget> otherHost = new QWidget;
    auto* other = new PageView(otherHost);
    QObject::connect(other, &PageView::signalCloseWidget, [&] { delete otherHost; });
    other->Load("data:text/html,<script>QtBridge_CloseDialog(); QtBridge_CloseDialog()</script>");
    ASSERT_TRUE(test::waitUntil([&] { return !otherHost; }));
    EXPECT_EQ(signalsOf(""), "signalCloseWidget() ");
    EXPECT_TRUE(ours.isEmpty());
}

TEST(PageApi, AMissingEngineOrFunctionIsReported) {
    const PageApi absent = LoadPageApi("/nonexistent/libPageHost.so");
    EXPECT_FALSE(absent.usable());
    EXPECT_TRUE(absent.missing.isEmpty());

    const PageApi wrong = LoadPageApi(QString::fromStdString(zr::GetModuleFolder() / "libZrJournal32.so"));
    EXPECT_TRUE(wrong.loaded);
    EXPECT_FALSE(wrong.usable());
    EXPECT_TRUE(wrong.missing.contains("pageLoadURL"));
}

} // namespace
