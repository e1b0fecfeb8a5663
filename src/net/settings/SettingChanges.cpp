/*
 * Changes camera settings by turning each one into an XML element of the device's profile and
 * sending it to the service. The public functions choose the element's name and content and pass
 * them through saveValue, saveMode or saveTurnOffPlan to saveElement, where the request is built
 * and sent. Its status comes back to the caller unchanged, and nothing is kept between calls.
 * Content is put into the XML as it stands, so free text has to go through escaped first.
 */
#include "SettingChanges.h"

#include "ModeWords.h"
#include "adapters/host/HostFacts.h"
#include "base/Text.h"
#include "src/common/ZrJournal/Log.h"
#include "src/net/CRestApi.h"
#include "src/proto/api/EsdApi.pb.h"

namespace zr {

namespace {

constexpr Logger kLog{"ZrNetwork"};
constexpr int kRepeatPassengerFlow = 1;
constexpr int kRepeatTurnOff = 2;
// Seven bits set, one for each day of the week: 1 + 2 + 4 + 8 + 16 + 32 + 64 = 127.
constexpr int kEveryDay = 127;

// Holds references only, so it must not outlive the strings it was made from. The functions below
// build it as a temporary inside the call, which lasts until the blocking save has returned.
struct Camera {
    const std::string& deviceId;
    const std::string& channelNo;
    const std::string& token;
};

/// Logs that a function was entered and left.
class Traced {
public:
    // The object must have a name where it is used: an unnamed temporary would write "Leave" at
    // once. As a local variable it is destroyed after the return expression has run, so the
    // request falls between the two log lines.
    explicit Traced(std::string name) : m_name(std::move(name)) { write("Enter"); }
    ~Traced() { write("Leave"); }

private:
    void write(std::string_view step) const { kLog.in("zr::" + m_name).info("{} {}", step, m_name); }

    std::string m_name;
};

// The ampersand has to be replaced first, or the ampersands of the entities written for the angle
// brackets would be escaped again. "R&D" becomes "R&amp;D". Quotes stay as they are, so the result
// suits element content but not an attribute value.
std::string escaped(const std::string& text) {
    return replaceAll(replaceAll(replaceAll(text, "&", "&amp;"), "<", "&lt;"), ">", "&gt;");
}

// The content is not escaped, which lets calls be nested to build elements within elements.
std::string tagged(std::string_view name, std::string_view content) {
    return fmt::format("<{0}>{1}</{0}>", name, content);
}

// Builds one range of a schedule. `days` is the weekday mask, 64 bits wide because callers pass
// both signed and unsigned 32-bit values. The active times and the type are written as 0 whatever
// the caller's item holds. The space that ends the first literal keeps the type and repeat
// attributes apart.
std::string timeRange(int64_t start, int64_t end, int repeatType, int64_t days, bool on) {
    return fmt::format(R"(<value start="{}" end="{}" activeStart="0" activeEnd="0" repeatType="{}" name="" type="0" )"
                       R"(repeat="{}" status="{}"/>)",
                       start, end, repeatType, days, on ? "On" : "Off");
}

// `name` completes the path and must match the outermost tag of `element`; the helpers below see
// to that by using one name for both. The response is dropped, so callers learn only the status.
ZrStatus saveElement(const Camera& camera, const std::string& name, const std::string& element) {
    iot::api::SaveDeviceSettingReq request;
    request.set_deviceid(camera.deviceId);
    request.set_channelno(camera.channelNo);
    request.set_token(camera.token);
    request.set_savetype("0");
    request.set_timestamp(GetCurrentTimeMs());
    // The new entry belongs to the request, so the reference is good for as long as the request
    // is.
    iot::api::SettingPath& setting = *request.add_paths();
    setting.set_path("profile/general/" + name);
    setting.set_element(element);
    iot::api::SaveDeviceSettingResp response;
    return CRestApi::GetInstance().SaveDeviceSetting(request, response);
}

ZrStatus saveValue(const Camera& camera, const std::string& name, std::string_view content) {
    return saveElement(camera, name, tagged(name, content));
}

// The mode is an index into `words`, checked before use. With the night vision words 2 sends
// "Auto", while 3 or -1 returns the error without sending a request.
ZrStatus saveMode(const Camera& camera, const std::string& name, const ModeWords& words, int32_t mode) {
    return mode >= 0 && mode < std::ssize(words) ? saveValue(camera, name, words[mode]) : REST_ERR_BAD_REQUEST;
}

// Written out by hand because the opening tag carries a support attribute, which tagged cannot
// produce.
ZrStatus saveTurnOffPlan(const Camera& camera, const std::string& content) {
    return saveElement(camera, "scheduleTurnOff", R"(<scheduleTurnOff support="1">)" + content + "</scheduleTurnOff>");
}

} // namespace

// `on` is tested first, so `byHand` matters only when switching off: on with byHand still writes
// "On".
ZrStatus ModifyCurrentSettingSwitch(const std::string& element, const std::string& deviceId,
                                    const std::string& channelNo, const std::string& token, ZrBoolean on,
                                    ZrBoolean byHand) {
    return saveValue({deviceId, channelNo, token}, element, on ? "On" : byHand ? "OffByManual" : "Off");
}

// Leaves its own pair of log lines, nested inside those of the named functions that call it.
ZrStatus ModifyCurrentSettingNumber(const std::string& element, const std::string& deviceId,
                                    const std::string& channelNo, const std::string& token, ZrUInt32 value) {
    const Traced traced(__func__);
    return saveValue({deviceId, channelNo, token}, element, std::to_string(value));
}

// Passes byHand as true, so switching off writes "OffByManual" where the other switches write
// "Off".
ZrStatus ModifyCurrentSettingCameraStatus(const std::string& deviceId, const std::string& channelNo,
                                          const std::string& token, ZrBoolean on) {
    const Traced traced(__func__);
    return ModifyCurrentSettingSwitch("status", deviceId, channelNo, token, on, true);
}

ZrStatus ModifyCurrentSettingHDVideo(const std::string& deviceId, const std::string& channelNo,
                                     const std::string& token, ZrBoolean on) {
    const Traced traced(__func__);
    return ModifyCurrentSettingSwitch("HDVideo", deviceId, channelNo, token, on, false);
}

ZrStatus ModifyCurrentSettingCameraSound(const std::string& deviceId, const std::string& channelNo,
                                         const std::string& token, ZrBoolean on) {
    const Traced traced(__func__);
    return ModifyCurrentSettingSwitch("volumeMute", deviceId, channelNo, token, on, false);
}

ZrStatus ModifyCurrentSettingStatusLight(const std::string& deviceId, const std::string& channelNo,
                                         const std::string& token, ZrBoolean on) {
    const Traced traced(__func__);
    return ModifyCurrentSettingSwitch("statusLight", deviceId, channelNo, token, on, false);
}

ZrStatus ModifyCurrentSettingImageRotate(const std::string& deviceId, const std::string& channelNo,
                                         const std::string& token, ZrUInt32 degrees) {
    const Traced traced(__func__);
    return ModifyCurrentSettingNumber("cameraImageRotate", deviceId, channelNo, token, degrees);
}

ZrStatus ModifyCurrentSettingSoundSensitivity(const std::string& deviceId, const std::string& channelNo,
                                              const std::string& token, ZrUInt32 sensitivity) {
    const Traced traced(__func__);
    return ModifyCurrentSettingNumber("soundSensitivity", deviceId, channelNo, token, sensitivity);
}

ZrStatus ModifyCurrentSettingMotionSensitivity(const std::string& deviceId, const std::string& channelNo,
                                               const std::string& token, ZrUInt32 sensitivity) {
    const Traced traced(__func__);
    return ModifyCurrentSettingNumber("motionSensitivity", deviceId, channelNo, token, sensitivity);
}

// The enum has a fixed underlying type and can hold numbers other than its three names, so the
// range check in saveMode still matters here.
ZrStatus ModifyCurrentSettingNightVision(const std::string& deviceId, const std::string& channelNo,
                                         const std::string& token, NIGHT_VISION_STATUS mode) {
    const Traced traced(__func__);
    return saveMode({deviceId, channelNo, token}, "nightVision", kNightVisionWords, mode);
}

// The mode shares its element with the card's status, so both are sent together and the status is
// set to kSdCardAvailable. Mode 1 gives status 3 and recordModel 1.
ZrStatus ModifyCurrentSettingSDRecordMode(const std::string& deviceId, const std::string& channelNo,
                                          const std::string& token, int32_t mode) {
    const Traced traced(__func__);
    return saveValue({deviceId, channelNo, token}, "sdCard",
                     fmt::format("<status>{}</status><recordModel>{}</recordModel>", kSdCardAvailable, mode));
}

// Here 0 means "On", whereas 0 means "Off" for night vision, so the two word lists must not be
// swapped.
ZrStatus ModifyCurrentSettingPersonStatus(const std::string& deviceId, const std::string& channelNo,
                                          const std::string& token, int32_t mode) {
    const Traced traced(__func__);
    return saveMode({deviceId, channelNo, token}, "personStatus", kPersonStatusWords, mode);
}

ZrStatus ModifyCurrentSettingPersonRegion(const std::string& deviceId, const std::string& channelNo,
                                          const std::string& token, const PERSON_REGION_ITEM& region) {
    const Traced traced(__func__);
    const std::string sides = fmt::format("<x>{}</x><y>{}</y><height>{}</height><width>{}</width>", ZrUInt32(region.x),
                                          ZrUInt32(region.y), ZrUInt32(region.height), ZrUInt32(region.width));
    // Three levels are needed: one region, inside regions, inside personRegion.
    return saveValue({deviceId, channelNo, token}, "personRegion", tagged("regions", tagged("region", sides)));
}

ZrStatus ModifyCurrentSettingPersonSchedules(const std::string& deviceId, const std::string& channelNo,
                                             const std::string& token, int64_t start, int64_t end) {
    const Traced traced(__func__);
    return saveValue({deviceId, channelNo, token}, "personSchedules",
                     tagged("schedules", timeRange(start, end, kRepeatPassengerFlow, kEveryDay, true)));
}

ZrStatus ModifyCurrentSettingClosePlan(const std::string& deviceId, const std::string& channelNo,
                                       const std::string& token, const TURNOFF_SCHEDULE_SETTING& plan) {
    const Traced traced(__func__);
    std::string ranges;
    // Each range keeps its own switch and weekday mask: repeat 62 with status 0 is sent as 62 and
    // "Off". An empty plan sends an empty schedules element, still followed by the status and
    // type.
    for (const TURN_OFF_SCHEDULE_ITEM& range : plan.schedules)
        ranges += timeRange(range.start, range.end, kRepeatTurnOff, ZrUInt32(range.repeat), range.status != 0);
    return saveTurnOffPlan({deviceId, channelNo, token},
                           tagged("schedules", ranges) + "<status>On</status><type>0</type>");
}

// Sends a single range, switched on, and unlike the list form adds no status or type element after
// the schedules.
ZrStatus ModifyCurrentSettingClosePlan(const std::string& deviceId, const std::string& channelNo,
                                       const std::string& token, int64_t start, int64_t end, int32_t repeat) {
    const Traced traced(__func__);
    return saveTurnOffPlan({deviceId, channelNo, token},
                           tagged("schedules", timeRange(start, end, kRepeatTurnOff, repeat, true)));
}

ZrStatus ModifyCurrentSettingTimeZone(const std::string& deviceId, const std::string& channelNo,
                                      const std::string& token, const std::string& timeZone) {
    return saveValue({deviceId, channelNo, token}, "timeZone", escaped(timeZone));
}

// A title is free text, so a name such as "R&D" would break the XML without the escaping.
ZrStatus ModifyCurrentSettingTitle(const std::string& deviceId, const std::string& channelNo, const std::string& token,
                                   const std::string& title) {
    return saveValue({deviceId, channelNo, token}, "title", escaped(title));
}

} // namespace zr
