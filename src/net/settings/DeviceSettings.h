#pragma once

#include "src/net/RestStatus.h"
#include "src/proto/api/Messages.h"

#include <string>
#include <vector>

/// A camera's settings, as read from the XML profile that the device service keeps.
namespace zr {

template <class T>
struct SUPPORTED_SETTING {
    ZrBoolean support = 0;
    T value{}; ///< meaningful only when supported
};

enum NIGHT_VISION_STATUS : int32_t { NIGHT_VISION_OFF = 0, NIGHT_VISION_ON = 1, NIGHT_VISION_AUTO = 2 };

/// Whether passenger flow is counted.
enum PERSON_STATUS : int32_t {
    PERSON_STATUS_ON = 0,
    PERSON_STATUS_OFF_BY_MANUAL = 1,
    PERSON_STATUS_OFF_BY_SCHEDULE = 2
};

/// One time range of a turn-off plan or a passenger-flow schedule.
struct TURN_OFF_SCHEDULE_ITEM {
    ZrBoolean status = 0;
    int32_t type = 0;
    int32_t repeatType = 0; ///< 1: passenger flow, 2: turn-off plan
    int32_t repeat = 0;     ///< one bit per day of the week
    int64_t start = 0;      ///< seconds since 1970
    int64_t end = 0;
    int64_t activeStart = 0;
    int64_t activeEnd = 0;

    bool operator==(const TURN_OFF_SCHEDULE_ITEM&) const = default;
};

struct TURNOFF_SCHEDULE_SETTING {
    ZrBoolean status = 0;
    std::vector<TURN_OFF_SCHEDULE_ITEM> schedules;
};

struct PERSON_REGION_ITEM {
    int32_t x = 0;
    int32_t y = 0;
    int32_t height = 0;
    int32_t width = 0;

    bool operator==(const PERSON_REGION_ITEM&) const = default;
};

inline constexpr int32_t kSdCardAvailable = 3;

struct SD_CARD_SETTING {
    int32_t status = 1;      ///< kSdCardAvailable when the card can be used
    int32_t recordModel = 2; ///< the recording mode, counted from 1
};

/// Members are named after the profile's elements.
struct DEVICE_CURRENT_SETTING_NEEDED {
    SUPPORTED_SETTING<std::string> timeZone;
    SUPPORTED_SETTING<std::string> title;
    SUPPORTED_SETTING<std::string> wifiNetWork;
    SUPPORTED_SETTING<ZrBoolean> status;
    SUPPORTED_SETTING<ZrBoolean> HDVideo;
    SUPPORTED_SETTING<ZrBoolean> volumeMute;
    SUPPORTED_SETTING<ZrBoolean> statusLight;
    SUPPORTED_SETTING<int32_t> cameraImageRotate; ///< degrees
    SUPPORTED_SETTING<NIGHT_VISION_STATUS> nightVision;
    SUPPORTED_SETTING<int32_t> soundSensitivity;
    SUPPORTED_SETTING<int32_t> motionSensitivity;
    SUPPORTED_SETTING<TURNOFF_SCHEDULE_SETTING> scheduleTurnOff;
    SUPPORTED_SETTING<int32_t> personStatus;                         ///< a PERSON_STATUS
    SUPPORTED_SETTING<std::vector<PERSON_REGION_ITEM>> personRegion; ///< `support` is never set
    SUPPORTED_SETTING<std::vector<TURN_OFF_SCHEDULE_ITEM>> personSchedules;
    SUPPORTED_SETTING<SD_CARD_SETTING> sdCard;
};

/// Fetches a device's profile into a fresh record; blocks. The title always comes from the user session.
ZrStatus ServiceProfileAppGetCurrentSettingStruct(const iot::api::DeviceSettingReq& request,
                                                  DEVICE_CURRENT_SETTING_NEEDED& settings);

/// Reads a profile into `settings`, appending to its lists.
/// @return 0, or REST_ERR_PARSE with `settings` unchanged
ZrStatus ParseDeviceCurrentSetting(std::string profile, DEVICE_CURRENT_SETTING_NEEDED& settings);

} // namespace zr
