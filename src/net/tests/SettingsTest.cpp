#include "CloudTest.h"
#include "src/net/UserSession.h"
#include "src/net/settings/SettingChanges.h"
#include "src/proto/api/EsdApi.pb.h"

using namespace test;
using namespace testing;
using namespace zr;

namespace {

class Settings : public CloudTest {
protected:
    /// Runs a change that must succeed, and returns the element that it sent.
    template <class... Parameters, class... Values>
    std::string change(ZrStatus (*modify)(const std::string&, const std::string&, const std::string&, Parameters...),
                       const Values&... values) {
        EXPECT_EQ(modify(camera, "0", token, values...), 0);
        return lastSent();
    }

    std::string lastSent() const { return lastRequest()["json"]["paths"][0]["element"].asString(); }

    DEVICE_CURRENT_SETTING_NEEDED read(ZrStatus expected = 0) {
        iot::api::DeviceSettingReq request;
        request.set_deviceid(camera);
        request.set_token(token);
        DEVICE_CURRENT_SETTING_NEEDED settings;
        EXPECT_EQ(ServiceProfileAppGetCurrentSettingStruct(request, settings), expected);
        return settings;
    }

    const std::string token = tokenOf(camera);
};

DEVICE_CURRENT_SETTING_NEEDED parse(const std::string& general) {
    DEVICE_CURRENT_SETTING_NEEDED settings;
    EXPECT_EQ(ParseDeviceCurrentSetting("<profile><general>" + general + "</general></profile>", settings), 0);
    return settings;
}

} // namespace

TEST_F(Settings, SimpleValuesReadBack) {
    EXPECT_EQ(change(ModifyCurrentSettingCameraStatus, 0), "<status>OffByManual</status>");
    EXPECT_EQ(change(ModifyCurrentSettingHDVideo, 0), "<HDVideo>Off</HDVideo>");
    EXPECT_EQ(change(ModifyCurrentSettingCameraSound, 0), "<volumeMute>Off</volumeMute>");
    EXPECT_EQ(change(ModifyCurrentSettingStatusLight, 1), "<statusLight>On</statusLight>");
    change(ModifyCurrentSettingImageRotate, 180);
    change(ModifyCurrentSettingSoundSensitivity, 10);
    change(ModifyCurrentSettingMotionSensitivity, 90);
    EXPECT_EQ(change(ModifyCurrentSettingNightVision, NIGHT_VISION_ON), "<nightVision>On</nightVision>");
    EXPECT_EQ(change(ModifyCurrentSettingSDRecordMode, 1),
              "<sdCard><status>3</status><recordModel>1</recordModel></sdCard>");
    EXPECT_EQ(change(ModifyCurrentSettingTitle, "R&D"), "<title>R&amp;D</title>");
    change(ModifyCurrentSettingTimeZone, "São Tomé & </timeZone>");
    SetDeviceName(camera, "From the session");

    const auto settings = read();
    EXPECT_THAT(settings.status, FieldsAre(1, 0));
    EXPECT_THAT(settings.HDVideo, FieldsAre(1, 0));
    EXPECT_THAT(settings.volumeMute, FieldsAre(1, 0));
    EXPECT_THAT(settings.statusLight, FieldsAre(1, 1));
    EXPECT_THAT(settings.cameraImageRotate, FieldsAre(1, 180));
    EXPECT_THAT(settings.soundSensitivity, FieldsAre(1, 10));
    EXPECT_THAT(settings.motionSensitivity, FieldsAre(1, 90));
    EXPECT_THAT(settings.nightVision, FieldsAre(1, NIGHT_VISION_ON));
    EXPECT_THAT(settings.sdCard, FieldsAre(1, FieldsAre(3, 1)));
    EXPECT_THAT(settings.timeZone, FieldsAre(1, "São Tomé & </timeZone>"));
    EXPECT_THAT(settings.wifiNetWork, FieldsAre(1, "Harbour-Staff"));
    EXPECT_THAT(settings.title, FieldsAre(1, "From the session"));
}

TEST_F(Settings, SchedulesAndRegionsReadBack) {
    const PERSON_REGION_ITEM region{.x = 1, .y = 2, .height = 3, .width = 4};
    EXPECT_EQ(
        change(ModifyCurrentSettingPersonRegion, region),
        "<personRegion><regions><region><x>1</x><y>2</y><height>3</height><width>4</width></region></regions></personRegion>");
    change(ModifyCurrentSettingPersonStatus, PERSON_STATUS_OFF_BY_SCHEDULE);
    change(ModifyCurrentSettingPersonSchedules, 5000000000, 5000000060);
    ASSERT_EQ(ModifyCurrentSettingClosePlan(camera, "0", token, 7, 8, 31), 0);
    EXPECT_EQ(
        lastSent(),
        R"(<scheduleTurnOff support="1"><schedules><value start="7" end="8" activeStart="0" )"
        R"(activeEnd="0" repeatType="2" name="" type="0" repeat="31" status="On"/></schedules></scheduleTurnOff>)");
    const std::vector<TURN_OFF_SCHEDULE_ITEM> ranges = {
        {.status = 1, .repeatType = 2, .repeat = 65, .start = 10, .end = 20},
        {.status = 0, .repeatType = 2, .repeat = 2, .start = 30, .end = 40}};
    ASSERT_EQ(ModifyCurrentSettingClosePlan(camera, "0", token, {.status = 0, .schedules = ranges}), 0);

    const auto settings = read();
    EXPECT_THAT(settings.scheduleTurnOff, FieldsAre(1, FieldsAre(1, ranges)));
    EXPECT_THAT(settings.personStatus, FieldsAre(1, PERSON_STATUS_OFF_BY_SCHEDULE));
    EXPECT_THAT(settings.personRegion.value, ElementsAre(region));
    EXPECT_THAT(settings.personSchedules.value, ElementsAre(FieldsAre(1, 0, 1, 127, 5000000000, 5000000060, 0, 0)));
}

TEST_F(Settings, RefusesUnknownModesAndPassesFailuresOn) {
    EXPECT_EQ(ModifyCurrentSettingNightVision(camera, "0", token, NIGHT_VISION_STATUS{3}), REST_ERR_BAD_REQUEST);
    EXPECT_EQ(ModifyCurrentSettingPersonStatus(camera, "0", token, -1), REST_ERR_BAD_REQUEST);
    EXPECT_EQ(standIn.requests().size(), 0U);

    EXPECT_EQ(ModifyCurrentSettingHDVideo(camera, "0", "not its token", 0), 40003);
    EXPECT_EQ(read().HDVideo.value, 1);
    SetDeviceName(camera, "Still named");
    answerNext(R"({"code":503})");
    EXPECT_THAT(read(503).title, FieldsAre(1, "Still named"));
}

TEST(Profile, OnlySupportedElementsCount) {
    const auto sparse = parse(R"(<status support="0">On</status><statusLight>On</statusLight>
        <HDVideo support="1">on</HDVideo><HDVideo support="1">On</HDVideo><sdCard support="1"/>
        <soundSensitivity support="1"> +7dB</soundSensitivity><nightVision>Off</nightVision>
        <personSchedules><schedules><value start="1"/></schedules></personSchedules>)");
    EXPECT_THAT(sparse.status, FieldsAre(0, 0));
    EXPECT_THAT(sparse.statusLight, FieldsAre(0, 0));
    EXPECT_THAT(sparse.HDVideo, FieldsAre(1, 0));
    EXPECT_THAT(sparse.sdCard, FieldsAre(1, FieldsAre(1, 2)));
    EXPECT_THAT(sparse.soundSensitivity, FieldsAre(1, 7));
    EXPECT_THAT(sparse.nightVision, FieldsAre(0, NIGHT_VISION_AUTO));
    EXPECT_THAT(sparse.personStatus, FieldsAre(0, PERSON_STATUS_OFF_BY_MANUAL));
    EXPECT_THAT(sparse.personSchedules, FieldsAre(0, IsEmpty())) << "only with passenger-flow counting";

    const auto counting = parse(R"(<personStatus support="1">odd</personStatus>
        <personRegion><regions><region><width>9</width></region></regions></personRegion>
        <personSchedules><schedules><value start="1" end=""/></schedules></personSchedules>)");
    EXPECT_THAT(counting.personStatus, FieldsAre(1, PERSON_STATUS_OFF_BY_MANUAL));
    EXPECT_THAT(counting.personRegion, FieldsAre(0, ElementsAre(PERSON_REGION_ITEM{.width = 9})));
    EXPECT_THAT(counting.personSchedules, FieldsAre(1, ElementsAre(TURN_OFF_SCHEDULE_ITEM{.start = 1})));
}

TEST(Profile, AnUnreadableOneLeavesTheRecordAlone) {
    const std::string begin = R"(<profile><general><status support="1">On</status>)";
    const std::string end = "</general></profile>";
    const std::string profiles[] = {
        "",
        begin,
        "<other>" + begin + end + "</other>",
        "<profile/>",
        begin + R"(<motionSensitivity support="1"/>)" + end,
        begin + R"(<cameraImageRotate support="1">2147483648</cameraImageRotate>)" + end,
        begin + R"(<scheduleTurnOff support="1"><schedules><value end="x"/></schedules></scheduleTurnOff>)" + end,
    };
    for (const std::string& profile : profiles) {
        DEVICE_CURRENT_SETTING_NEEDED settings;
        EXPECT_EQ(ParseDeviceCurrentSetting(profile, settings), REST_ERR_PARSE) << profile;
        EXPECT_THAT(settings.status, FieldsAre(0, 0)) << profile;
    }
}
