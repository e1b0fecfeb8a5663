#include "src/ui/Zerano/player/messages/NoticeDispatcher.h"

#include "src/ui/Zerano/player/messages/Json.h"

#include <gmock/gmock.h>

using std::to_string;
using testing::ElementsAre;

namespace {

std::string relayed(const std::string& inner) {
    return zr::json::write({{"deviceid", "outer"}, {"relayxmppmsg", inner}});
}

class Notices : public testing::Test {
protected:
    Notices() {
        dispatcher.setCommonCallBack([this](const std::string&) { heard.push_back("common"); });
        dispatcher.addDeviceStatusCallBack(
            [this](const std::string& id, int state) { heard.push_back("status " + id + ' ' + to_string(state)); });
        dispatcher.addCameraActionCallBack(
            [this](const std::string& id, int action) { heard.push_back("action " + id + ' ' + to_string(action)); });
        dispatcher.addAppMessageResponseCallBack([this](const AppMessageAnswer& answer) {
            heard.push_back("answer " + answer.deviceId + ' ' + to_string(answer.responseSubRequest));
        });
        dispatcher.setXmppMessageCallBack(
            [this](const XMPP_MSG_INFO& info) { heard.push_back("account " + info.code); });
    }

    NoticeDispatcher dispatcher;
    std::vector<std::string> heard;
};

TEST_F(Notices, ReachTheRightListeners) {
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {relayed(R"({"eventType":302,"deviceId":"d"})"), {"common", "status d 1"}},
        {relayed(R"({"eventType":303.9,"deviceId":"d"})"), {"common", "status d 4"}},
        // Alarms and other events leave the status alone.
        {relayed(R"({"eventType":1,"deviceId":"d"})"), {"common"}},
        {relayed(R"({"eventType":2,"deviceId":"d"})"), {"common"}},
        {relayed(R"({"eventType":3,"deviceId":"d"})"), {"common"}},
        {relayed(R"({"eventType":301,"deviceId":"d"})"), {"common"}},
        {relayed(R"({"eventType":1502,"deviceId":"d"})"), {"common"}},
        {relayed(R"({"eventType":"302","deviceId":"d"})"), {"common"}},
        {relayed(R"({"eventType": cut off)"), {"common"}},
        {relayed(R"({"action":"offline","deviceid":"d"})"), {"action d 5"}},
        {relayed(R"({"action":"delete","deviceid":"d"})"), {"action d 0"}},
        {relayed(R"({"action":"Offline","deviceid":"d"})"), {}},
        {relayed(R"({"action":"online","deviceId":"d"})"), {}},
        // Words in a value decide nothing.
        {relayed(R"({"msgContent":{"responseRequest":1792,"responseSubRequest":16,)"
                 R"("responseParams":[{"ssid":"transaction"},{"ssid":"eventType"}]}})"),
         {"answer outer 16"}},
        {relayed(R"({"code":42,"reason":"no action on request, subRequest"})"), {"account 42"}},
        {relayed(R"({"msgContent":{"responseRequest":"1792","responseSubRequest":16}})"), {}},
        {relayed(R"({"msgContent":{"request":1793,"subRequest":5}})"), {}},
        {R"({"relayxmppmsg":"{\"code\":1}"})", {}},
        {R"({"eventType":302,"deviceId":"d"})", {}},
    };
    for (const auto& [message, expected] : cases) {
        heard.clear();
        dispatcher.dispatch(message);
        EXPECT_EQ(heard, expected) << message;
    }
}

TEST_F(Notices, OnlyAnImmediateRepeatIsDropped) {
    for (const char* code : {"1", "1", "2", "1"})
        dispatcher.dispatch(relayed(std::string(R"({"code":)") + code + '}'));
    EXPECT_THAT(heard, ElementsAre("account 1", "account 2", "account 1"));
}

TEST_F(Notices, AListenerMayRegisterOrThrow) {
    dispatcher.addCameraActionCallBack([this](const std::string&, int) {
        dispatcher.setXmppMessageCallBack([this](const XMPP_MSG_INFO&) { heard.push_back("replaced"); });
        throw std::runtime_error("listener");
    });
    dispatcher.addCameraActionCallBack([this](const std::string&, int) { heard.push_back("after the throw"); });

    dispatcher.dispatch(relayed(R"({"action":"insert","deviceid":"d"})"));
    dispatcher.dispatch(relayed("{}"));
    EXPECT_THAT(heard, ElementsAre("action d 1", "replaced"));
}

} // namespace
