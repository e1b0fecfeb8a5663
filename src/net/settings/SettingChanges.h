/*
 * Writes to the profile whose settings DeviceSettings.h describes, one element per call, with
 * deviceId, channelNo and token naming the target each time. The Switch and Number functions take
 * the element's name from the caller; several of the named functions fix that name and hand over
 * to them, and the others build their own content. No function updates a
 * DEVICE_CURRENT_SETTING_NEEDED read earlier, so a caller that keeps one must change it or fetch
 * it again.
 */
#pragma once

#include "DeviceSettings.h"

/// Changes of one camera setting each. Every function blocks for one CRestApi::SaveDeviceSetting and returns its
/// status. Texts are UTF-8.
namespace zr {

/// Writes "On", "Off" or, when switched off `byHand`, "OffByManual".
ZrStatus ModifyCurrentSettingSwitch(const std::string& element, const std::string& deviceId,
                                    const std::string& channelNo, const std::string& token, ZrBoolean on,
                                    ZrBoolean byHand);
// Writes the value in decimal. The element name serves as both the last part of the path and the
// XML tag, so it must be spelled exactly as in the profile, capitals included.
ZrStatus ModifyCurrentSettingNumber(const std::string& element, const std::string& deviceId,
                                    const std::string& channelNo, const std::string& token, ZrUInt32 value);

// Switching off is recorded as done by hand, that is as "OffByManual".
ZrStatus ModifyCurrentSettingCameraStatus(const std::string& deviceId, const std::string& channelNo,
                                          const std::string& token, ZrBoolean on);
ZrStatus ModifyCurrentSettingHDVideo(const std::string& deviceId, const std::string& channelNo,
                                     const std::string& token, ZrBoolean on);
ZrStatus ModifyCurrentSettingCameraSound(const std::string& deviceId, const std::string& channelNo,
                                         const std::string& token, ZrBoolean on);
ZrStatus ModifyCurrentSettingStatusLight(const std::string& deviceId, const std::string& channelNo,
                                         const std::string& token, ZrBoolean on);
// The number is sent as given, so 180 is written as "180"; keeping to angles the camera supports
// is up to the caller.
ZrStatus ModifyCurrentSettingImageRotate(const std::string& deviceId, const std::string& channelNo,
                                         const std::string& token, ZrUInt32 degrees);
// As with the motion sensitivity below, no range is checked before sending.
ZrStatus ModifyCurrentSettingSoundSensitivity(const std::string& deviceId, const std::string& channelNo,
                                              const std::string& token, ZrUInt32 sensitivity);
ZrStatus ModifyCurrentSettingMotionSensitivity(const std::string& deviceId, const std::string& channelNo,
                                               const std::string& token, ZrUInt32 sensitivity);
/// An unknown mode gives REST_ERR_BAD_REQUEST.
ZrStatus ModifyCurrentSettingNightVision(const std::string& deviceId, const std::string& channelNo,
                                         const std::string& token, NIGHT_VISION_STATUS mode);
/// @param mode counted from 1
ZrStatus ModifyCurrentSettingSDRecordMode(const std::string& deviceId, const std::string& channelNo,
                                          const std::string& token, int32_t mode);
/// @param mode a PERSON_STATUS; anything else gives REST_ERR_BAD_REQUEST
ZrStatus ModifyCurrentSettingPersonStatus(const std::string& deviceId, const std::string& channelNo,
                                          const std::string& token, int32_t mode);
// The list that is sent holds just this region.
ZrStatus ModifyCurrentSettingPersonRegion(const std::string& deviceId, const std::string& channelNo,
                                          const std::string& token, const PERSON_REGION_ITEM& region);
/// One range, on every day.
ZrStatus ModifyCurrentSettingPersonSchedules(const std::string& deviceId, const std::string& channelNo,
                                             const std::string& token, int64_t start, int64_t end);
/// The plan as a whole is always written as switched on.
ZrStatus ModifyCurrentSettingClosePlan(const std::string& deviceId, const std::string& channelNo,
                                       const std::string& token, const TURNOFF_SCHEDULE_SETTING& plan);
// Sends one range, switched on. `repeat` has one bit per day of the week, so 127 stands for every
// day.
ZrStatus ModifyCurrentSettingClosePlan(const std::string& deviceId, const std::string& channelNo,
                                       const std::string& token, int64_t start, int64_t end, int32_t repeat);
// Pass plain text: the escaping for XML happens inside, and text escaped beforehand would be
// escaped twice.
ZrStatus ModifyCurrentSettingTimeZone(const std::string& deviceId, const std::string& channelNo,
                                      const std::string& token, const std::string& timeZone);
// Takes plain text, as the time zone does.
ZrStatus ModifyCurrentSettingTitle(const std::string& deviceId, const std::string& channelNo, const std::string& token,
                                   const std::string& title);

} // namespace zr
