/*
 * Holds the text that is joined to a host to form a request's URL. Nothing is inserted at the
 * join, so exactly one side has to bring the slash. The two cloud recording paths start with "/"
 * and suit hosts without a final one; the other paths have no leading slash and need a host that
 * ends in "/". The constants are views of string literals, so they stay valid for the whole run of
 * the program.
 */
#pragma once

#include <string_view>

/// The service's REST paths, named after their operations. A URL is the host followed directly by the path.
namespace iot::path {

// Cloud recordings; region hosts do not end in "/".
inline constexpr std::string_view kSectionList = "/orbet/v3/section/list";
// Each path carries its own version number, here v5 beside v3 for the section list, so one cannot
// be raised on the strength of another.
inline constexpr std::string_view kEventList = "/orbet/v5/event/list";

// Relay lookup.
inline constexpr std::string_view kGetRelayIplist = "lookup/getRelayIPList";
inline constexpr std::string_view kAssignRelayIp = "lookup/sigV2/assignRelayIp";

// Devices.
inline constexpr std::string_view kDeviceListById = "orbet/service/device/deviceListGB";
// Ends in the same "deviceListGB" as kDeviceListById, so the last segment alone does not tell the
// two requests apart.
inline constexpr std::string_view kDeviceListByShareId = "orbet/sigV2/device/smb/deviceListGB";
inline constexpr std::string_view kGetUtcTime = "orbet/service/support/getUtcTime";
inline constexpr std::string_view kDeviceListByUserId = "orbet/service/device/deviceListApp";
inline constexpr std::string_view kBindWiredCamera = "orbet/oem/qivora/bindWiredCameraInfo";
inline constexpr std::string_view kSetAppInfo = "orbet/service/device/setAppInfo";
inline constexpr std::string_view kGetDeviceSetting = "orbet/service/profile/app/getCurrentSetting";
inline constexpr std::string_view kSaveDeviceSetting = "orbet/service/profile/saveSettingByPaths";
inline constexpr std::string_view kRebootDevice = "orbet/service/profile/rebootDevice";
// The spelling is part of the URL; correcting it would request a different path.
inline constexpr std::string_view kDeviceUnregist = "orbet/service/device/deviceUnregist";

// Client and camera updates.
inline constexpr std::string_view kCheckUpdate = "auto-update/checkCompatibility";
inline constexpr std::string_view kGetCameraVersion = "auto-update/checkMultiCameraV2";

// Regions and sharing.
inline constexpr std::string_view kRegionList = "ms/v1/region/list";
inline constexpr std::string_view kShareId2Token = "oauth/batch/shareIdToToken";

// Stores, groups, polling plans and users.
inline constexpr std::string_view kDelPollSetting = "v1/poll/delPollSetting";
inline constexpr std::string_view kGetPollSetting = "v1/poll/getPollSetting";
// Begins with the whole of kGetPollSetting, so a comparison of these two must cover the full text
// and not just a prefix.
inline constexpr std::string_view kGetPollSettingInfo = "v1/poll/getPollSettingInfo";
inline constexpr std::string_view kGetPk = "v1/pk/app/getPk";
inline constexpr std::string_view kGetGroupDeviceList = "v1/sg/device/list";
inline constexpr std::string_view kGetDeviceInfo = "v1/sg/get/deviceInfo";
inline constexpr std::string_view kAddDeviceToGroup = "v1/sg/add/device";
inline constexpr std::string_view kDelDeviceFromGroup = "v1/sg/del/device";
inline constexpr std::string_view kGetCameraStar = "v1/star/getCameraStar";
inline constexpr std::string_view kRemoveDevice = "v1/device/delete";
inline constexpr std::string_view kCancelShare = "v1/device/share/cancel";
inline constexpr std::string_view kGetDeviceListByStore = "v1/store/getDeviceList";
inline constexpr std::string_view kGetStorePlayLimit = "v1/store/getLimit";
inline constexpr std::string_view kUpdateDeviceName = "v1/store/updateDeviceName";
inline constexpr std::string_view kGetStoreList = "app/v1/store/list";
inline constexpr std::string_view kLoginSmb = "app/v1/user/login";
inline constexpr std::string_view kLogoutSmb = "app/v1/user/logout";
inline constexpr std::string_view kGetClientConfig = "ms/v1/client/config";

} // namespace iot::path
