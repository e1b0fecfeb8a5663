/*
 * Registers the types that the core's signals carry, so that Qt can copy such arguments into the
 * event of a queued connection. It has to run before the first of these signals crosses threads.
 */
#include "MetaTypes.h"

#include "src/core/ZrLedger/LedgerRecords.h"
#include "src/ui/Zerano/core/lan/LanDeviceDetails.h"
#include "src/ui/Zerano/devices/DeviceInfo.h"

#include <memory>
#include <vector>

// A queued connection looks a type up under the name that the signal's declaration gives it.
#define REGISTER_BY_NAME(Type) qRegisterMetaType<Type>(#Type)

void zr::registerCoreMetaTypes() {
    REGISTER_BY_NAME(ZrBoolean);
    REGISTER_BY_NAME(ZrStatus);
    REGISTER_BY_NAME(ZrInt32);
    REGISTER_BY_NAME(ZrUInt32);
    REGISTER_BY_NAME(ZrInt64);
    REGISTER_BY_NAME(ZrUInt64);
    REGISTER_BY_NAME(ZR_DEVICE_INFO);
    REGISTER_BY_NAME(LAN_DEVICE_INFO);
    REGISTER_BY_NAME(PLAY_STATUS_E);
    REGISTER_BY_NAME(VIDEO_MODE);
    REGISTER_BY_NAME(VIEW_TIMELINE_TYPE_E);
    REGISTER_BY_NAME(SPLIT_SCREEN_MODE);
    REGISTER_BY_NAME(POLL_TIME_E);
    // The macro makes the name from the argument's exact text, so a signal that spells this type
    // without std:: would be looked up under another name.
    REGISTER_BY_NAME(std::vector<SPECIFIC_REGION>);
    REGISTER_BY_NAME(std::vector<StruHistoryInfo>);
    REGISTER_BY_NAME(std::shared_ptr<StruAlarmMsgInfo>);
}
