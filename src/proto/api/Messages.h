#pragma once

/// Forward declarations of the cloud messages, for headers that only pass them on. The classes are generated from the
/// schemas in this folder: include "SmbApi.pb.h" and its like to use them.
namespace iot::api {

// Conf.proto
class HostConfig;

// CasApi.proto
class RegionListReq;
class RegionData;
class RegionListResp;
class ShareId2TokenReq;
class ShareId2TokenResp;

// CdsApi.proto
class SectionEventListReq;
class SectionListData;
class SectionListResp;
class EventListData;
class EventListResp;

// EsdApi.proto
class DeviceListByIdReq;
class DeviceListByShareIdReq;
class DeviceListResp;
class GetUtcTimeResp;
class DeviceListByUserIdReq;
class DeviceListItem;
class DeviceListByUserIdResp;
class BindWiredCameraReq;
class BindWiredCameraResp;
class SetAppInfoReq;
class SetAppInfoResp;
class DeviceSettingReq;
class DeviceSettingResp;
class SaveDeviceSettingReq;
class SaveDeviceSettingResp;
class RebootDeviceReq;
class RebootDeviceResp;
class DeviceUnregistReq;
class DeviceUnregistResp;

// LookupApi.proto
class RelayIplistReq;
class RelayIplistResp;
class AssignRelayIpReq;
class AssignRelayIpResp;

// SmbApi.proto
class DelPollSettingReq;
class DelPollSettingResp;
class GetPollSettingReq;
class PollSettingData;
class GetPollSettingResp;
class GetPollSettingInfoReq;
class PollSettingInfoData;
class GetPollSettingInfoResp;
class GetPkReq;
class GetPkResp;
class GetGroupDeviceListReq;
class GetGroupDeviceListResp;
class GetDeviceInfoReq;
class GetDeviceInfoResp;
class GroupDeviceOprReq;
class GroupDeviceOprResp;
class GetDeviceStarReq;
class GetDeviceStarResp;
class RemoveDeviceReq;
class RemoveDeviceResp;
class CancelSharReq;
class CancelSharResp;
class DeviceListByStoreReq;
class StoreDeviceItem;
class DeviceListByStoreResp;
class GetStoreLimitReq;
class GetStoreLimitResp;
class UpdateDeviceNameReq;
class UpdateDeviceNameResp;
class StoreNode;
class GetStoreListReq;
class GetStoreListResp;
class LoginSmbReq;
class VirtualUser;
class UserData;
class LoginSmbResp;
class LogoutSmbReq;
class LogoutSmbResp;
class GetClientConfigReq;
class ClientConfigData;
class GetClientConfigResp;

// UpdateApi.proto
class CheckUpdateReq;
class CheckUpdateResp;
class CameraInfoV2Req;
class CameraInfoV2Resp;

} // namespace iot::api
