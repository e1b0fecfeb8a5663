#pragma once

#include "Operations.h"

namespace iot::api {
class DeviceListItem;
}

/// The REST services, one file each.
namespace standin::rest {

void addAccountService(Operations& operations);
void addStoreService(Operations& operations);
void addFollowService(Operations& operations);
void addDeviceService(Operations& operations);
void addProfileService(Operations& operations);
void addRecordingService(Operations& operations);
void addRelayLookup(Operations& operations);
void addUpdateService(Operations& operations);
/// The control commands that change the business.
void addCommands(Context& context);

/// Checks a store-management request: its signature, and that client id, token and user id are of one sign-in.
void signedIn(Call& call);

/// The part of a device's record that the device service and store management have in common.
void describeDevice(const Device& device, iot::api::DeviceListItem& item);
const char* availability(const Device& device);
std::string escapeXml(const std::string& text);

} // namespace standin::rest
