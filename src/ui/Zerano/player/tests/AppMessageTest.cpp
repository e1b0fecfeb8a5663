#include "src/ui/Zerano/player/messages/AppMessage.h"

#include "src/ui/Zerano/player/messages/GbCommands.h"

#include <gmock/gmock.h>

#include <ctime>

using namespace zr;
using testing::HasSubstr;

namespace {

std::int64_t sessionOf(const std::string& message) {
    return json::Reader::parse(message).int64("msgSession");
}

std::string contentOf(const std::string& message) {
    return message.substr(message.find("\"request\""));
}

TEST(AppMessage, HasTheLayoutThatCamerasExpect) {
    const CAMERA_APP_MESSAGE message{
        .msgTimeStamp = 1700000000, .msgSession = 1000000, .request = 1792, .subRequest = 16};
    EXPECT_EQ(message.toJson(), R"({
    "msgTimeStamp": 1700000000,
    "msgSession": 1000000,
    "msgSequence": 0,
    "msgCategory": "camera",
    "msgContent": {
        "request": 1792,
        "subRequest": 16,
        "requestParams": {}
    }
})");
    EXPECT_EQ(contentOf(BuildCameraWifiSwitchMessage("aa:bb", "WPA2", "a\"b\\c\t\x1f/é\xff", "")), R"("request": 1793,
        "subRequest": 17,
        "requestParams": {
            "bssid": "aa:bb",
            "encryption": "WPA2",
            "ssid": "a\"b\\c\t\u001F/é)"
                                                                                                   "\xff"
                                                                                                   R"(",
            "key": ""
        }
    }
})");
}

TEST(AppMessage, EachFamilyCountsItsOwnMessagesAndStampsThemInSeconds) {
    const std::time_t before = std::time(nullptr);
    const std::string first = BuildCameraAppMessage(kRequestGet, kSubRequestWifiList);
    const std::int64_t stamp = json::Reader::parse(first).int64("msgTimeStamp");
    EXPECT_TRUE(stamp >= before && stamp <= std::time(nullptr) + 1);

    EXPECT_EQ(sessionOf(first), 1000000);
    EXPECT_EQ(sessionOf(BuildCameraControlMessage(1, 1)), 1000001);
    EXPECT_EQ(sessionOf(BuildCameraValueMessage(0)), 1000001);
    EXPECT_EQ(sessionOf(BuildCameraSettingMessage(kRequestSet, kSubRequestHdVideo, 1)), 1000002);
}

TEST(AppMessage, ControlKindsChooseCommandAndValue) {
    const int cases[][3] = {{0, 5, 7}, {1, 5, 7}, {2, 0, 0}, {3, 5, 0}, {4, 81, 7}};
    for (const auto& [kind, subRequest, value] : cases) {
        const auto content = json::Reader::parse(BuildCameraControlMessage(kind, 7)).object("msgContent");
        EXPECT_EQ(content.int32("request"), 1793);
        EXPECT_EQ(content.int32("subRequest"), subRequest) << kind;
        EXPECT_EQ(content.object("requestParams").requiredNumber("value"), value) << kind;
    }
    EXPECT_EQ(BuildCameraControlMessage(5, 7), "");
    EXPECT_EQ(BuildCameraControlMessage(-1, 7), "");
}

TEST(AppMessage, AnswersTolerateMissingMembersButNotMistypedOnes) {
    const std::pair<std::string, const char*> cases[] = {
        {R"({"x":[],"msgContent":{"responseSubRequest":16,"responseRequest":-1}})", "-1#16"},
        {R"({"msgContent":{"responseRequest":1,"responseRequest":2,"response":null}})", "1#0"},
        {R"({"msgCategory":42})", "0#0"},
        {R"({"msgContent":{"responseRequest":"1792"}})", "refused"},
        {R"({"msgContent":{"response":1.5}})", "refused"},
        {R"({"msgContent":{"response":2147483648}})", "refused"},
        {R"({"msgContent":"text"})", "refused"},
        {"42", "refused"},
        {std::string(1'000'000, '['), "refused"},
    };
    for (const auto& [text, key] : cases) {
        const auto answer = CAMERA_APP_RESPONSE::fromJson(text);
        EXPECT_EQ(answer ? appMessageKey(answer->responseRequest, answer->responseSubRequest) : "refused", key)
            << text.substr(0, 80);
    }
}

TEST(AppMessage, AWifiListIsReadWholeOrNotAtAll) {
    const auto list = [](const std::string& params) {
        return readWifiList(R"({"msgContent":{"responseParams":)" + params + "}}");
    };
    const auto networks = list(R"([{"ssid":"shop","signal":70,"bConnected":1},{"ssid":42,"bConnected":null}])");
    ASSERT_TRUE(networks);
    EXPECT_THAT(*networks, testing::ElementsAre(testing::FieldsAre(true, 70, "", "shop", ""),
                                                testing::FieldsAre(false, 0, "", "42", "")));

    for (const char* broken :
         {R"([{"bConnected":1},{"ssid":"x"}])", R"([{"bConnected":-1}])", R"([{"bConnected":true}])", "[3]", "{}"})
        EXPECT_FALSE(list(broken)) << broken;
    EXPECT_FALSE(readWifiList("{}"));
}

TEST(GbCommands, HaveTheLayoutThatTheServiceExpects) {
    EXPECT_EQ(gb::ptzCommand("DEVICE-1", 3, 88),
              "{\n    \"device_id\": \"DEVICE-1\",\n    \"ptz_ctrl\": 3,\n    \"speed\": 88\n}");
    EXPECT_EQ(gb::startPlayCommand("a\"b"), "{\n    \"live_gb28181\": \"a\\\"b\"\n}");
    EXPECT_EQ(gb::pauseCommand("D"), "{\n    \"device_id\": \"D\",\n    \"type\": \"pause\"\n}");
    EXPECT_THAT(gb::resumeCommand("D"), HasSubstr("\"type\": \"resume\"\n"));
    EXPECT_THAT(gb::scaleCommand("D", 4), HasSubstr("\"scale_ctrl\": 4.0\n"));
    EXPECT_THAT(gb::scaleCommand("D", 0.25F), HasSubstr("\"scale_ctrl\": 0.25\n"));

    const int codes[][3] = {{2, 3, 0}, {1, 1, 3}, {1, 2, 4}, {1, 3, 1}, {1, 4, 2}, {1, 7, 7}, {1, -1, -1}};
    for (const auto& [action, direction, control] : codes)
        EXPECT_EQ(gb::ptzControlCode(action, direction), control) << direction;
}

} // namespace
