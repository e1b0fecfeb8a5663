#pragma once

#include <cstdint>

// The client's basic types, as they appear in members and signal arguments.
using ZrBoolean = std::int16_t;
using ZrInt32 = std::int32_t;
using ZrUInt32 = std::uint32_t;
using ZrInt64 = std::int64_t;
using ZrUInt64 = std::uint64_t;

/// 0 for success, otherwise one of the codes below or a cloud request's status.
using ZrStatus = std::int32_t;

namespace zr {

inline constexpr ZrStatus kStatusOk = 0;
inline constexpr ZrStatus kStatusFailed = -1;
inline constexpr ZrStatus kStatusBadArgument = 258;

// Why a tile failed: the value that travels with PLAY_STATUS_FAILED.
inline constexpr ZrStatus kErrorNoRecording = 513;
inline constexpr ZrStatus kErrorPlaybackFinished = 514;
inline constexpr ZrStatus kErrorNoDeviceSelected = 515;
inline constexpr ZrStatus kErrorLiveFailed = 516;
inline constexpr ZrStatus kErrorPlaybackFailed = 517;
inline constexpr ZrStatus kErrorDeviceInfo = 518;
inline constexpr ZrStatus kErrorDeviceOffline = 521;
inline constexpr ZrStatus kErrorDeviceSwitchedOff = 522;
inline constexpr ZrStatus kErrorDeviceDeleted = 523;
inline constexpr ZrStatus kErrorPlayLimit = 524;
inline constexpr ZrStatus kErrorLanDeviceOffline = 525;

}  // namespace zr
