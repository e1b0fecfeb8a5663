#pragma once

#include "src/net/RestStatus.h"

#include <cstdint>

// With ZrBoolean, ZrUInt32 and ZrStatus, the client's basic types in members
// and signal arguments.
using ZrInt32 = std::int32_t;
using ZrInt64 = std::int64_t;
using ZrUInt64 = std::uint64_t;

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
/// Of a talk: there is no microphone to start with, or it went while the talk ran.
inline constexpr ZrStatus kErrorNoMicrophone = 527;
/// Of a recording that ended by itself because its file could not be written: for want of room on the disk, or else.
inline constexpr ZrStatus kErrorDiskFull = 528;
inline constexpr ZrStatus kErrorRecordNotWritten = 529;
/// Of a playback: the service's list of the day's recordings could not be had, so nobody knows whether there are any.
inline constexpr ZrStatus kErrorRecordingListFailed = 530;
/// Of a stop: the recording had nothing in it yet, as a file begins at the camera's first key frame.
inline constexpr ZrStatus kErrorRecordBeforeKeyFrame = 531;

} // namespace zr
