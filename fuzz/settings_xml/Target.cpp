// A camera's current settings, as the service hands them over: an XML profile.
#include "src/net/settings/DeviceSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zr::DEVICE_CURRENT_SETTING_NEEDED settings;
    (void)zr::ParseDeviceCurrentSetting(std::string(reinterpret_cast<const char*>(data), size), settings);
    return 0;
}
